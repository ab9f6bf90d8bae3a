#pragma once
// Test peers for the LAN client: a loopback listener that answers every connection with chosen bytes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bridge/commands.hpp"

namespace dezavu::lan::testing {

// What a fake peer does with one accepted connection: `request` is what it read of the request head.
using PeerScript = std::function<void(int fd, const std::string& request)>;

inline void send_text(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Listens on 127.0.0.1 with a free port until destroyed; serves connections one after another.
class FakePeer {
 public:
  explicit FakePeer(PeerScript script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("fake peer: cannot listen on loopback");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // Answers every request with these bytes and closes.
  explicit FakePeer(std::string reply)
      : FakePeer([reply = std::move(reply)](int fd, const std::string&) { send_text(fd, reply); }) {}
  ~FakePeer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  FakePeer(const FakePeer&) = delete;
  FakePeer& operator=(const FakePeer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd pfd{listener_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd cfd{fd, POLLIN, 0};
        if (::poll(&cfd, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      script_(fd, request);
      ::close(fd);
    }
  }

  PeerScript script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

inline app::Request command_request(std::string name, nlohmann::json payload) {
  app::Request request;
  request.name = std::move(name);
  request.payload = std::move(payload);
  return request;
}

inline app::Request raw_request(std::string name, std::string body, std::map<std::string, std::string> headers) {
  app::Request request;
  request.name = std::move(name);
  request.raw = true;
  request.body = std::move(body);
  request.headers = std::move(headers);
  return request;
}

// A loopback port with nothing listening on it.
inline std::uint16_t closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("closed_port: cannot bind a loopback port");
  }
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A host name the resolver refuses by itself (an empty label), so no query leaves this machine.
inline constexpr std::string_view kUnresolvableHost = "no-such-host..invalid";

// A file reply head as the peer protocol writes it.
inline std::string file_reply(std::string_view body, std::string_view sha256, std::string_view status = "200 OK",
                              std::optional<std::size_t> content_length = std::nullopt) {
  std::string head = "HTTP/1.1 " + std::string(status) + "\r\nContent-Type: application/octet-stream\r\n";
  head += "Content-Length: " + std::to_string(content_length.value_or(body.size())) + "\r\n";
  head += "Accept-Ranges: bytes\r\nX-DeZavu-Offer: abc\r\nX-DeZavu-Sha256: " + std::string(sha256) + "\r\n";
  head += "Content-Disposition: attachment; filename=\"x.bin\"\r\n\r\n";
  return head + std::string(body);
}

inline std::string json_reply(std::string_view status, std::string_view body) {
  return "HTTP/1.1 " + std::string(status) +
         "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + std::string(body);
}

}  // namespace dezavu::lan::testing
