#pragma once
// Offer download: one GET to a peer's file route, streamed into a new folder of the received-file
// cache, checked (status, announced and received SHA-256, size) and filed in the cache index.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"

namespace dezavu::lan {

struct DirectLanDownloadResult {
  bool ok = true;
  std::uint64_t size = 0;
  std::string sha256;
  std::string full_path;
  std::optional<std::string> error;
  std::optional<std::uint64_t> latency_ms;
};

nlohmann::ordered_json download_result_to_json(const DirectLanDownloadResult& result);

struct DownloadOfferRequest {
  std::string url;
  std::optional<std::string> token;
  std::optional<std::string> file_name;
  std::optional<std::string> expected_sha256;
  std::optional<std::uint64_t> expected_size;
};

inline constexpr std::size_t kMaxDownloadFileNameChars = 180;
// A response head longer than this is not an answer of the peer protocol.
inline constexpr std::size_t kMaxResponseHeadBytes = 65'536;

// The given name trimmed, or "file" when blank; then made safe with at most 180 characters.
std::string choose_download_file_name(const std::optional<std::string>& file_name);

// Appends "token=<token>" (after "?" or "&") unless the path already carries "token=" or the token is
// blank. The token is trimmed and percent-encoded; one with control characters or inner white space is
// refused.
std::expected<std::string, std::string> append_token_to_path(std::string path, const std::optional<std::string>& token);

// A failed download leaves no file or folder behind.
std::expected<DirectLanDownloadResult, std::string> qz_lan_p2p_download_offer(const app::AppHandle& app,
                                                                              const DownloadOfferRequest& request);

}  // namespace dezavu::lan
