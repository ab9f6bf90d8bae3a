#pragma once
// File offers: creation from a path or from bytes, and the helpers the LAN feature shares
// (safe file names, the time tag, the temporary offers folder).
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "lan/server.hpp"

namespace dezavu::lan {

struct DirectLanOffer {
  std::string offer_id;
  std::string token;
  std::string file_name;
  std::uint64_t size = 0;
  std::string sha256;
  std::uint64_t expires_at_ms = 0;
  std::vector<std::string> urls;
  std::string local_path;
};

nlohmann::ordered_json offer_to_json(const DirectLanOffer& offer);

// Replaces control characters (bidirectional controls included) and "*/:<>?\| with '_'.
std::string replace_unsafe_file_name_chars(std::string_view name);
// A name usable as a file name: unsafe characters replaced, dots and spaces trimmed at both ends,
// "file" when nothing remains, cut to `max_chars` characters.
std::string safe_file_name(std::string_view name, std::size_t max_chars);

// The first `n` lower-case hex digits of the SHA-256 of `text`.
std::string sha256_hex_prefix(std::string_view text, std::size_t n);
// "<unix ms>-<pid>": names new temporary and download folders.
std::string time_pid_tag();

std::string offer_file_url(std::string_view address, std::uint16_t port, std::string_view offer_id,
                           std::string_view token);

// $TMPDIR/dezavu-<uid>/dezavu-p2p-offers (the path only; nothing is created).
std::filesystem::path temp_offers_dir();
// Creates the offers folder (and its per-user parent) with mode 0700 without following links, checking
// that both are this user's own folders. Answers the folder.
std::expected<std::filesystem::path, std::string> ensure_temp_offers_dir();
// Creates a new folder named by a time tag inside the offers folder (0700). Error: "Не удалось создать {}: {}".
std::expected<std::filesystem::path, std::string> create_temp_offer_subdir();
// True when `path`, resolved to its canonical form, lies inside the canonical offers folder.
bool is_temp_offer_file(const std::filesystem::path& path);
// Deletes an offer file made by the offer or staging code (inside the offers folder) and its folder when empty.
// Any other path is left alone.
void remove_temp_offer_file(const std::filesystem::path& path);

// Offers `path` (starting the server when none runs).
std::expected<DirectLanOffer, std::string> create_lan_offer(const app::AppHandle& app,
                                                            const std::filesystem::path& path,
                                                            const std::optional<std::string>& file_name,
                                                            std::optional<std::uint64_t> ttl_seconds);
// Writes `bytes` to a new temporary offer file and offers it.
std::expected<DirectLanOffer, std::string> qz_lan_p2p_create_offer_from_bytes(const app::AppHandle& app,
                                                                              std::string_view file_name,
                                                                              const std::vector<std::uint8_t>& bytes,
                                                                              std::optional<std::uint64_t> ttl_seconds);

// Device, inode, size and modification time of a stat record.
OfferedFileIdentity offered_file_identity(const struct stat& st);

// Offer lifetime in milliseconds: ttl clamped to 60..86400 s, 15 minutes without one.
std::uint64_t offer_lifetime_ms(std::optional<std::uint64_t> ttl_seconds);

}  // namespace dezavu::lan
