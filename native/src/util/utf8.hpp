#pragma once
// The program's one UTF-8 codec. Decoding is strict (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF); wherever a caller replaces what cannot be decoded, each byte that starts no valid sequence
// becomes one U+FFFD, and decoding goes on at the next byte.
//
// Written here rather than taken from GLib or ICU: util is the ground floor and links neither, and the
// drag-out's OLE formats, which need the UTF-16 side, are also built by the mingw-w64 Windows test program,
// which has neither. GLib's validator would also refuse NUL bytes, which are plain characters here.
#include <cstddef>
#include <string>
#include <string_view>

namespace dezavu::util::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t code_point = kReplacement;
  std::size_t length = 0;  // bytes taken; 0 when text[at] starts no valid sequence
};

// The character starting at text[at] (at < text.size()).
Decoded decode_at(std::string_view text, std::size_t at);

// The sequence length a lead byte announces: 1 for ASCII and for a byte that leads none. The bytes after it are
// not looked at: for stepping through text already known to be valid, or where a stray byte may swallow the
// bytes after it.
std::size_t lead_length(unsigned char lead);

// A byte 0x80-0xBF, which only ever continues a sequence: a character starts at every other byte of valid text.
constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character that ends text: a valid sequence of at most four bytes ending at text.size(); length 0 when text
// does not end with one.
Decoded decode_last(std::string_view text);

// The longest prefix of at most `bytes` bytes that is not followed by a continuation byte, so that it ends on a
// character boundary of valid text.
std::string_view prefix(std::string_view text, std::size_t bytes);

// Appends the UTF-8 form of a Unicode scalar value.
void append(std::string& out, char32_t code_point);

// The bytes append writes for a code point, and the UTF-16 units to_utf16 writes for it.
std::size_t encoded_length(char32_t code_point);
std::size_t utf16_length(char32_t code_point);

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
std::u16string to_utf16(std::string_view text);

// Each unpaired UTF-16 surrogate half becomes U+FFFD.
std::u16string replace_unpaired_surrogates(std::u16string_view text);

}  // namespace dezavu::util::utf8
