#include <sys/stat.h>

#include <fstream>
#include <iostream>

#include <gtest/gtest.h>

#include "lan/local_files.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

// Installs a fake default application (for files and folders) that records its arguments, then opens
// and reveals a file whose name would do harm in a shell. Runs in a child process so that the GIO
// state it sets up stays out of the other tests.
int open_and_reveal_checks() {
  TempDir dir;
  const auto marker = dir.path() / "marker";
  const auto script = dir.path() / "record.sh";
  {
    std::ofstream s(script);
    s << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << marker.string() << "'\n";
  }
  ::chmod(script.c_str(), 0755);
  const auto data = dir.path() / "data";
  const auto config = dir.path() / "config";
  fs::create_directories(data / "applications");
  fs::create_directories(config);
  {
    std::ofstream d(data / "applications" / "dezavu-recorder.desktop");
    d << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string()
      << " %f\nMimeType=text/plain;application/octet-stream;inode/directory;\n";
  }
  {
    std::ofstream m(config / "mimeapps.list");
    m << "[Default "
         "Applications]\ntext/plain=dezavu-recorder.desktop\napplication/octet-stream=dezavu-recorder.desktop\n"
         "inode/directory=dezavu-recorder.desktop\n";
  }
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);  // no file manager: reveal falls back

  const auto folder = dir.path() / "docs; rm -rf x";
  const auto file = folder / "a $(touch pwned) 'b'.txt";
  write_file(file, "text");

  auto wait_lines = [&](std::size_t n) {  // up to 20 s: the opener runs as a separate program
    for (int i = 0; i < 400; ++i) {
      std::ifstream in(marker);
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      if (lines.size() >= n) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::vector<std::string>{};
  };

  int failures = 0;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) {
      std::cerr << "failed: " << what << '\n';
      ++failures;
    }
  };
  auto opened = qz_open_local_file(" " + file.string() + " ");
  expect(opened.has_value(), "open: " + (opened ? std::string() : opened.error()));
  auto lines = wait_lines(1);
  expect(lines.size() == 1 && lines[0] == file.string(), "open passes the path as one argument");

  auto revealed = qz_reveal_local_file(file.string());
  expect(revealed.has_value(), "reveal: " + (revealed ? std::string() : revealed.error()));
  lines = wait_lines(2);
  expect(lines.size() == 2 && lines[1] == folder.string(), "reveal opens the folder");
  expect(!fs::exists("pwned") && !fs::exists(folder / "pwned") && !fs::exists(dir.path() / "pwned"),
         "no shell ran the name");
  return failures == 0 ? 0 : 1;
}

TEST(LocalFilesOpen, StartsTheDefaultHandlerWithAnArgumentList) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(open_and_reveal_checks()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dezavu::lan
