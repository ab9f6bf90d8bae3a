#pragma once
// File offers: creation from a path or from bytes (starting the server when none runs), and their bridge form.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"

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

std::string offer_file_url(std::string_view address, std::uint16_t port, std::string_view offer_id,
                           std::string_view token);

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

// Offer lifetime in milliseconds: ttl clamped to 60..86400 s, 15 minutes without one.
std::uint64_t offer_lifetime_ms(std::optional<std::uint64_t> ttl_seconds);

}  // namespace dezavu::lan
