#include "lan/server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include "lan/addresses.hpp"
#include "lan/clock.hpp"
#include "lan/identity.hpp"
#include "lan/offer_files.hpp"
#include "lan/protocol.hpp"
#include "lan/texts.hpp"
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

// Marks the listener on `port` as gone, unless a newer listener owns the state by now.
void release_listener_state(LanServerState& shared, std::uint16_t port) {
  auto state = shared.lock();
  if (state.poisoned() || state->port != port) return;
  state->running = false;
  state->bind_addr.clear();
  state->port = 0;
  state->stop_flag.reset();
}

std::expected<DirectLanStatus, std::string> locked_status(const std::shared_ptr<LanServerState>& shared,
                                                          const std::vector<std::string>& ips) {
  auto state = shared->lock();
  if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
  return build_lan_status(*state, ips);
}

using Clock = std::chrono::steady_clock;

// One listener and what its event loops share. The last loop to let go of the listener closes it.
struct Listener {
  int fd = -1;
  std::uint16_t port = 0;
  std::shared_ptr<std::atomic<bool>> stop;
  std::shared_ptr<LanServerState> shared;
  std::atomic<int> attached{0};  // loops still accepting on it
};

// Listeners not yet closed, by their stop flag: a stop waits until its listener is gone.
struct OpenListeners {
  std::mutex mutex;
  std::condition_variable closed;
  std::set<const std::atomic<bool>*> open;
};

OpenListeners& open_listeners() {
  static auto* instance = new OpenListeners;  // never destroyed: detached loops may outlive main
  return *instance;
}

void listener_opened(const std::atomic<bool>* stop) {
  auto& listeners = open_listeners();
  std::lock_guard lock(listeners.mutex);
  listeners.open.insert(stop);
}

void listener_closed(const std::atomic<bool>* stop) {
  auto& listeners = open_listeners();
  {
    std::lock_guard lock(listeners.mutex);
    listeners.open.erase(stop);
  }
  listeners.closed.notify_all();
}

// Waits (a bounded time) until the listener behind `stop` is closed, with its idle loops.
void wait_for_listener_close(const std::atomic<bool>* stop) {
  auto& listeners = open_listeners();
  std::unique_lock lock(listeners.mutex);
  listeners.closed.wait_for(lock, std::chrono::seconds(2), [&] { return !listeners.open.contains(stop); });
}

// One connection from accept to close: its request head, then its reply, then the wait for the peer's end.
struct Connection {
  enum class Phase { head, reply, drain };
  Phase phase = Phase::head;
  int fd = -1;
  std::uint32_t peer = 0;
  Clock::time_point grace;     // head: when a head still incomplete makes this a slow connection
  Clock::time_point deadline;  // head: the head deadline; reply: the stall limit; drain: the end of the wait
  bool slow = false;
  bool holds_slow_slot = false;
  bool answered = false;  // out of the cap
  std::string head;
  LanReply reply;
  std::size_t head_sent = 0;
  std::size_t body_sent = 0;
  std::uint64_t file_offset = 0;
  std::uint64_t file_due = 0;
  std::unique_ptr<char[]> copy;  // only where the file cannot be sent with sendfile
  std::size_t copy_size = 0;
  std::size_t copy_sent = 0;
  std::size_t drained = 0;
  // Listed among the pending heads (below); `age` and `evicted` belong to that list's lock.
  bool listed = false;
  std::uint64_t age = 0;
  bool evicted = false;
};

// Connections of every loop still reading their request head, oldest first. When the cap is full, a new
// connection takes the place of the oldest one here: heads that never end cannot keep out a peer that sends its
// head at once, however many addresses they come from. A listed connection's descriptor stays open: its own loop
// takes it off the list before closing it.
struct PendingHeads {
  std::mutex mutex;
  std::map<std::uint64_t, Connection*> by_age;
  std::uint64_t next_age = 0;
};

PendingHeads& pending_heads() {
  static auto* instance = new PendingHeads;  // never destroyed: detached loops may outlive main
  return *instance;
}

