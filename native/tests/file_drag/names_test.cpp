// The name rules of dragged-out files, case by case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_drag_names/names.hpp"
#include "support/temp_dir.hpp"

namespace {

using dezavu::file_drag_names::TakenNames;
using dezavu::file_drag_names::unique_drag_file_name;

// One `TakenNames` serves the whole list, so each name is made unique against those before it and
// the order of the input matters. Every call starts with an empty set, which keeps the cases
// independent.
std::vector<std::string> names_of(const std::vector<std::string>& page_names) {
  TakenNames taken;
  std::vector<std::string> out;
  for (const auto& n : page_names) out.push_back(unique_drag_file_name(n, taken));
  return out;
}

// `times` counts copies of `text`, not bytes: 115 copies of a two-byte letter make 230 bytes.
std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct Case {
  const char* what;
  std::vector<std::string> in;
  std::vector<std::string> out;
};

TEST(DragFileNames, Table) {
  const std::string a300(300, 'a');
  // The long stem shows the 230-byte budget: 226 + 4 for `.txt`, then 222 + 4 for ` (2)` + 4 for
  // `.txt`. In the suffix case, `x (2)` collides with `X (2)` because case is ignored, and gets a
  // suffix of its own instead of a higher number. Literals are split after an escape such as
  // `\x85` when the next letter is a hex digit, as it would otherwise join the escape.
  const std::vector<Case> cases = {
      {"reserved characters", {"a<b>c:d.txt"}, {"a_b_c_d.txt"}},
      {"tab and U+0085",
       {"a\tb\xC2\x85"
        "c.txt"},
       {"a_b_c.txt"}},
      {"trim spaces and full stops", {"  report.pdf.  "}, {"report.pdf"}},
      {"leading full stop", {".gitignore"}, {"gitignore"}},
      {"nothing left", {"...", "", "   "}, {"Файл", "Файл (2)", "Файл (3)"}},
      {"reserved device names",
       {"CON", "con.txt", "Lpt3.log", "nul.tar.gz"},
       {"_CON", "_con.txt", "_Lpt3.log", "_nul.tar.gz"}},
      {"superscript digits",
       {"COM¹", "com².txt", "LPT³.log", "lpt¹.tar.gz"},
       {"_COM¹", "_com².txt", "_LPT³.log", "_lpt¹.tar.gz"}},
      {"console devices",
       {"CONIN$", "conin$.txt", "CONOUT$", "Conout$.log"},
       {"_CONIN$", "_conin$.txt", "_CONOUT$", "_Conout$.log"}},
      {"not devices either",
       {"COM⁴", "LPT⁰.txt", "COM¹¹", "CONIN$1", "CONOUT.txt", "xCONIN$"},
       {"COM⁴", "LPT⁰.txt", "COM¹¹", "CONIN$1", "CONOUT.txt", "xCONIN$"}},
      {"not reserved",
       {"COM0", "COM10.txt", "console.txt", "aux .txt"},
       {"COM0", "COM10.txt", "console.txt", "aux .txt"}},
      {"double extension", {"archive.tar.gz", "archive.tar.GZ"}, {"archive.tar.gz", "archive.tar (2).GZ"}},
      {"long ASCII stem",
       {a300 + ".txt", a300 + ".txt"},
       {std::string(226, 'a') + ".txt", std::string(222, 'a') + " (2).txt"}},
      {"long extension", {"x." + std::string(30, 'e')}, {"x." + std::string(23, 'e')}},
      {"case-insensitive",
       {"Report.PDF", "report.pdf", "REPORT.pdf"},
       {"Report.PDF", "report (2).pdf", "REPORT (3).pdf"}},
      {"suffix of a suffix", {"x", "X", "x (2)"}, {"x", "X (2)", "x (2) (2)"}},
      {"Unicode lowercase", {"ÉTÉ.txt", "été.txt"}, {"ÉTÉ.txt", "été (2).txt"}},
      {"bidi controls",
       {"photo\xE2\x80\xAEgpj.exe",
        "a\xE2\x81\xA6"
        "b"},
       {"photo_gpj.exe", "a_b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names_of(c.in), c.out) << c.what;
}

// Long names are cut to 230 UTF-8 bytes on this system (its limit is 255), between characters and before the
// extension, and each result can really be created.
TEST(DragFileNames, LongNamesFitTheFileSystem) {
  const std::string ya = "я", euro = "€", grin = "😀", astral = "\xF0\x9D\x90\x80";  // 2, 3, 4, 4 bytes
  // The stem gets what the extension leaves of 230 bytes, rounded down to whole characters.
  // `.документ` takes 17 bytes, leaving 213, so 106 letters of two bytes fit and the name has 229.
  // For the second emoji name, 230 - 4 - 4 = 222 bytes hold 55 characters. The long Cyrillic
  // extension keeps 23 letters, as many as the ASCII one in the first table, so that cut counts
  // characters.
  const std::vector<Case> cases = {
      {"300 я", {repeat(ya, 300)}, {repeat(ya, 115)}},
      {"300 я and an extension", {repeat(ya, 300) + ".txt"}, {repeat(ya, 113) + ".txt"}},
      {"Cyrillic extension", {repeat(ya, 300) + ".документ"}, {repeat(ya, 106) + ".документ"}},
      {"long Cyrillic extension", {"x." + repeat(ya, 30)}, {"x." + repeat(ya, 23)}},
      {"three-byte letters", {repeat(euro, 100) + ".txt"}, {repeat(euro, 75) + ".txt"}},
      {"emoji, twice",
       {repeat(grin, 100) + ".png", repeat(grin, 100) + ".png"},
       {repeat(grin, 56) + ".png", repeat(grin, 55) + " (2).png"}},
      {"astral stem",
       {repeat(astral, 300) + ".txt", repeat(astral, 300) + ".db"},
       {repeat(astral, 56) + ".txt", repeat(astral, 56) + ".db"}},
      {"ASCII keeps its 230", {std::string(300, 'a')}, {std::string(230, 'a')}},
  };
  dezavu::testing::TempDir dir;
  for (const auto& c : cases) {
    const auto names = names_of(c.in);
    EXPECT_EQ(names, c.out) << c.what;
    for (const auto& name : names) {
      // `size()` counts bytes, which is the unit of the limit.
      EXPECT_LE(name.size(), 230u) << c.what;
      const auto path = dir.path() / name;
      // The stream is a temporary that is closed at the end of this statement, before the file is
      // removed.
      EXPECT_TRUE(std::ofstream(path).is_open()) << c.what << ": cannot create a file of that name";
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  }
}

TEST(DragFileNames, HundredEqualNames) {
  // The first name stays bare and numbering starts at 2, so the hundredth is `a (100).txt`.
  std::vector<std::string> in(100, "a.txt"), want{"a.txt"};
  for (int k = 2; k <= 100; ++k) want.push_back("a (" + std::to_string(k) + ").txt");
  EXPECT_EQ(names_of(in), want);
}

// Each forbidden character gives one underscore, however many bytes it has: U+009F is two bytes in
// UTF-8 but adds a single `_`. The 16 characters going in come out as 16, with no trimming at the
// end.
TEST(DragFileNames, SanitizeKeepsTheCharacterCount) {
  EXPECT_EQ(dezavu::file_drag_names::sanitize_drag_file_name("a|b?c*d\"e/f\\g\x7F"
                                                             "h\xC2\x9F"),
            "a_b_c_d_e_f_g_h_");
}

}  // namespace
