#include <gtest/gtest.h>

#include <string>

#include "host/download_names.hpp"

namespace dezavu::app {
namespace {

TEST(DownloadNames, APlainNameOfWhatIsSuggested) {
  const std::string long_stem(300, 'a');
  struct Case {
    std::string suggested, name;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"Отчёт за май.xlsx", "Отчёт за май.xlsx"},
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"a\\b", "a_b"},
      {".hidden", "hidden"},
      {"..", ""},
      {" . ", ""},
      {"", ""},
      {"name \x01\n\x7f.txt  ", "name ___.txt"},
      {"evil\xe2\x80\xaetxt.exe", "evil_txt.exe"},
      {"bad\xff.txt", "bad\xef\xbf\xbd.txt"},
      {long_stem + ".tar.gz", std::string(197, 'a') + ".gz"},
      {long_stem + ".averyveryverylongextension", std::string(200, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(download_file_name(c.suggested), c.name) << c.suggested;
}

TEST(DownloadNames, ALongNameIsCutOnACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 150; ++i) name += "ж";  // 300 bytes
  const std::string cut = download_file_name(name + ".txt");
  EXPECT_EQ(cut.size(), 196u + 4u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".txt");
  EXPECT_EQ(cut.substr(0, 196), name.substr(0, 196));
  const std::string odd = download_file_name("a" + name + ".txt");
  EXPECT_EQ(odd.size(), 195u + 4u);
}

TEST(DownloadNames, NumberedNamesKeepTheExtension) {
  EXPECT_EQ(numbered_file_name("report.pdf", 2), "report (2).pdf");
  EXPECT_EQ(numbered_file_name("archive.tar.gz", 1), "archive.tar (1).gz");
  EXPECT_EQ(numbered_file_name("README", 3), "README (3)");
  EXPECT_EQ(numbered_file_name(".profile", 1), ".profile (1)");
}

}  // namespace
}  // namespace dezavu::app
