// The one UTF-8 codec: what each byte sequence decodes to at the edges, and the forms its callers build on it.
#include "util/utf8.hpp"

#include <gtest/gtest.h>

#include "util/text.hpp"

namespace dezavu::util::utf8 {
namespace {

TEST(Utf8, DecodeAtTakesOnlyValidSequences) {
  const struct {
    std::string text;
    char32_t code_point;
    std::size_t length;
  } cases[] = {
      {std::string(1, '\0'), 0, 1},
      {"a", U'a', 1},
      {"\xD1\x91", U'ё', 2},
      {"\xE2\x80\x83", 0x2003, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xC0\xAF", kReplacement, 0},          // overlong
      {"\xE0\x80\xAF", kReplacement, 0},      // overlong
      {"\xED\xA0\x80", kReplacement, 0},      // an encoded surrogate
      {"\xF4\x90\x80\x80", kReplacement, 0},  // above U+10FFFF
      {"\xE2\x82", kReplacement, 0},          // cut short
      {"\xE2"
       "a\x82",
       kReplacement, 0},          // an ASCII byte is never a continuation
      {"\x80", kReplacement, 0},  // a stray continuation byte
      {"\xF8\x88\x80\x80\x80", kReplacement, 0},
  };
  for (const auto& c : cases) {
    const Decoded d = decode_at(c.text, 0);
    EXPECT_EQ(d.code_point, c.code_point) << c.text;
    EXPECT_EQ(d.length, c.length) << c.text;
  }
}

TEST(Utf8, EachBadByteBecomesOneReplacement) {
  const struct {
    std::string in;
    std::u16string utf16;
    std::string lossy;
  } cases[] = {
      {"a.txt", u"a.txt", "a.txt"},
      {"\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82", u"отчёт", "отчёт"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\U0001F600"},
      {"a\xFF"
       "b",
       u"a\uFFFDb", "a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD", "\uFFFD\uFFFD"},                  // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"x\xE2\x82", u"x\uFFFD\uFFFD", "x\uFFFD\uFFFD"},               // cut short
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf16(c.in), c.utf16) << c.in;
    EXPECT_EQ(encode(decode(c.in)), c.lossy) << c.in;
    EXPECT_EQ(lossy_utf8(c.in), c.lossy) << c.in;
  }
}

TEST(Utf8, LeadLengthLooksAtTheLeadByteOnly) {
  const struct {
    unsigned char lead;
    std::size_t length;
  } cases[] = {{0x00, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2},
               {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 1}, {0xFF, 1}};
  for (const auto& c : cases) EXPECT_EQ(lead_length(c.lead), c.length) << int(c.lead);
}

TEST(Utf8, UnpairedSurrogatesBecomeReplacements) {
  const std::u16string in = {u'C', 0xD800, u'x', 0xDC01, 0xD83D, 0xDE00, 0xDBFF};
  const std::u16string out = {u'C', 0xFFFD, u'x', 0xFFFD, 0xD83D, 0xDE00, 0xFFFD};
  EXPECT_EQ(replace_unpaired_surrogates(in), out);
}

}  // namespace
}  // namespace dezavu::util::utf8
