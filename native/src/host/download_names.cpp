/*
 * Checks which addresses a download may use and turns suggested names into ones fit for a folder.
 * The functions share no state and touch no files. A name is cleaned and cut first, and the
 * numbering then puts its tag into the result.
 */
#include "host/download_names.hpp"

#include "util/text.hpp"
#include "util/utf8.hpp"

namespace dezavu::app {

namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxExtensionBytes = 16;

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// 8-4-4-4-12 hexadecimal digits.
bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i == 8 || i == 13 || i == 18 || i == 23 ? text[i] != '-' : !is_hex(text[i])) return false;
  return true;
}

}  // namespace

bool is_page_download_address(std::string_view url, std::string_view page_origin) {
  if (util::istarts_with_ascii(url, "https://") || util::istarts_with_ascii(url, "http://")) return true;
  constexpr std::string_view kBlob = "blob:";
  if (page_origin.empty() || !util::istarts_with_ascii(url, kBlob)) return false;
  // The size test comes first because the next line reads the character just past the origin. That
  // character must be "/", so an origin that merely begins with ours does not match.
  const std::string_view rest = url.substr(kBlob.size());
  return rest.size() > page_origin.size() && rest.starts_with(page_origin) && rest[page_origin.size()] == '/' &&
         is_uuid(rest.substr(page_origin.size() + 1));
}

std::string download_file_name(std::string_view suggested) {
  std::string name = util::replace_bidi_controls(util::lossy_utf8(suggested), '_');
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\') c = '_';
  }
  // Control characters are already "_" here, so a leading tab survives as "_" while leading spaces
  // and dots go.
  const std::size_t start = name.find_first_not_of(" .");
  if (start == std::string::npos) return {};
  name.erase(0, start);
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.size() <= kMaxNameBytes) return name;
  const std::size_t dot = name.rfind('.');
  const std::string_view extension =
      dot != std::string::npos && name.size() - dot <= kMaxExtensionBytes ? std::string_view(name).substr(dot) : "";
  // A 210-byte name ending in ".pdf" keeps at most 196 bytes plus the 4 of its extension.
  std::string cut(util::utf8::prefix(name, kMaxNameBytes - extension.size()));
  return cut + std::string(extension);
}

std::string numbered_file_name(std::string_view name, unsigned n) {
  const std::string tag = " (" + std::to_string(n) + ")";
  const std::size_t dot = name.rfind('.');
  // Only the last dot counts: "archive.tar.gz" with 1 gives "archive.tar (1).gz".
  if (dot == std::string_view::npos || dot == 0) return std::string(name) + tag;
  return std::string(name.substr(0, dot)) + tag + std::string(name.substr(dot));
}

}  // namespace dezavu::app
