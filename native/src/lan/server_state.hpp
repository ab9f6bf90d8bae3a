#pragma once
// The Direct LAN server's one process-wide state (listener fields, identity, the offer registry) and the
// status built from it. The listener and the peer protocol both read it; neither owns it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "lan/identity.hpp"
#include "util/poisonable.hpp"

namespace dezavu::lan {

// What a file was when it was offered: the file route serves only that same file, unchanged.
struct OfferedFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const OfferedFileIdentity&) const = default;
};

// Device, inode, size and modification time of a stat record.
OfferedFileIdentity offered_file_identity(const struct stat& st);

struct DirectLanOfferEntry {
  std::string token;
  std::filesystem::path path;
  std::string file_name;
  std::string sha256;
  std::uint64_t size = 0;
  std::uint64_t expires_at_ms = 0;
  std::optional<OfferedFileIdentity> identity;  // absent: not checked
};

struct DirectLanServerState {
  std::string bind_addr;
  std::optional<DeviceIdentity> identity;
  std::shared_ptr<std::atomic<bool>> stop_flag;
  std::map<std::string, DirectLanOfferEntry> offers;
  std::uint16_t port = 0;
  bool running = false;
};

using LanServerState = util::Poisonable<DirectLanServerState>;

// The one state of this process, created on first use.
std::shared_ptr<LanServerState> init_lan_server_state();

// Removes entries whose expiry is at or before `now_ms`; their files stay.
void purge_expired_offers(std::map<std::string, DirectLanOfferEntry>& offers, std::uint64_t now_ms);

// "P2P state lock failed".
std::string p2p_state_lock_error();

struct DirectLanStatus {
  bool ok = true;
  bool running = false;
  std::string bind_addr;
  std::uint16_t port = 0;
  std::vector<std::string> local_ips;
  std::vector<std::string> health_urls;
  std::vector<std::string> presence_urls;
  std::vector<std::string> capabilities_urls;
  std::uint64_t offers_count = 0;
  std::string native_bridge_version;
  std::optional<std::string> error;
};

std::string health_url(std::string_view address, std::uint16_t port);
std::string presence_url(std::string_view address, std::uint16_t port);
std::string capabilities_url(std::string_view address, std::uint16_t port);

// Status of `state` (whose lock the caller holds) with the given address list.
DirectLanStatus build_lan_status(const DirectLanServerState& state, const std::vector<std::string>& local_ips,
                                 std::optional<std::string> error = std::nullopt);
// The form the LAN routes answer when the state lock is poisoned.
DirectLanStatus lock_failure_status(const std::vector<std::string>& local_ips);

// Bridge form (declaration order, error null when absent) and peer form (sorted keys).
nlohmann::ordered_json status_to_json(const DirectLanStatus& status);
nlohmann::json p2p_status_to_value(const DirectLanStatus& status);

}  // namespace dezavu::lan
