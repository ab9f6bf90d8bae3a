/*
 * Converts between UTF-8, code points and UTF-16. decode_at does the strict checking, and
 * decode_last, decode and to_utf16 build on it; a result with length 0 means that no valid
 * character starts there. The whole-text converters then advance by one byte, so they get through
 * any input. append is the writing counterpart and serves encode.
 */
#include "util/utf8.hpp"

namespace dezavu::util::utf8 {

namespace {

bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// Reads text[at] unchecked, so at must be below text.size().
Decoded decode_at(std::string_view text, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len;
  char32_t value;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return {};
  }
  // A sequence cut off by the end of the text is invalid as a whole.
  if (at + len > text.size()) return {};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[at + k]);
    if ((b & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  // min is the smallest value that needs this many bytes, so overlong forms fail: C0 AF would give
  // 0x2F, below 0x80. Surrogates fail too, such as ED A0 80 for 0xD800.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, len};
}

// Judges by the lead byte alone, so the sequence may still be invalid. ASCII, continuation and
// impossible lead bytes all give 1.
std::size_t lead_length(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

Decoded decode_last(std::string_view text) {
  if (text.empty()) return {};
  std::size_t start = text.size() - 1;
  while (start > 0 && is_continuation(static_cast<unsigned char>(text[start])) && text.size() - start < 4) --start;
  const Decoded d = decode_at(text, start);
  // The character must end exactly where the text ends. For "A" followed by a stray 0x80, the step
  // back reaches "A", whose length 1 does not cover the 2 bytes, so the result is invalid.
  return d.length == text.size() - start ? d : Decoded{};
}

// text[bytes] is the first byte dropped; while it is a continuation byte, the cut would split a
// character and moves back. A 1-byte and a 3-byte character cut at 2 or 3 leave 1 byte.
std::string_view prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && is_continuation(static_cast<unsigned char>(text[bytes]))) --bytes;
  return text.substr(0, bytes);
}

// Does not check cp: a surrogate or a value above 0x10FFFF would produce bytes that decode_at
// refuses.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t encoded_length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

std::size_t utf16_length(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode_at(text, i);
    out.push_back(d.code_point);
    i += d.length == 0 ? 1 : d.length;
  }
  return out;
}

std::string encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) append(out, cp);
  return out;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode_at(text, i);
    i += d.length == 0 ? 1 : d.length;
    if (d.code_point >= 0x10000) {
      // U+1F600 leaves 0xF600; its upper ten bits give D83D and its lower ten DE00.
      const char32_t v = d.code_point - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(d.code_point));
    }
  }
  return out;
}

std::u16string replace_unpaired_surrogates(std::u16string_view text) {
  std::u16string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (high_surrogate(out[i]) && i + 1 < out.size() && low_surrogate(out[i + 1])) {
      // Steps over the low half, which would otherwise be taken for an unpaired one on the next
      // turn.
      ++i;
    } else if (high_surrogate(out[i]) || low_surrogate(out[i])) {
      // One unit replaces one unit, so the length and the positions of the others stay the same.
      out[i] = kReplacement;
    }
  }
  return out;
}

}  // namespace dezavu::util::utf8
