#include "file_drag_names/names.hpp"

#include <stdexcept>
#include <vector>

#include <unicode/ucasemap.h>

#include "util/utf8.hpp"

namespace dezavu::file_drag_names {

namespace {

// A byte that starts no valid UTF-8 sequence decodes as U+FFFD.
using util::utf8::decode;
using util::utf8::encode;

// The longest name in the file system's own measure: UTF-16 units on Windows, UTF-8 bytes elsewhere. Both
// systems allow 255 per name; the rest is room for what a drop target appends on a collision.
constexpr std::size_t kMaxLength = 230;
constexpr std::size_t kMaxExtensionChars = 24;
constexpr int kVariants = 1000;
constexpr std::string_view kEmptyName = "Файл";

std::size_t length(char32_t cp) {
#ifdef _WIN32
  return util::utf8::utf16_length(cp);
#else
  return util::utf8::encoded_length(cp);
#endif
}

std::size_t length(std::u32string_view text) {
  std::size_t n = 0;
  for (char32_t cp : text) n += length(cp);
  return n;
}

bool replaced(char32_t cp) {
  if (cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F)) return true;
  // Bidirectional overrides and isolates would let a name show a different extension than it has.
  if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return true;
  return std::u32string_view(U"<>:\"/\\|?*").find(cp) != std::u32string_view::npos;
}

std::u32string sanitized(std::u32string text) {
  for (char32_t& cp : text)
    if (replaced(cp)) cp = U'_';
  return text;
}

// Windows' device names, whatever follows the first full stop: COM and LPT take a digit 1-9 or a superscript
// one, two or three (the digits of its Latin-1 code page).
bool reserved(std::u32string_view name) {
  std::u32string upper(name.substr(0, name.find(U'.')));
  for (char32_t& cp : upper)
    if (cp >= U'a' && cp <= U'z') cp -= 32;
  for (std::u32string_view device : {U"CON", U"PRN", U"AUX", U"NUL", U"CONIN$", U"CONOUT$"})
    if (upper == device) return true;
  if (upper.size() != 4 || !(upper.starts_with(U"COM") || upper.starts_with(U"LPT"))) return false;
  const char32_t digit = upper[3];
  return (digit >= U'1' && digit <= U'9') || digit == U'\u00B9' || digit == U'\u00B2' || digit == U'\u00B3';
}

}  // namespace

std::string unicode_lower(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // "" is the root locale: the default mapping, the same for every user language.
  UCaseMap* map = ucasemap_open("", 0, &status);
  if (U_FAILURE(status)) throw std::runtime_error("case mapping unavailable");
  std::string out(text.size() + 16, '\0');
  for (;;) {
    status = U_ZERO_ERROR;
    const int32_t n =
        ucasemap_utf8ToLower(map, out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(std::size_t(n));
      continue;
    }
    ucasemap_close(map);
    if (U_FAILURE(status)) throw std::runtime_error("case mapping failed");
    out.resize(std::size_t(n));
    return out;
  }
}

std::string sanitize_drag_file_name(std::string_view name) { return encode(sanitized(decode(name))); }

std::string unique_drag_file_name(std::string_view page_name, TakenNames& taken) {
  std::u32string name = sanitized(decode(page_name));
  const auto trim = [](char32_t cp) { return cp == U' ' || cp == U'.'; };
  std::size_t begin = 0, end = name.size();
  while (begin < end && trim(name[begin])) ++begin;
  while (end > begin && trim(name[end - 1])) --end;
  name = name.substr(begin, end - begin);
  if (name.empty()) name = decode(kEmptyName);
  if (reserved(name)) name.insert(name.begin(), U'_');

  std::u32string stem = name, extension;
  if (const auto dot = name.rfind(U'.'); dot != std::u32string::npos) {
    stem = name.substr(0, dot);
    extension = name.substr(dot, kMaxExtensionChars);
  }
  // The stem is cut at a character boundary; the extension (at most 24 characters) always fits whole.
  const std::size_t extension_length = length(extension);
  for (int k = 1; k <= kVariants; ++k) {
    const std::u32string suffix = k == 1 ? U"" : decode(" (" + std::to_string(k) + ")");
    const std::size_t budget = kMaxLength - extension_length - length(suffix);
    std::size_t used = 0, keep = 0;
    while (keep < stem.size() && used + length(stem[keep]) <= budget) used += length(stem[keep++]);
    std::string candidate = encode(stem.substr(0, keep) + suffix + extension);
    if (taken.insert(unicode_lower(candidate)).second) return candidate;
  }
  throw std::logic_error("Лимит группы меньше числа вариантов имени");
}

}  // namespace dezavu::file_drag_names
