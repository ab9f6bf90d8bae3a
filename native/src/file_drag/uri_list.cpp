#include "file_drag/uri_list.hpp"

namespace dezavu::file_drag {

std::string file_uri(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : std::filesystem::absolute(path).string()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string uri_list(const std::vector<std::filesystem::path>& files) {
  std::string out;
  for (const auto& f : files) out += file_uri(f) + "\r\n";
  return out;
}

std::string gnome_copied_files(const std::vector<std::filesystem::path>& files) {
  std::string out = "copy";
  for (const auto& f : files) out += "\n" + file_uri(f);
  return out;
}

std::string plain_paths(const std::vector<std::filesystem::path>& files) {
  std::string out;
  for (const auto& f : files) {
    if (!out.empty()) out += "\n";
    out += std::filesystem::absolute(f).string();
  }
  return out;
}

}  // namespace dezavu::file_drag
