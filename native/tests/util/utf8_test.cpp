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

TEST(Utf8, LeadLengthAndContinuationLookAtOneByte) {
  const struct {
    unsigned char byte;
    std::size_t length;
    bool continuation;
  } cases[] = {{0x00, 1, false}, {0x7F, 1, false}, {0x80, 1, true},  {0xBF, 1, true},
               {0xC0, 2, false}, {0xDF, 2, false}, {0xE0, 3, false}, {0xEF, 3, false},
               {0xF0, 4, false}, {0xF7, 4, false}, {0xF8, 1, false}, {0xFF, 1, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(lead_length(c.byte), c.length) << int(c.byte);
    EXPECT_EQ(is_continuation(c.byte), c.continuation) << int(c.byte);
  }
}

TEST(Utf8, DecodeLastTakesOnlyAWholeSequenceAtTheEnd) {
  const struct {
    std::string text;
    char32_t code_point;
    std::size_t length;
  } cases[] = {
      {"", kReplacement, 0},
      {"a", U'a', 1},
      {"x\xD1\x91", U'ё', 2},
      {"\xE2\x80\x83", 0x2003, 3},
      {"a\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\x80", kReplacement, 0},                  // a stray continuation byte
      {"a\xD1", kReplacement, 0},                 // a lead byte with nothing after it
      {"\xE2\x80", kReplacement, 0},              // cut short
      {"\xD1\x91\x91", kReplacement, 0},          // one continuation byte too many
      {"\xF8\x88\x80\x80\x80", kReplacement, 0},  // five bytes: no sequence is that long
      {"\xC0\xAF", kReplacement, 0},              // overlong
      {"\xED\xA0\x80", kReplacement, 0},          // an encoded surrogate
  };
  for (const auto& c : cases) {
    const Decoded d = decode_last(c.text);
    EXPECT_EQ(d.code_point, c.code_point) << c.text;
    EXPECT_EQ(d.length, c.length) << c.text;
  }
}

TEST(Utf8, PrefixNeverEndsBeforeAContinuationByte) {
  const std::string report = "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82";  // отчёт
  const struct {
    std::string text;
    std::size_t bytes;
    std::string prefix;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {report, 4, "\xD0\xBE\xD1\x82"},
      {report, 3, "\xD0\xBE"},
      {"a\U0001F600b", 4, "a"},
      {"a\U0001F600b", 5, "a\U0001F600"},
      {"\U0001F600", 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(prefix(c.text, c.bytes), c.prefix) << c.text << " " << c.bytes;
}

TEST(Utf8, EncodedLengthsMatchWhatTheEncodersWrite) {
  const struct {
    char32_t code_point;
    std::size_t bytes;
    std::size_t units;
  } cases[] = {{0, 1, 1},      {0x7F, 1, 1},   {0x80, 2, 1},    {0x7FF, 2, 1},   {0x800, 3, 1},
               {0xFFFD, 3, 1}, {0xFFFF, 3, 1}, {0x10000, 4, 2}, {0x1F600, 4, 2}, {0x10FFFF, 4, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(encoded_length(c.code_point), c.bytes) << int(c.code_point);
    EXPECT_EQ(utf16_length(c.code_point), c.units) << int(c.code_point);
    std::string bytes;
    append(bytes, c.code_point);
    EXPECT_EQ(bytes.size(), c.bytes) << int(c.code_point);
    EXPECT_EQ(to_utf16(bytes).size(), c.units) << int(c.code_point);
  }
}

TEST(Utf8, TrimmingStepsBackByWholeCharacters) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"  a b \t\n", "a b"},
      {"\xE3\x80\x80\xD1\x91\xE2\x80\x83", "\xD1\x91"},  // U+3000, ё, U+2003
      {"a\xC2\xA0\xC2\x85", "a"},                        // no-break space, next line
      {"\xE2\x80\x83", ""},
      {"a \x80", "a \x80"},        // a stray continuation byte is no space
      {"a\xC0\xA0", "a\xC0\xA0"},  // nor is an overlong one
      {"a\xE2\x80", "a\xE2\x80"},  // nor a cut-short sequence
      {"\xC2\xA0\xA0", "\xA0"},    // the space before a stray byte goes, the byte stays
      {"\xD0\xB6 \xF0\x9F\x98\x80", "\xD0\xB6 \xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_ws(c.in), c.out) << c.in;
}

TEST(Utf8, UnpairedSurrogatesBecomeReplacements) {
  const std::u16string in = {u'C', 0xD800, u'x', 0xDC01, 0xD83D, 0xDE00, 0xDBFF};
  const std::u16string out = {u'C', 0xFFFD, u'x', 0xFFFD, 0xD83D, 0xDE00, 0xFFFD};
  EXPECT_EQ(replace_unpaired_surrogates(in), out);
}

}  // namespace
}  // namespace dezavu::util::utf8
