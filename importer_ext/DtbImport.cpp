#include "importer_ext/DtbImport.h"
