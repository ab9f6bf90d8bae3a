#pragma once
// Names of dragged-out files: safe as file names on every desktop we serve, at most 230 units of the file
// system's measure (UTF-8 bytes on Linux, UTF-16 units on Windows), unique within one drag regardless of letter
// case. Pure functions; no file system access.
#include <string>
#include <string_view>
#include <unordered_set>

namespace dezavu::file_drag_names {

// Lowercase forms of the names already given in one drag.
using TakenNames = std::unordered_set<std::string>;

// Each control character (U+0000–U+001F, U+007F–U+009F), bidirectional formatting control
// (U+202A–U+202E, U+2066–U+2069) and each of < > : " / \ | ? * becomes "_"; the character count stays.
std::string sanitize_drag_file_name(std::string_view name);

// The final name of one item; adds its lowercase form to `taken`.
std::string unique_drag_file_name(std::string_view name, TakenNames& taken);

// The Unicode default full lowercase mapping of a UTF-8 text.
std::string unicode_lower(std::string_view text);

}  // namespace dezavu::file_drag_names
