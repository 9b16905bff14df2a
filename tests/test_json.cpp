#include <gtest/gtest.h>

#include "kr/json.h"

TEST(Json, Derleniyor)
{
    EXPECT_EQ(kr::json::sayi(80.0), "80.0");
}