void list_pending_head(Connection& c) {
  auto& pending = pending_heads();
  std::lock_guard lock(pending.mutex);
  c.age = pending.next_age++;
  pending.by_age.emplace(c.age, &c);
  c.listed = true;
}

// Takes the connection off the list (its own loop only); true when it was evicted meanwhile: its place in the
// cap went to another connection, and it is to be closed unanswered.
bool unlist_pending_head(Connection& c) {
  if (!std::exchange(c.listed, false)) return false;
  auto& pending = pending_heads();
  std::lock_guard lock(pending.mutex);
  if (c.evicted) return true;
  pending.by_age.erase(c.age);
  return false;
}

// Evicts the oldest listed connection; its own loop sees the shutdown and closes it. False when none is listed.
bool evict_oldest_pending_head() {
  auto& pending = pending_heads();
  std::lock_guard lock(pending.mutex);
  if (pending.by_age.empty()) return false;
  const auto oldest = pending.by_age.begin();
  oldest->second->evicted = true;
  ::shutdown(oldest->second->fd, SHUT_RDWR);
  pending.by_age.erase(oldest);
  return true;
}

constexpr std::size_t kCopyBuffer = 262'144;
constexpr int kLoopTickMs = 50;  // the longest a loop sleeps: it looks at the stop flag at least this often

// One event loop thread: accepts from the shared listener and serves its connections without blocking on any
// of them. A slow peer costs its connection's buffers, never a thread.
class ServeLoop {
 public:
  explicit ServeLoop(std::shared_ptr<Listener> listener) : listener_(std::move(listener)) {}

  // Serves until the listener stops and its last connection is closed. `ready` counts down once this loop
  // accepts on the listener (or cannot).
  void run(std::latch& ready) {
    // sendfile has no "no signal" flag: a peer hanging up mid-file would raise SIGPIPE and end the
    // process. Blocked here, the signal stays pending on this thread; the write fails with EPIPE.
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);

