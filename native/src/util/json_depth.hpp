#pragma once
// A nesting bound for JSON text from outside: the page, the command line and stored files. The JSON
// library parses deep text, but copying, printing or comparing such a value recurses once per level and
// can overflow the stack.
#include <cstddef>
#include <string>
#include <string_view>

namespace dezavu::util {

inline constexpr std::size_t kMaxJsonDepth = 512;

// True when arrays and objects in `text` nest deeper than `limit` (brackets inside strings do not count).
// Runs in one pass without recursion; the text need not be valid JSON.
bool json_nesting_exceeds(std::string_view text, std::size_t limit = kMaxJsonDepth);

// "JSON nested deeper than 512 levels".
std::string json_too_deep_text();

}  // namespace dezavu::util
