/*
 * Checks that parseRealList yields a value only when the text holds exactly the requested count of
 * finite numbers, with spaces around them allowed.
 */
#include "cli/option_numbers.h"

#include <gtest/gtest.h>

namespace quorlan::cli {
namespace {

TEST(RealListTest, NeedsExactlyTheCountOfNumbers) {
  EXPECT_EQ(parseRealList("10,20,30", 3), (std::vector<float>{10.0f, 20.0f, 30.0f}));
  EXPECT_EQ(parseRealList(" 1 , 2 ", 2), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_FALSE(parseRealList("10,20", 3));
  EXPECT_FALSE(parseRealList("10,20,30,40", 3));
  EXPECT_FALSE(parseRealList("10,,30", 3));
  EXPECT_FALSE(parseRealList("10,20,", 3));
  EXPECT_FALSE(parseRealList("10,x,30", 3));
  EXPECT_FALSE(parseRealList("10,inf,30", 3));
  // 1e39 is above the largest float, about 3.4e38.
  EXPECT_FALSE(parseRealList("1e39,20,30", 3));
}

}  // namespace
}  // namespace quorlan::cli
