#include "document/DiaryDocument.h"

#include <gtest/gtest.h>
