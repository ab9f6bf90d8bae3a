#pragma once
// Small text helpers shared by every area.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dezavu::util {

// Fills each "{}" of a message template with the next value, in order.
std::string fill(std::string_view tpl, std::initializer_list<std::string_view> values);

// Path as UTF-8 text; byte sequences that are not valid UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);
// Same rule for any byte string.
std::string lossy_utf8(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// Trims Unicode White_Space at both ends (UTF-8 input).
std::string_view trim_ws(std::string_view text);
bool is_blank(std::string_view text);
// The pieces between runs of Unicode White_Space (UTF-8 input; an invalid byte is no white space).
std::vector<std::string_view> split_ws(std::string_view text);

// Decimal digits with at most one leading '+', fitting in 64 bits; nothing otherwise (empty text included).
std::optional<std::uint64_t> parse_decimal_u64(std::string_view text);

// ASCII-only case folding.
std::string ascii_lower(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);
bool istarts_with_ascii(std::string_view text, std::string_view prefix);

std::string to_hex(const unsigned char* data, std::size_t size);

// Replaces each bidirectional embedding, override and isolate control (U+202A..U+202E, U+2066..U+2069)
// with `with`: in a file name they can make "invoice\u202Efdp.exe" show as "invoiceexe.pdf".
std::string replace_bidi_controls(std::string_view text, char with);

}  // namespace dezavu::util
