#pragma once
// The Direct LAN server: one process-wide state with its offer registry, the listener lifecycle and the status.
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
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

// The one state of this process, created on first use.
std::shared_ptr<LanServerState> init_lan_server_state();

// Current Unix time in milliseconds (0 before 1970).
std::uint64_t now_unix_ms();
// Replaces the clock behind now_unix_ms (nullptr: the system clock again), so tests can reach
// instants that real time only hits by chance.
void set_lan_clock_for_tests(std::uint64_t (*clock)());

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

// Removes entries whose expiry is at or before `now_ms`; their files stay.
void purge_expired_offers(std::map<std::string, DirectLanOfferEntry>& offers, std::uint64_t now_ms);

// "P2P state lock failed".
std::string p2p_state_lock_error();

// Starts the listener on 0.0.0.0:`port` (0: any free port) unless one runs; answers the status.
std::expected<DirectLanStatus, std::string> start_lan_server(const app::AppHandle& app, std::uint16_t port);
// Stop removes every offer (deleting the temporary copies); revoke removes one; status purges expired offers.
std::expected<DirectLanStatus, std::string> qz_lan_p2p_stop_server();
std::expected<DirectLanStatus, std::string> qz_lan_p2p_status(const app::AppHandle& app);
std::expected<DirectLanStatus, std::string> qz_lan_p2p_revoke_offer(std::string_view offer_id);

// Connections being served right now (accepted and not yet closed).
int lan_active_connections();
// At most this many connections are served at once; the excess is closed unanswered. A connection stops
// counting here once its reply is complete, while its close may still be under way.
inline constexpr int kMaxLanConnections = 64;
// Connections from one peer address whose request head is still trickling in: beyond this many, further
// ones are closed unanswered, so one host cannot hold the server's slots with heads it never finishes.
inline constexpr int kMaxSlowHeadsPerAddress = 8;

}  // namespace dezavu::lan
