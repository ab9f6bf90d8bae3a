#pragma once
// A fresh folder for one test, under the temporary folder ($TMPDIR or /tmp), removed with its contents
// at the end of its scope.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace dezavu::testing {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "dezavu-test") {
    std::string tpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(tpl.data()) == nullptr) throw std::runtime_error("TempDir: cannot create " + tpl);
    path_ = tpl;
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken the owner's rights away to provoke a failure.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace dezavu::testing
