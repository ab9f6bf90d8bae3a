#include "lan/server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "lan/addresses.hpp"
#include "lan/offers.hpp"
#include "lan/protocol.hpp"
#include "lan/texts.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

std::atomic<int> g_active_connections{0};      // accepted and not yet closed
std::atomic<int> g_unanswered_connections{0};  // accepted and not yet answered: what the cap counts

std::string os_error(int err) { return std::strerror(err); }

// Connections per peer address (IPv4, network order) whose request head did not arrive at once.
struct SlowHeads {
  std::mutex mutex;
  std::unordered_map<std::uint32_t, int> count;
};

SlowHeads& slow_heads() {
  static SlowHeads instance;
  return instance;
}

bool slow_heads_full(std::uint32_t address) {
  auto& heads = slow_heads();
  std::lock_guard lock(heads.mutex);
  const auto it = heads.count.find(address);
  return it != heads.count.end() && it->second >= kMaxSlowHeadsPerAddress;
}

bool enter_slow_head(std::uint32_t address) {
  auto& heads = slow_heads();
  std::lock_guard lock(heads.mutex);
  int& n = heads.count[address];
  if (n >= kMaxSlowHeadsPerAddress) return false;
  ++n;
  return true;
}

void leave_slow_head(std::uint32_t address) {
  auto& heads = slow_heads();
  std::lock_guard lock(heads.mutex);
  if (const auto it = heads.count.find(address); it != heads.count.end() && --it->second <= 0) heads.count.erase(it);
}

std::vector<std::string> urls_for(std::string (*url)(std::string_view, std::uint16_t),
                                  const std::vector<std::string>& ips, std::uint16_t port) {
  std::vector<std::string> out;
  for (const auto& ip : ips) out.push_back(url(ip, port));
  return out;
}

// Marks the listener on `port` as gone, unless a newer listener owns the state by now.
void release_listener_state(LanServerState& shared, std::uint16_t port) {
  auto state = shared.lock();
  if (state.poisoned() || state->port != port) return;
  state->running = false;
  state->bindAddr.clear();
  state->port = 0;
  state->stopFlag.reset();
}

std::expected<DirectLanStatus, std::string> locked_status(const std::shared_ptr<LanServerState>& shared,
                                                          const std::vector<std::string>& ips) {
  auto state = shared->lock();
  if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
  return build_lan_status(*state, ips);
}

