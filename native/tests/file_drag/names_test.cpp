// The name rules of dragged-out files, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_drag_names/names.hpp"

namespace {

using dezavu::file_drag_names::TakenNames;
using dezavu::file_drag_names::unique_drag_file_name;

std::vector<std::string> names_of(const std::vector<std::string>& page_names) {
  TakenNames taken;
  std::vector<std::string> out;
  for (const auto& n : page_names) out.push_back(unique_drag_file_name(n, taken));
  return out;
}

std::size_t utf16_units(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

struct Case {
  const char* what;
  std::vector<std::string> in;
  std::vector<std::string> out;
};

TEST(DragFileNames, Table) {
  const std::string a300(300, 'a');
  const std::string astral = "\xF0\x9D\x90\x80";  // U+1D400, two UTF-16 units
  std::string astral300, astral113;
  for (int i = 0; i < 300; ++i) astral300 += astral;
  for (int i = 0; i < 113; ++i) astral113 += astral;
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
      {"not reserved",
       {"COM0", "COM10.txt", "console.txt", "aux .txt"},
       {"COM0", "COM10.txt", "console.txt", "aux .txt"}},
      {"double extension", {"archive.tar.gz", "archive.tar.GZ"}, {"archive.tar.gz", "archive.tar (2).GZ"}},
      {"long ASCII stem",
       {a300 + ".txt", a300 + ".txt"},
       {std::string(226, 'a') + ".txt", std::string(222, 'a') + " (2).txt"}},
      {"astral stem", {astral300 + ".txt", astral300 + ".db"}, {astral113 + ".txt", astral113 + ".db"}},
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

  const auto astral_names = names_of({astral300 + ".txt", astral300 + ".db"});
  EXPECT_EQ(utf16_units(astral_names[0]), 230u);
  EXPECT_EQ(utf16_units(astral_names[1]), 229u);
}

TEST(DragFileNames, HundredEqualNames) {
  std::vector<std::string> in(100, "a.txt"), want{"a.txt"};
  for (int k = 2; k <= 100; ++k) want.push_back("a (" + std::to_string(k) + ").txt");
  EXPECT_EQ(names_of(in), want);
}

TEST(DragFileNames, SanitizeKeepsTheCharacterCount) {
  EXPECT_EQ(dezavu::file_drag_names::sanitize_drag_file_name("a|b?c*d\"e/f\\g\x7F"
                                                             "h\xC2\x9F"),
            "a_b_c_d_e_f_g_h_");
}

}  // namespace