    bool listening = attach();
    ready.count_down();
    epoll_event events[64];
    while (true) {
      if (listening && listener_->stop->load()) {
        listening = false;
        if (!paused_) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_->fd, nullptr);
        // An idle loop is gone before it lets go: once the listener is closed, no idle loop holds a descriptor.
        if (connections_.empty()) {
          ::close(epoll_);
          let_go();
          return;
        }
        let_go();
      }
      if (listening && paused_ && Clock::now() >= resume_at_) listening = attach();
      if (listening || !connections_.empty()) {
        const int n = ::epoll_wait(epoll_, events, 64, next_timeout_ms());
        for (int i = 0; i < n; ++i) {
          if (events[i].data.fd == listener_->fd) {
            if (listening && !paused_) accept_some();
            continue;
          }
          const auto it = connections_.find(events[i].data.fd);
          if (it != connections_.end() && !step(*it->second)) connections_.erase(it);
        }
        const auto now = Clock::now();
        for (auto it = connections_.begin(); it != connections_.end();) {
          if (on_time(*it->second, now)) {
            ++it;
          } else {
            it = connections_.erase(it);
          }
        }
      }
      const bool done = !listening && connections_.empty();
      if (done) ::close(epoll_);
      // Counted out only now: once the count reads zero after a stop, this loop holds no descriptor either.
      if (closed_ > 0) g_active_connections.fetch_sub(std::exchange(closed_, 0));
      if (done) return;
    }
  }

  bool open_epoll() {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    return epoll_ >= 0;
  }

 private:
  bool attach() {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.fd = listener_->fd;
    paused_ = false;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_->fd, &ev) != 0) {
      let_go();
      return false;
    }
    return true;
  }

  void let_go() {
    if (listener_->attached.fetch_sub(1) == 1) {
      release_listener_state(*listener_->shared, listener_->port);
      ::close(listener_->fd);
      listener_closed(listener_->stop.get());
    }
  }

  // Stops accepting for a moment (out of descriptors, say) instead of waking at once for the same error.
  void pause_accepting() {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_->fd, nullptr);
    paused_ = true;
    resume_at_ = Clock::now() + std::chrono::milliseconds(150);
  }

  int next_timeout_ms() const {
    auto soonest = Clock::now() + std::chrono::milliseconds(kLoopTickMs);
    if (paused_) soonest = std::min(soonest, resume_at_);
    for (const auto& [fd, c] : connections_) {
      soonest = std::min(soonest, c->deadline);
      if (c->phase == Connection::Phase::head && !c->slow) soonest = std::min(soonest, c->grace);
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(ms, 0, kLoopTickMs));
  }

  void accept_some() {
    for (int i = 0; i < 32; ++i) {
      sockaddr_in peer{};
      socklen_t peer_len = sizeof peer;
      const int fd =
          ::accept4(listener_->fd, reinterpret_cast<sockaddr*>(&peer), &peer_len, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) pause_accepting();
        return;
      }
      admit(fd, peer.sin_addr.s_addr);
    }
  }

  // A connection from a peer address already holding its share of slow heads is closed at once. Beyond the cap,
  // a connection takes the place of the oldest one still reading its head, or is closed at once when every place
  // is being answered. A connection leaves the cap when its reply is complete, before the peer sees the end of
  // it: a peer that reconnects right away must not find the slot of its previous, closing connection taken.
  void admit(int fd, std::uint32_t peer) {
    if (slow_heads_full(peer)) {
      ::close(fd);
      return;
    }
    if (g_unanswered_connections.fetch_add(1) >= kMaxLanConnections) {
      g_unanswered_connections.fetch_sub(1);
      // The evicted connection's place in the count passes to this one.
      if (!evict_oldest_pending_head()) {
        ::close(fd);
        return;
      }
    }
    g_active_connections.fetch_add(1);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->peer = peer;
    const auto now = Clock::now();
    c->grace = now + std::chrono::milliseconds(kRequestHeadGraceMs);
    c->deadline = now + std::chrono::milliseconds(kRequestHeadDeadlineMs);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      close_connection(*c);
      return;
    }
    // The head is often there already: read it now rather than after another wait.
    if (!read_head(*c)) return;
    Connection& kept = *connections_.emplace(fd, std::move(c)).first->second;
    if (kept.phase == Connection::Phase::head) list_pending_head(kept);
  }

  // Each of these answers false once the connection is closed.
  bool step(Connection& c) {
    switch (c.phase) {
      case Connection::Phase::head:
        return read_head(c);
      case Connection::Phase::reply:
        return send_reply(c);
      case Connection::Phase::drain:
        return drain(c);
    }
    return true;
  }

  bool on_time(Connection& c, Clock::time_point now) {
    switch (c.phase) {
      case Connection::Phase::head:
        if (!c.slow && now >= c.grace) {
          // What arrived meanwhile counts first: a loop busy with others must not make a prompt peer a slow one.
          if (!read_head(c)) return false;
          if (c.phase != Connection::Phase::head) return true;
          if (!turn_slow(c)) return refuse(c);
        }
        if (now >= c.deadline) return start_reply(c);
        return true;
      case Connection::Phase::reply:
        return now >= c.deadline ? finish_reply(c) : true;
      case Connection::Phase::drain:
        if (now >= c.deadline) {
          close_connection(c);
          return false;
        }
        return true;
    }
    return true;
  }

  // Registers the connection as a slow one; false when its address already holds its share.
  bool turn_slow(Connection& c) {
    if (std::exchange(c.slow, true)) return true;
    c.holds_slow_slot = enter_slow_head(c.peer);
    return c.holds_slow_slot;
  }

  // Closed unanswered: the slow-head gate turned it away.
  bool refuse(Connection& c) {
    close_connection(c);
    return false;
  }

  // Reads the request head: until an empty line, 16 KiB, the peer's end of sending, or the head deadline.
  bool read_head(Connection& c) {
    char buf[4096];
    while (c.head.size() < kMaxRequestBytes && !lan_request_head_complete(c.head)) {
      const ssize_t n = ::recv(c.fd, buf, std::min(sizeof buf, kMaxRequestBytes - c.head.size()), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) break;
      c.head.append(buf, static_cast<std::size_t>(n));
      if (!c.slow && !lan_request_head_complete(c.head) && c.head.size() < kMaxRequestBytes && !turn_slow(c))
        return refuse(c);
    }
    return start_reply(c);
  }

  bool start_reply(Connection& c) {
    if (std::exchange(c.holds_slow_slot, false)) leave_slow_head(c.peer);
    if (c.head.empty() || unlist_pending_head(c)) {
      close_connection(c);
      return false;
    }
    try {
      c.reply = answer_lan_request(c.head, listener_->shared);
    } catch (const std::exception&) {
      // A failure while serving one peer (out of memory, say) must not take the process down.
      return finish_reply(c);
    }
    c.file_offset = c.reply.offset;
    c.file_due = c.reply.file >= 0 ? c.reply.length : 0;
    c.phase = Connection::Phase::reply;
    c.deadline = Clock::now() + std::chrono::milliseconds(kSendStallMs);
    epoll_event ev{};
    ev.events = EPOLLOUT;
    ev.data.fd = c.fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    return send_reply(c);
  }

  // Sends what the socket takes now: the head, the body text, then the file (sendfile, or a buffered copy where
  // sendfile does not work for this file). Any failure other than a full socket ends the reply there.
  bool send_reply(Connection& c) {
    while (true) {
      ssize_t n = 0;
      const bool more_after_head = !c.reply.body.empty() || c.file_due > 0;
      if (c.head_sent < c.reply.head.size()) {
        n = ::send(c.fd, c.reply.head.data() + c.head_sent, c.reply.head.size() - c.head_sent,
                   MSG_NOSIGNAL | (more_after_head ? MSG_MORE : 0));
        if (n > 0) c.head_sent += static_cast<std::size_t>(n);
      } else if (c.body_sent < c.reply.body.size()) {
        n = ::send(c.fd, c.reply.body.data() + c.body_sent, c.reply.body.size() - c.body_sent, MSG_NOSIGNAL);
        if (n > 0) c.body_sent += static_cast<std::size_t>(n);
      } else if (c.file_due > 0 && !c.copy) {
        auto offset = static_cast<off_t>(c.file_offset);
        n = ::sendfile(c.fd, c.reply.file, &offset,
                       static_cast<std::size_t>(std::min<std::uint64_t>(c.file_due, 1u << 30)));
        if (n < 0 && (errno == EINVAL || errno == ENOSYS) && c.file_offset == c.reply.offset) {
          c.copy = std::make_unique<char[]>(kCopyBuffer);
          continue;
        }
        if (n == 0) return finish_reply(c);  // the file ended early
        if (n > 0) {
          c.file_offset += static_cast<std::uint64_t>(n);
          c.file_due -= static_cast<std::uint64_t>(n);
        }
      } else if (c.copy && (c.copy_sent < c.copy_size || c.file_due > 0)) {
        if (c.copy_sent == c.copy_size) {
          const ssize_t got = ::pread(c.reply.file, c.copy.get(),
                                      static_cast<std::size_t>(std::min<std::uint64_t>(c.file_due, kCopyBuffer)),
                                      static_cast<off_t>(c.file_offset));
          if (got < 0 && errno == EINTR) continue;
          if (got <= 0) return finish_reply(c);
          c.copy_size = static_cast<std::size_t>(got);
          c.copy_sent = 0;
          c.file_offset += static_cast<std::uint64_t>(got);
          c.file_due -= std::min<std::uint64_t>(c.file_due, static_cast<std::uint64_t>(got));
        }
        n = ::send(c.fd, c.copy.get() + c.copy_sent, c.copy_size - c.copy_sent, MSG_NOSIGNAL);
        if (n > 0) c.copy_sent += static_cast<std::size_t>(n);
      } else {
        return finish_reply(c);
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) return finish_reply(c);
      c.deadline = Clock::now() + std::chrono::milliseconds(kSendStallMs);
    }
  }

  // The reply is complete (or abandoned): the connection leaves the cap, tells the peer it is done, and waits
  // a moment for the peer's end, so unread request bytes cannot reset the connection and cut the reply short.
  bool finish_reply(Connection& c) {
    if (c.reply.file >= 0) ::close(std::exchange(c.reply.file, -1));
    leave_cap(c);
    ::shutdown(c.fd, SHUT_WR);
    c.phase = Connection::Phase::drain;
    c.deadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = c.fd;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    return drain(c);
  }

  bool drain(Connection& c) {
    char sink[4096];
    while (c.drained < kCloseDrainBytes) {
      const ssize_t n = ::recv(c.fd, sink, sizeof sink, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n <= 0) break;
      c.drained += static_cast<std::size_t>(n);
    }
    close_connection(c);
    return false;
  }

  static void leave_cap(Connection& c) {
    if (!std::exchange(c.answered, true)) g_unanswered_connections.fetch_sub(1);
  }

  void close_connection(Connection& c) {
    if (c.reply.file >= 0) ::close(std::exchange(c.reply.file, -1));
    if (std::exchange(c.holds_slow_slot, false)) leave_slow_head(c.peer);
    if (unlist_pending_head(c) || c.evicted) c.answered = true;  // its place in the cap went to another
    leave_cap(c);
    ::close(c.fd);  // also takes it out of this loop's epoll set
    ++closed_;
  }

  std::shared_ptr<Listener> listener_;
  int epoll_ = -1;
  bool paused_ = false;
  Clock::time_point resume_at_;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  int closed_ = 0;  // connections closed in this round, still in the active count
};

