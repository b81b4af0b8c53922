#include <gtest/gtest.h>

#include "options.h"

TEST(Smoke, Builds) { EXPECT_EQ(GetOptionValue(L"x --start=true", L"--start="), L"true"); }
