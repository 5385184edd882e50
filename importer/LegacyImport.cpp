#include "importer/LegacyImport.h"
