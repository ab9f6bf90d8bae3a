#pragma once
// The Direct LAN server: the listener lifecycle over the shared state, and the commands that start, stop,
// report and revoke.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "bridge/app_handle.hpp"
#include "lan/server_state.hpp"

namespace dezavu::lan {

// Starts the listener on 0.0.0.0:`port` (0: any free port) unless one runs; answers the status.
std::expected<DirectLanStatus, std::string> start_lan_server(const app::AppHandle& app, std::uint16_t port);
// Stop removes every offer (deleting the temporary copies); revoke removes one; status purges expired offers.
std::expected<DirectLanStatus, std::string> qz_lan_p2p_stop_server();
std::expected<DirectLanStatus, std::string> qz_lan_p2p_status(const app::AppHandle& app);
std::expected<DirectLanStatus, std::string> qz_lan_p2p_revoke_offer(std::string_view offer_id);

// Connections being served right now (accepted and not yet closed).
int lan_active_connections();
// At most this many connections are served at once. Beyond it, a new connection takes the place of the oldest
// one whose request head is still incomplete (closed unanswered); with none such, the new one is closed
// unanswered. A connection stops counting here once its reply is complete, while its close may still be under way.
inline constexpr int kMaxLanConnections = 64;
// Connections from one peer address whose request head is still trickling in: beyond this many, further
// ones are closed unanswered, so one host cannot hold the server's slots with heads it never finishes.
inline constexpr int kMaxSlowHeadsPerAddress = 8;

}  // namespace dezavu::lan
