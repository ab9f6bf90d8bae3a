#pragma once
// A loopback HTTP server for the download tests: each connection on its own thread, answered by a
// handler that gets the request path; a handler may stall until the server stops. A connection without a
// request line (a client cancelled before sending it) is answered 400 without the handler; a handler that
// throws fails the running test instead of ending the process.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/loopback.hpp"

namespace dezavu::file_drag::testing {

class HttpServer {
 public:
  struct Connection {
    int fd;
    const HttpServer& server;
    void send(std::string_view data) const { dezavu::testing::send_all(fd, data); }
    // Keeps the connection open and silent until the server stops.
    void stall() const {
      while (!server.stopping()) ::poll(nullptr, 0, 20);
    }
  };
  using Handler = std::function<void(const std::string& path, const Connection&)>;

  explicit HttpServer(Handler handler) : handler_(std::move(handler)) {
    accept_thread_ = std::thread([this] { accept_loop(); });
  }
  ~HttpServer() {
    stop_ = true;
    accept_thread_.join();
    std::vector<std::thread> connections;
    {
      std::lock_guard lock(mutex_);
      connections.swap(connections_);
    }
    for (auto& t : connections) t.join();
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool stopping() const { return stop_; }
  std::string url(const std::string& path) const { return listener_.url(path); }
  std::vector<std::string> paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
  }

  // A complete response with its Content-Length.
  static std::string response(int status, const std::string& body, const std::string& extra_headers = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra_headers + "\r\n" + body;
  }

 private:
  // The path of "METHOD /path HTTP/x.y" ending in CR LF, or nothing when the head does not start so.
  static std::optional<std::string> request_path(std::string_view head) {
    const auto eol = head.find("\r\n");
    if (eol == std::string_view::npos) return std::nullopt;
    const std::string_view line = head.substr(0, eol);
    const auto sp1 = line.find(' ');
    if (sp1 == 0 || sp1 == std::string_view::npos) return std::nullopt;
    const auto sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line[sp1 + 1] != '/' || !line.substr(sp2 + 1).starts_with("HTTP/"))
      return std::nullopt;
    return std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
  }

  void accept_loop() {
    while (!stop_) {
      const int fd = listener_.accept(20);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      try {
        connections_.emplace_back([this, fd] { serve(fd); });
      } catch (const std::exception& e) {
        ::close(fd);
        ADD_FAILURE() << "test server: no thread for a connection: " << e.what();
      }
    }
  }
  void serve(int fd) {
    const auto path = request_path(dezavu::testing::read_request_head(fd, [this] { return !stop_; }));
    if (!path) {
      dezavu::testing::send_all(fd, response(400, "no request line"));
    } else {
      {
        std::lock_guard lock(mutex_);
        paths_.push_back(*path);
      }
      try {
        handler_(*path, Connection{fd, *this});
      } catch (const std::exception& e) {
        ADD_FAILURE() << "test server: the handler of " << *path << " threw: " << e.what();
      } catch (...) {
        ADD_FAILURE() << "test server: the handler of " << *path << " threw";
      }
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }

  Handler handler_;
  dezavu::testing::LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<std::thread> connections_;
  std::thread accept_thread_;
};

}  // namespace dezavu::file_drag::testing
