#include "document/AccountUseCases.h"

#include <gtest/gtest.h>
