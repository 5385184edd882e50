#include "spelling/Dictionaries.h"
