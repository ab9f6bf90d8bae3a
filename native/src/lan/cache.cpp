#include "lan/cache.hpp"

#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <set>

#include "lan/clock.hpp"
#include "util/files.hpp"
#include "util/json_depth.hpp"
#include "util/text.hpp"
#include "util/utf8.hpp"

namespace dezavu::lan {

namespace {

// Full lower-casing of UTF-8 text with the C library's Unicode tables; invalid bytes are kept.
std::string unicode_lower(std::string_view text) {
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0 >= 'A' && b0 <= 'Z' ? static_cast<char>(b0 - 'A' + 'a') : static_cast<char>(b0));
      ++i;
      continue;
    }
    const auto [cp, len] = util::utf8::decode_at(text, i);
    if (len == 0 || !utf8) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    util::utf8::append(out, static_cast<char32_t>(::towlower_l(static_cast<wint_t>(cp), utf8)));
    i += len;
  }
  return out;
}

struct OwnFolders {
  std::mutex mutex;
  std::set<std::filesystem::path> folders;
};

OwnFolders& own_folders() {
  static OwnFolders instance;
  return instance;
}

}  // namespace

std::expected<std::filesystem::path, std::string> p2p_cache_dir(const app::AppHandle& app) {
  auto config = app.app_config_dir();
  if (!config) return std::unexpected(config.error());
  return *config / kP2pCacheFolder;
}

std::expected<std::filesystem::path, std::string> p2p_cache_index_path(const app::AppHandle& app) {
  auto dir = p2p_cache_dir(app);
  if (!dir) return dir;
  if (auto made = util::create_dirs(*dir, 0700); !made) return std::unexpected(made.error());
  return *dir / kP2pCacheIndexFile;
}

std::mutex& p2p_cache_index_mutex() {
  static std::mutex mutex;
  return mutex;
}

nlohmann::json read_p2p_cache_index_file(const std::filesystem::path& index_file) {
  auto text = util::read_file(index_file);
  // Too deep to handle safely counts as damaged, like text that is no JSON at all.
  if (!text || util::json_nesting_exceeds(*text)) return nlohmann::json::object();
  auto index = nlohmann::json::parse(*text, nullptr, false);
  if (index.is_discarded() || !index.is_object()) return nlohmann::json::object();
  return index;
}

nlohmann::json load_p2p_cache_index(const app::AppHandle& app) {
  auto dir = p2p_cache_dir(app);
  if (!dir) return nlohmann::json::object();
  return read_p2p_cache_index_file(*dir / kP2pCacheIndexFile);
}

bool write_p2p_cache_index_file(const std::filesystem::path& index_file, const nlohmann::json& index) {
  const std::string text = index.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return util::write_file_atomic(index_file, text, 0600).has_value();
}

std::optional<std::string> normalize_cache_key(std::string_view digest) {
  std::string key = unicode_lower(util::trim_ws(digest));
  if (key.size() != 64) return std::nullopt;
  return key;
}

std::uint64_t cache_entry_at(const nlohmann::json& entry) {
  if (!entry.is_object()) return 0;
  const auto it = entry.find("at");
  if (it == entry.end() || !it->is_number_unsigned()) return 0;
  return it->get<std::uint64_t>();
}

std::optional<std::string> oldest_cache_entry(const nlohmann::json& index) {
  std::optional<std::string> oldest;
  std::uint64_t oldest_at = 0;
  for (auto it = index.begin(); it != index.end(); ++it) {
    const std::uint64_t at = cache_entry_at(it.value());
    if (!oldest || at < oldest_at) {
      oldest = it.key();
      oldest_at = at;
    }
  }
  return oldest;
}

void add_cache_entry(nlohmann::json& index, const std::string& key, const std::filesystem::path& path,
                     std::uint64_t size, std::uint64_t at_ms) {
  index[key] = nlohmann::json{{"path", util::display_path(path)}, {"size", size}, {"at", at_ms}};
  if (index.size() <= kMaxP2pCacheEntries) return;
  // One sort instead of a search per surplus member: an index grown large elsewhere costs n log n here.
  // Members come in key order and the sort is stable, so ties go first in key order, as oldest_cache_entry.
  std::vector<std::pair<std::uint64_t, std::string>> by_age;
  by_age.reserve(index.size());
  for (auto it = index.begin(); it != index.end(); ++it) by_age.emplace_back(cache_entry_at(it.value()), it.key());
  std::stable_sort(by_age.begin(), by_age.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t surplus = index.size() - kMaxP2pCacheEntries;
  for (std::size_t i = 0; i < surplus; ++i) index.erase(by_age[i].second);
}

void record_p2p_cache_entry(const app::AppHandle& app, std::string_view digest, std::uint64_t size,
                            const std::filesystem::path& path) {
  const auto key = normalize_cache_key(digest);
  if (!key) return;
  std::lock_guard lock(p2p_cache_index_mutex());
  auto index = load_p2p_cache_index(app);
  add_cache_entry(index, *key, path, size, now_unix_ms());
  if (auto index_file = p2p_cache_index_path(app)) write_p2p_cache_index_file(*index_file, index);
}

std::optional<std::string> qz_lan_cache_lookup(const app::AppHandle& app, std::string_view sha256,
                                               std::optional<std::uint64_t> size) {
  const auto key = normalize_cache_key(sha256);
  if (!key) return std::nullopt;
  const auto index = load_p2p_cache_index(app);
  const auto member = index.find(*key);
  if (member == index.end() || !member->is_object()) return std::nullopt;
  const auto path = member->find("path");
  if (path == member->end() || !path->is_string()) return std::nullopt;
  const std::string& text = path->get_ref<const std::string&>();
  const auto dir = p2p_cache_dir(app);
  if (!dir || !cached_file_inside(*dir, text)) return std::nullopt;
  struct stat st {};
  if (::stat(text.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (size && *size != 0 && *size != static_cast<std::uint64_t>(st.st_size)) return std::nullopt;
  return util::display_path(text);
}

std::optional<std::filesystem::path> cached_file_inside(const std::filesystem::path& cache_dir,
                                                        const std::filesystem::path& path) {
  std::error_code ec;
  const auto folder = std::filesystem::canonical(cache_dir, ec);
  if (ec) return std::nullopt;
  auto real = std::filesystem::canonical(path, ec);
  if (ec || !std::filesystem::is_regular_file(real, ec)) return std::nullopt;
  // Strictly below the folder: compared part by part, so "/cache-other" is not inside "/cache".
  auto p = real.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == real.end() || *p != *f) return std::nullopt;
  if (p == real.end()) return std::nullopt;
  return real;
}

void note_own_download_folder(const std::filesystem::path& folder) {
  auto& own = own_folders();
  std::lock_guard lock(own.mutex);
  own.folders.insert(folder.lexically_normal());
}

bool is_own_download_folder(const std::filesystem::path& folder) {
  auto& own = own_folders();
  std::lock_guard lock(own.mutex);
  return own.folders.contains(folder.lexically_normal());
}

}  // namespace dezavu::lan
