#pragma once
// Test peers for the LAN client: a loopback listener that answers every connection with chosen bytes.
#include <arpa/inet.h>
#include <netinet/in.h>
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

#include <gtest/gtest.h>

#include "bridge/commands.hpp"
#include "support/loopback.hpp"

namespace dezavu::lan::testing {

// What a fake peer does with one accepted connection: `request` is what it read of the request head.
using PeerScript = std::function<void(int fd, const std::string& request)>;

using dezavu::testing::send_all;

// Listens on 127.0.0.1 with a free port until destroyed; serves connections one after another. A script that
// throws fails the running test instead of ending the process.
class FakePeer {
 public:
  explicit FakePeer(PeerScript script) : script_(std::move(script)) {
    thread_ = std::thread([this] { serve(); });
  }
  // Answers every request with these bytes and closes.
  explicit FakePeer(std::string reply)
      : FakePeer([reply = std::move(reply)](int fd, const std::string&) { send_all(fd, reply); }) {}
  ~FakePeer() {
    stop_ = true;
    thread_.join();
  }
  FakePeer(const FakePeer&) = delete;
  FakePeer& operator=(const FakePeer&) = delete;

  std::uint16_t port() const { return listener_.port(); }
  std::string url(std::string_view path) const { return listener_.url(path); }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stop_) {
      const int fd = listener_.accept(20);
      if (fd < 0) continue;
      // A client that sends nothing for 2 s gets the script with what it sent.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      const std::string request =
          dezavu::testing::read_request_head(fd, [&] { return std::chrono::steady_clock::now() < give_up; });
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      try {
        script_(fd, request);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "fake peer: the script threw: " << e.what();
      } catch (...) {
        ADD_FAILURE() << "fake peer: the script threw";
      }
      ::close(fd);
    }
  }

  PeerScript script_;
  dezavu::testing::LoopbackListener listener_;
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
