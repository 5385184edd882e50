#include "document/DiaryDocument.h"
