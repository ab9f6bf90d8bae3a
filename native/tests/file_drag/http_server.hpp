#pragma once
// A loopback HTTP server for the download tests: each connection on its own thread, answered by a
// handler that gets the request path; a handler may stall until the server stops.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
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
  void accept_loop() {
    while (!stop_) {
      const int fd = listener_.accept(20);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }
  void serve(int fd) {
    const std::string request = dezavu::testing::read_request_head(fd, [this] { return !stop_; });
    const auto sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    {
      std::lock_guard lock(mutex_);
      paths_.push_back(path);
    }
    handler_(path, Connection{fd, *this});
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
