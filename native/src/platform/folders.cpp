#include "platform/folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace dezavu::platform {

namespace {

std::expected<std::filesystem::path, std::string> home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
    return std::filesystem::path(pw->pw_dir);
  return std::unexpected(std::string("home folder is unknown"));
}

std::expected<std::filesystem::path, std::string> xdg_dir(const char* var, const char* fallback,
                                                          const std::string& identifier) {
  if (const char* v = std::getenv(var); v && *v && std::filesystem::path(v).is_absolute())
    return std::filesystem::path(v) / identifier;
  auto home = home_dir();
  if (!home) return std::unexpected(home.error());
  return *home / fallback / identifier;
}

}  // namespace

std::expected<std::filesystem::path, std::string> app_config_dir(const std::string& identifier) {
  return xdg_dir("XDG_CONFIG_HOME", ".config", identifier);
}

std::expected<std::filesystem::path, std::string> app_cache_dir(const std::string& identifier) {
  return xdg_dir("XDG_CACHE_HOME", ".cache", identifier);
}

std::expected<std::filesystem::path, std::string> executable_dir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected(ec.message());
  return exe.parent_path();
}

std::filesystem::path temp_dir() {
  if (const char* t = std::getenv("TMPDIR"); t && *t) return std::filesystem::path(t);
  return "/tmp";
}

}  // namespace dezavu::platform
