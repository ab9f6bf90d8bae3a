/*
 * Provides text helpers for message templates, UTF-8 clean-up, white space, numbers, ASCII case,
 * hexadecimal and bidirectional controls. The Unicode-aware functions walk the text with the utf8
 * decoder and treat a length of 0 as an invalid byte, which they must handle themselves to keep
 * moving. The trimming and splitting functions return views into their input, so the caller has to
 * keep that text alive while using them.
 */
#include "util/text.hpp"

#include <cstdint>

#include "util/utf8.hpp"

namespace dezavu::util {

std::string fill(std::string_view tpl, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(tpl.size() + 32);
  auto it = values.begin();
  for (std::size_t i = 0; i < tpl.size(); ++i) {
    // Once the values run out, further "{}" stay as text, and surplus values are dropped: "{} of
    // {}" with only "3" gives "3 of {}". Inserted values are not scanned again, so a "{}" inside
    // one is kept.
    if (tpl[i] == '{' && i + 1 < tpl.size() && tpl[i + 1] == '}' && it != values.end()) {
      out.append(*it++);
      ++i;
    } else {
      out.push_back(tpl[i]);
    }
  }
  return out;
}

namespace {

// The code points with the Unicode White_Space property. The zero width space U+200B lies just
// past the range below and does not count.
bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = utf8::decode_at(bytes, i).length;
    if (len == 0) {
      // One replacement for each byte that fails, not for each broken sequence: E2 82 at the end
      // of the text gives two.
      utf8::append(out, utf8::kReplacement);
      ++i;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = utf8::decode_at(bytes, i).length;
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string display_path(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::string_view trim_ws(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [cp, len] = utf8::decode_at(text, begin);
    if (len == 0 || !is_white_space(cp)) break;
    begin += len;
  }
  std::size_t end = text.size();
  // Looks only at what the first loop left, so text made of white space ends as an empty view
  // instead of crossing begin.
  while (end > begin) {
    const auto [cp, len] = utf8::decode_last(text.substr(begin, end - begin));
    if (len == 0 || !is_white_space(cp)) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_ws(text).empty(); }

std::vector<std::string_view> split_ws(std::string_view text) {
  std::vector<std::string_view> pieces;
  // npos means that no piece is open; otherwise this is where the open piece began.
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < text.size();) {
    auto [cp, len] = utf8::decode_at(text, i);
    const bool space = len != 0 && is_white_space(cp);
    // An invalid byte counts as one byte of a piece, which also keeps the loop advancing.
    if (len == 0) len = 1;
    if (space && start != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
    i += len;
  }
  if (start != std::string_view::npos) pieces.push_back(text.substr(start));
  return pieces;
}

std::optional<std::uint64_t> parse_decimal_u64(std::string_view text) {
  // A lone "+" becomes empty and is refused on the next line; a second sign fails the digit test.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so value never wraps. After 1844674407370955161 the digit 5 is
    // accepted and gives UINT64_MAX, while 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  // Bytes outside A to Z stay as they are, so multi-byte UTF-8 sequences survive and the length is
  // unchanged.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool istarts_with_ascii(std::string_view text, std::string_view prefix) {
  // The size test comes first because substr would silently shorten a text smaller than the
  // prefix.
  return text.size() >= prefix.size() && iequals_ascii(text.substr(0, prefix.size()), prefix);
}

std::string to_hex(const unsigned char* data, std::size_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    // High half first: the byte 0xAF becomes "af".
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 0x0F];
  }
  return out;
}

std::string replace_bidi_controls(std::string_view text, char with) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // U+202A..U+202E are E2 80 AA..AE; U+2066..U+2069 are E2 81 A6..A9.
    if (text[i] == '\xE2' && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      if ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)) {
        out.push_back(with);
        // The sequence has three bytes; the loop's own step skips the third.
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace dezavu::util