// Event loops per listener: a few, each on its own processor, share the connections the kernel hands out.
unsigned serve_loop_count() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Starts the loops on `listener`; false (listener untouched) when not even one could start.
bool start_serve_loops(const std::shared_ptr<Listener>& listener) {
  const unsigned count = serve_loop_count();
  std::vector<std::unique_ptr<ServeLoop>> loops;
  for (unsigned i = 0; i < count; ++i) {
    auto loop = std::make_unique<ServeLoop>(listener);
    if (!loop->open_epoll()) break;
    loops.push_back(std::move(loop));
  }
  if (loops.empty()) return false;
  listener->attached.store(static_cast<int>(loops.size()));
  listener_opened(listener->stop.get());
  // The start returns once every loop accepts: a stop right after it then finds them all running and
  // watching the flag, rather than some still waiting for a processor with the listener in hand.
  auto ready = std::make_shared<std::latch>(static_cast<std::ptrdiff_t>(loops.size()));
  std::size_t started = 0;
  for (auto& loop : loops) {
    try {
      std::thread([l = std::move(loop), ready] { l->run(*ready); }).detach();
      ++started;
    } catch (const std::system_error&) {
      break;
    }
  }
  if (started == 0) {
    listener->attached.store(0);
    listener_closed(listener->stop.get());
    return false;
  }
  // Loops that could not start never attach: count them out, so the last real one still closes the listener.
  const auto missing = static_cast<std::ptrdiff_t>(loops.size() - started);
  listener->attached.fetch_sub(static_cast<int>(missing));
  if (missing > 0) ready->count_down(missing);
  ready->wait();
  return true;
}

}  // namespace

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
    state->bind_addr = std::string(texts::kBindAddr);
    state->port = actual;
    state->stop_flag = stop;
    if (identity) state->identity = *identity;
    purge_expired_offers(state->offers, now_unix_ms());
  }

  auto served = std::make_shared<Listener>();
  served->fd = listener;
  served->port = actual;
  served->stop = stop;
  served->shared = shared;
  if (!start_serve_loops(served)) {
    release_listener_state(*shared, actual);
    ::close(listener);
    return std::unexpected(util::fill(texts::kListenerStartFailed, {os_error(EAGAIN)}));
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
    stop = std::move(state->stop_flag);
    state->stop_flag.reset();
    removed.swap(state->offers);
    state->running = false;
    state->bind_addr.clear();
    state->port = 0;
  }
  if (stop) {
    stop->store(true);
    // The stop is complete when the port is free again: the listener's loops look at the flag between waits.
    wait_for_listener_close(stop.get());
  }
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
