#include "util/json_depth.hpp"

#include <gtest/gtest.h>

namespace dezavu::util {
namespace {

std::string nested(std::size_t depth, std::string_view inner = "1") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(JsonNesting, CountsArraysAndObjectsOutsideStrings) {
  EXPECT_FALSE(json_nesting_exceeds(nested(kMaxJsonDepth)));
  EXPECT_TRUE(json_nesting_exceeds(nested(kMaxJsonDepth + 1)));
  EXPECT_TRUE(json_nesting_exceeds(nested(100'000)));
  EXPECT_TRUE(json_nesting_exceeds(std::string(100'000, '{')));  // unclosed counts as it opens
  EXPECT_FALSE(json_nesting_exceeds(R"({"a":")" + std::string(2000, '[') + R"("})"));
  EXPECT_FALSE(json_nesting_exceeds(R"(["\"[[[", {"k":"\\"}])", 2));
  EXPECT_TRUE(json_nesting_exceeds(R"([{"a":[1]}])", 2));
  // Closing brackets never make room for more: depth is what is open at each point.
  EXPECT_FALSE(json_nesting_exceeds("]]]]" + nested(3), 3));
}

}  // namespace
}  // namespace dezavu::util
