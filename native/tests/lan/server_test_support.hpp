#pragma once
// Helpers for the LAN server tests: a private temporary folder, an app handle and a raw loopback HTTP client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/app_handle.hpp"
#include "lan/server.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace dezavu::lan::testing {

namespace fs = std::filesystem;

using ::dezavu::testing::TempDir;

inline app::AppHandle app_with_config(const fs::path& config) {
  app::AppHandle h;
  h.identifier = "test";
  h.app_config_dir = [config] { return app::PathResult(config); };
  h.app_cache_dir = [config] { return app::PathResult(config / "cache"); };
  h.resource_dir = [config] { return app::PathResult(config); };
  h.emit = [](const std::string&, const std::string&, const nlohmann::json&) {};
  return h;
}

inline void write_file(const fs::path& p, std::string_view content) {
  fs::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

inline std::string read_text(const fs::path& p) {
  std::string out;
  if (FILE* f = std::fopen(p.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

struct HttpReply {
  std::string raw;
  std::string status_line;                     // "200 OK"
  std::map<std::string, std::string> headers;  // names as sent
  std::vector<std::string> header_order;
  std::string head;
  std::string body;
  bool ok = false;  // a reply was received
};

inline int connect_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  timeval tv{15, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

inline HttpReply parse_reply(std::string raw) {
  HttpReply r;
  r.raw = std::move(raw);
  const auto end = r.raw.find("\r\n\r\n");
  if (r.raw.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
  r.ok = true;
  r.head = r.raw.substr(0, end + 4);
  r.body = r.raw.substr(end + 4);
  std::size_t pos = r.head.find("\r\n");
  r.status_line = r.head.substr(9, pos - 9);
  pos += 2;
  while (pos < end) {
    const auto nl = r.head.find("\r\n", pos);
    const std::string line = r.head.substr(pos, nl - pos);
    const auto colon = line.find(": ");
    r.headers[line.substr(0, colon)] = line.substr(colon + 2);
    r.header_order.push_back(line.substr(0, colon));
    pos = nl + 2;
  }
  return r;
}

// Sends the request in the given pieces (pausing between them) and reads the reply to the end.
inline HttpReply http_exchange(std::uint16_t port, const std::vector<std::string>& pieces,
                               std::chrono::milliseconds pause = std::chrono::milliseconds(30)) {
  const int fd = connect_loopback(port);
  if (fd < 0) return {};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(pause);
    ::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
  }
  std::string raw;
  char buf[65536];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) raw.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return parse_reply(std::move(raw));
}

inline HttpReply http_request(std::uint16_t port, const std::string& method, const std::string& target,
                              const std::vector<std::string>& extra_headers = {}) {
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const auto& h : extra_headers) req += h + "\r\n";
  req += "\r\n";
  return http_exchange(port, {req});
}

inline std::size_t open_descriptor_count() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace dezavu::lan::testing

namespace dezavu::lan::testing {

// Points TMPDIR (and so the offers folder) at a folder of this test process, once.
inline const fs::path& use_private_tmpdir() {
  static const struct Holder {
    fs::path path;
    Holder() {
      std::string tpl = "/tmp/lan1-tmpdir-XXXXXX";
      path = ::mkdtemp(tpl.data());
      ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~Holder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } holder;
  return holder.path;
}

// Each test starts with the server stopped, its own configuration folder and the private temporary
// folder; the server is stopped again afterwards.
// Stops the server and waits until its listener has closed its socket (it looks at its stop flag
// between polls), so a later test in this process finds the descriptors as they will stay.
inline bool stop_server_and_wait(const app::AppHandle& app) {
  const auto before = qz_lan_p2p_status(app);
  if (!qz_lan_p2p_stop_server()) return false;
  if (!before || !before->running) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int fd; (fd = connect_loopback(before->port)) >= 0;) {
    ::close(fd);
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class StoppedLanServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_private_tmpdir();
    ASSERT_TRUE(stop_server_and_wait(app_));
  }
  void TearDown() override { EXPECT_TRUE(stop_server_and_wait(app_)); }

  TempDir dir_;
  app::AppHandle app_ = app_with_config(dir_.path() / "config");
};

}  // namespace dezavu::lan::testing