// Serves one accepted connection on its own thread; a connection beyond the cap is closed at once.
// A connection leaves the cap when its reply is complete, before the peer sees the end of it: a peer that
// reconnects right away must not find the slot of its previous, still closing connection taken.
// A peer address already holding its share of slow heads gets nothing more, not even a thread.
void dispatch_connection(int fd, std::uint32_t peer, const std::shared_ptr<LanServerState>& shared) {
  if (slow_heads_full(peer)) {
    ::close(fd);
    return;
  }
  if (g_unanswered_connections.fetch_add(1) >= kMaxLanConnections) {
    g_unanswered_connections.fetch_sub(1);
    ::close(fd);
    return;
  }
  g_active_connections.fetch_add(1);
  try {
    std::thread([fd, peer, shared] {
      // sendfile has no "no signal" flag: a peer hanging up mid-file would raise SIGPIPE and end the
      // process. Blocked here, the signal stays pending on this thread and goes with it; the write fails.
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);
      bool answered = false;
      const auto leave_cap = [&answered] {
        if (!std::exchange(answered, true)) g_unanswered_connections.fetch_sub(1);
      };
      const SlowHeadHooks slow_head{[peer] { return enter_slow_head(peer); }, [peer] { leave_slow_head(peer); }};
      handle_lan_connection(fd, shared, leave_cap, slow_head);
      leave_cap();
      g_active_connections.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to serve it: drop this connection, keep listening.
    ::close(fd);
    g_unanswered_connections.fetch_sub(1);
    g_active_connections.fetch_sub(1);
  }
}

void run_lan_accept_loop(const std::shared_ptr<std::atomic<bool>>& stop, int listener, std::uint16_t port,
                         const std::shared_ptr<LanServerState>& shared) {
  while (!stop->load()) {
    sockaddr_in peer{};
    socklen_t peer_len = sizeof peer;
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peer_len, SOCK_CLOEXEC);
    if (fd >= 0) {
      dispatch_connection(fd, peer.sin_addr.s_addr, shared);
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      // Wait for the next connection, but look at the stop flag at least every 50 ms.
      pollfd p{listener, POLLIN, 0};
      ::poll(&p, 1, 50);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  release_listener_state(*shared, port);
  ::close(listener);
}

}  // namespace

std::shared_ptr<LanServerState> init_lan_server_state() {
  static const std::shared_ptr<LanServerState> state = std::make_shared<LanServerState>();
  return state;
}

namespace {
std::atomic<std::uint64_t (*)()> g_clock{nullptr};
}  // namespace

void set_lan_clock_for_tests(std::uint64_t (*clock)()) { g_clock.store(clock); }

std::uint64_t now_unix_ms() {
  if (auto clock = g_clock.load()) return clock();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::string health_url(std::string_view address, std::uint16_t port) {
  return util::fill(texts::kHealthUrl, {address, std::to_string(port)});
}
std::string presence_url(std::string_view address, std::uint16_t port) {
  return util::fill(texts::kPresenceUrl, {address, std::to_string(port)});
}
std::string capabilities_url(std::string_view address, std::uint16_t port) {
  return util::fill(texts::kCapabilitiesUrl, {address, std::to_string(port)});
}

DirectLanStatus build_lan_status(const DirectLanServerState& state, const std::vector<std::string>& local_ips,
                                 std::optional<std::string> error) {
  DirectLanStatus s;
  s.bindAddr = state.bindAddr;
  s.port = state.port;
  s.running = state.running;
  s.localIps = local_ips;
  if (state.running && state.port != 0) {
    s.healthUrls = urls_for(health_url, local_ips, state.port);
    s.presenceUrls = urls_for(presence_url, local_ips, state.port);
    s.capabilitiesUrls = urls_for(capabilities_url, local_ips, state.port);
  }
  s.offersCount = state.offers.size();
  s.nativeBridgeVersion = std::string(kNativeBridgeVersion);
  s.error = std::move(error);
  s.ok = !s.error.has_value();
  return s;
}

DirectLanStatus lock_failure_status(const std::vector<std::string>& local_ips) {
  DirectLanServerState empty;
  return build_lan_status(empty, local_ips, std::string(texts::kErrStateLockFailed));
}

nlohmann::ordered_json status_to_json(const DirectLanStatus& s) {
  return {{"ok", s.ok},
          {"running", s.running},
          {"bindAddr", s.bindAddr},
          {"port", s.port},
          {"localIps", s.localIps},
          {"healthUrls", s.healthUrls},
          {"presenceUrls", s.presenceUrls},
          {"capabilitiesUrls", s.capabilitiesUrls},
          {"offersCount", s.offersCount},
          {"nativeBridgeVersion", s.nativeBridgeVersion},
          {"error", s.error}};
}

nlohmann::json p2p_status_to_value(const DirectLanStatus& s) { return nlohmann::json(status_to_json(s)); }

void purge_expired_offers(std::map<std::string, DirectLanOfferEntry>& offers, std::uint64_t now_ms) {
  std::erase_if(offers, [now_ms](const auto& kv) { return kv.second.expiresAtMs <= now_ms; });
}

std::string p2p_state_lock_error() { return std::string(texts::kStateLockFailed); }

std::expected<DirectLanStatus, std::string> start_lan_server(const app::AppHandle& app, std::uint16_t port) {
  auto identity = qz_lan_get_device_identity(app);
  const auto ips = local_ipv4_addresses();
  auto shared = init_lan_server_state();
  {
    auto state = shared->lock();
    if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
    if (identity) state->identity = *identity;
    if (state->running && state->port != 0) return build_lan_status(*state, ips);
  }

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return std::unexpected(util::fill(texts::kListenerStartFailed, {os_error(errno)}));
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(port);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 128) != 0) {
    const int err = errno;
    ::close(listener);
    return std::unexpected(util::fill(texts::kListenerStartFailed, {os_error(err)}));
  }
  const int flags = ::fcntl(listener, F_GETFL);
  if (flags < 0 || ::fcntl(listener, F_SETFL, flags | O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(listener);
    return std::unexpected(util::fill(texts::kListenerSetupFailed, {os_error(err)}));
  }
  sockaddr_in local{};
  socklen_t len = sizeof local;
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
    const int err = errno;
    ::close(listener);
    return std::unexpected(os_error(err));
  }
  const std::uint16_t actual = ntohs(local.sin_port);
  auto stop = std::make_shared<std::atomic<bool>>(false);

  {
    auto state = shared->lock();
    if (state.poisoned()) {
      ::close(listener);
      return std::unexpected(p2p_state_lock_error());
    }
    state->running = true;
    state->bindAddr = std::string(texts::kBindAddr);
    state->port = actual;
    state->stopFlag = stop;
    if (identity) state->identity = *identity;
    purge_expired_offers(state->offers, now_unix_ms());
  }

  try {
    std::thread(run_lan_accept_loop, stop, listener, actual, shared).detach();
  } catch (const std::system_error& e) {
    release_listener_state(*shared, actual);
    ::close(listener);
    return std::unexpected(util::fill(texts::kListenerStartFailed, {e.what()}));
  }
  return locked_status(shared, ips);
}

std::expected<DirectLanStatus, std::string> qz_lan_p2p_stop_server() {
  auto shared = init_lan_server_state();
  std::shared_ptr<std::atomic<bool>> stop;
  std::map<std::string, DirectLanOfferEntry> removed;
  {
    auto state = shared->lock();
    if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
    stop = std::move(state->stopFlag);
    state->stopFlag.reset();
    removed.swap(state->offers);
    state->running = false;
    state->bindAddr.clear();
    state->port = 0;
  }
  if (stop) stop->store(true);
  for (const auto& [id, entry] : removed) remove_temp_offer_file(entry.path);
  return locked_status(shared, local_ipv4_addresses());
}

std::expected<DirectLanStatus, std::string> qz_lan_p2p_status(const app::AppHandle& app) {
  auto identity = qz_lan_get_device_identity(app);
  const auto ips = local_ipv4_addresses();
  auto shared = init_lan_server_state();
  auto state = shared->lock();
  if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
  if (identity) state->identity = *identity;
  purge_expired_offers(state->offers, now_unix_ms());
  return build_lan_status(*state, ips);
}

std::expected<DirectLanStatus, std::string> qz_lan_p2p_revoke_offer(std::string_view offer_id) {
  auto shared = init_lan_server_state();
  std::optional<DirectLanOfferEntry> removed;
  {
    auto state = shared->lock();
    if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
    if (auto it = state->offers.find(std::string(util::trim_ws(offer_id))); it != state->offers.end()) {
      removed = std::move(it->second);
      state->offers.erase(it);
    }
  }
  if (removed) remove_temp_offer_file(removed->path);
  return locked_status(shared, local_ipv4_addresses());
}

int lan_active_connections() { return g_active_connections.load(); }

}  // namespace dezavu::lan
