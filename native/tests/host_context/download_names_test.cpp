#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/download_names.hpp"

namespace dezavu::app {
namespace {

TEST(DownloadAddresses, WebAddressesAndBlobsOfThePageOnly) {
  constexpr std::string_view kPage = "dezavu://dezavu.localhost";
  constexpr std::string_view kUuid = "5aefedd0-6335-4468-b881-873c1556c875";
  const std::string own = "blob:dezavu://dezavu.localhost/" + std::string(kUuid);
  struct Case {
    std::string url;
    bool accepted;
  } cases[] = {
      {"https://chat.example.org/files/1?download=1", true},
      {"HTTP://127.0.0.2:8080/files/2", true},
      {own, true},
      {"BLOB:dezavu://dezavu.localhost/" + std::string(kUuid), true},
      {"blob:dezavu://dezavu.localhost/5AEFEDD0-6335-4468-B881-873C1556C875", true},
      // Another origin's blob, one that only looks like ours, and our origin in another case.
      {"blob:https://chat.example.org/" + std::string(kUuid), false},
      {"blob:dezavu://dezavu.localhost.evil.org/" + std::string(kUuid), false},
      {"blob:dezavu://dezavu.localhost:80/" + std::string(kUuid), false},
      {"blob:dezavu://user@dezavu.localhost/" + std::string(kUuid), false},
      {"blob:DEZAVU://DEZAVU.LOCALHOST/" + std::string(kUuid), false},
      {"blob:dezavu://dezavu.localhost" + std::string(kUuid), false},
      // Only the engine's own form: a UUID and nothing after it.
      {"blob:dezavu://dezavu.localhost/x", false},
      {"blob:dezavu://dezavu.localhost/", false},
      {own + "#page", false},
      {own + "/../../etc/passwd", false},
      {"blob:dezavu://dezavu.localhost/5aefedd0-6335-4468-b881-873c1556c87g", false},
      {"blob:dezavu://dezavu.localhost/5aefedd06335-4468-b881-873c1556c875-", false},
      // Nothing else.
      {"blob:" + std::string(kUuid), false},
      {"dezavu://dezavu.localhost/index-desktop.html", false},
      {"file:///etc/passwd", false},
      {"data:text/plain,x", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_page_download_address(c.url, kPage), c.accepted) << c.url;
  EXPECT_FALSE(is_page_download_address(own, ""));
}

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
