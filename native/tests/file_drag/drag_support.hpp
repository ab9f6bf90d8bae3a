/*
 * Lets tests drive a drag session inside the process or through a real child program. In process,
 * make_session ties a DragSession to an Events recorder, answer hands an entry its source, and
 * FakeBackend stands in for the native side, so the test can wait for the states that come out.
 * With Repl the test writes lines to the child and reads JSON lines back until is_final or another
 * predicate accepts one. An Events object must outlive every session that uses its sink, because
 * the sink points back to it.
 */
#pragma once
// Shared pieces of the drag-out tests: an event recorder, a scriptable backend, sessions built by hand
// and an interactive dezavu-invoke --repl child.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file_drag/backend.hpp"
#include "file_drag/session.hpp"

namespace dezavu::file_drag::testing {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// Collects "qz-file-drag" payloads from any thread.
class Events {
 public:
  std::function<void(const std::string&, const std::string&, const ojson&)> sink() {
    return [this](const std::string& window, const std::string& event, const ojson& payload) {
      // The three lists grow under one lock, so the same index always means the same event in each
      // of them.
      std::lock_guard lock(mutex_);
      windows_.push_back(window);
      names_.push_back(event);
      payloads_.push_back(payload);
      cv_.notify_all();
    };
  }
  // The wait methods also count events recorded earlier, so a test that repeats a drag has to
  // clear first to wait for the new one.
  void clear() {
    std::lock_guard lock(mutex_);
    windows_.clear();
    names_.clear();
    payloads_.clear();
  }
  std::vector<ojson> all() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads keep
    // adding events.
    return payloads_;
  }
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const auto& p : all()) out.push_back(p["state"].get<std::string>());
    return out;
  }
  std::vector<std::string> windows() const {
    std::lock_guard lock(mutex_);
    return windows_;
  }
  // Waits until an event with this state arrived (generous: the machine may be busy).
  bool wait_state(const std::string& state, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    // The predicate looks at all recorded payloads before sleeping, so an event that arrived
    // before the call is not missed. On timeout the result is false.
    return cv_.wait_for(lock, timeout, [&] {
      for (const auto& p : payloads_)
        if (p["state"] == state) return true;
      return false;
    });
  }
  bool wait_final(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] {
      for (const auto& p : payloads_)
        if (p["state"] == "completed" || p["state"] == "failed" || p["state"] == "cancelled") return true;
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> windows_, names_;
  std::vector<ojson> payloads_;
};

// A backend whose drag loop and clipboard the test scripts.
class FakeBackend final : public DragBackend {
 public:
  // An empty value plays a window that cannot be found. The default matches the handle that
  // make_session stores.
  std::optional<NativeWindow> window = 7;
  bool enter_ok = true;
  // By default the drag ends at once as NotStarted; a test assigns its own function to act on the
  // session.
  std::function<DragResult(const std::shared_ptr<DragSession>&)> drag = [](auto&) {
    return DragResult{DragResult::Kind::NotStarted};
  };
  bool clipboard_ok = true;
  std::mutex mutex;
  // Stays empty until a call succeeds, which differs from a list with no files. A failing call
  // leaves the earlier value, and readers should hold `mutex` while another thread may still
  // write.
  std::optional<std::vector<fs::path>> clipboard;

  std::optional<NativeWindow> native_window(const std::string&) override { return window; }
  bool enter_worker() override { return enter_ok; }
  DragResult run_drag(const std::shared_ptr<DragSession>& session) override { return drag(session); }
  bool set_clipboard_files(const DragSession&, const std::vector<fs::path>& files) override {
    std::lock_guard lock(mutex);
    if (clipboard_ok) clipboard = files;
    return clipboard_ok;
  }
};

// A private folder removed at the end of the test.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the X letters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tpl[] = "/tmp/dezavu-drag-test-XXXXXX";
    path = ::mkdtemp(tpl);
  }
  ~TempDir() {
    std::error_code ec;
    // The form with an error code does not throw on a failed removal, which matters inside a
    // destructor.
    fs::remove_all(path, ec);
  }
};

inline Item item(std::string key, std::string name, std::optional<std::uint64_t> size = std::nullopt,
                 std::optional<std::string> sha256 = std::nullopt, std::optional<std::string> path = std::nullopt) {
  return Item{std::move(key), std::move(name), size, std::move(sha256), std::move(path)};
}

// A session as begin builds it, without the slot or a worker.
inline std::shared_ptr<DragSession> make_session(Events& events, const fs::path& cache, std::vector<Item> items,
                                                 const std::string& id = "t1") {
  auto s = std::make_shared<DragSession>();
  s->app.emit = events.sink();
  s->id = id;
  s->window_label = "main";
  s->window_handle = 7;
  for (auto& i : items) s->entries.push_back(make_drag_entry(std::move(i)));
  // Only the path is set; the folder is not created here.
  s->temp_dir = cache / "attachment-drag" / id;
  return s;
}

inline void answer(DragSession& s, std::size_t index, Source source) {
  // The guard lives until the function returns, so the source is stored under the lock before
  // waiters are woken. The index must be below the number of entries, as it is not checked.
  auto guard = s.entries[index]->source.lock();
  *guard = std::move(source);
  s.entries[index]->source_ready.notify_all();
}

inline Source url_source(std::string url, std::optional<std::uint64_t> size = std::nullopt) {
  Source s;
  s.url = std::move(url);
  s.size = size;
  return s;
}

// dezavu-invoke --repl as a child with pipes: lines in, lines out.
class Repl {
 public:
  explicit Repl(const std::map<std::string, std::string>& env) {
    int in[2], out[2];
    // Close-on-exec keeps the original pipe ends out of the new program, while the dup2 copies on
    // 0 and 1 stay open. Otherwise the child would hold the write end of its own input and never
    // see it end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::execl(DEZAVU_INVOKE_PATH, DEZAVU_INVOKE_PATH, "--repl", nullptr);
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps one end of each pipe. Had it kept the child's output end too, reading would
    // never report the end of output.
    to_ = in[1];
    from_ = out[0];
  }
  ~Repl() {
    // Ending the input asks the child to finish by itself; it is killed only if it is still
    // running after 30 seconds.
    close_input();
    if (pid_ > 0) {
      int status = 0;
      if (!wait_exit(std::chrono::seconds(30))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    if (from_ >= 0) ::close(from_);
  }
  void send(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(to_, text.data(), text.size());
  }
  void close_input() {
    if (to_ >= 0) ::close(to_);
    // Marks the descriptor as closed, so the destructor's second call does nothing.
    to_ = -1;
  }
  bool wait_exit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // The process has been reaped and its number may be reused, so the destructor must neither
        // wait for it nor signal it.
        pid_ = -1;
        return true;
      }
      ::poll(nullptr, 0, 10);
    }
    return false;
  }
  // The next line, or nothing when none comes within the timeout.
  std::optional<nlohmann::json> line(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    // The deadline is fixed once, so output arriving in small pieces does not extend the timeout.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // The buffer is checked before reading because one read can bring several lines; the rest
      // waits for the next call.
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string text = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        lines_.push_back(text);
        // Parsing without exceptions gives a discarded value for a line that is not JSON; the raw
        // text is already stored for raw_lines.
        return nlohmann::json::parse(text, nullptr, false);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, int(left.count())) <= 0) return std::nullopt;
      char buf[4096];
      const ssize_t n = ::read(from_, buf, sizeof buf);
      // Zero means the child closed its output. An unfinished last line stays in the buffer and is
      // not returned.
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, std::size_t(n));
    }
  }
  // Lines up to and including the first one the predicate accepts.
  std::vector<nlohmann::json> until(const std::function<bool(const nlohmann::json&)>& done) {
    std::vector<nlohmann::json> out;
    // Every line gets its own default timeout, so the total wait has no fixed bound. If output
    // stops first, the last element is not one the predicate accepted.
    while (auto l = line()) {
      out.push_back(*l);
      if (done(*l)) break;
    }
    return out;
  }
  const std::vector<std::string>& raw_lines() const { return lines_; }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  std::string buffer_;
  std::vector<std::string> lines_;
};

inline bool is_final(const nlohmann::json& line) {
  // Lines without an event are passed over. One with an event must carry a payload with a state,
  // since a const lookup does not add missing members.
  if (!line.contains("event")) return false;
  const auto& s = line["payload"]["state"];
  return s == "completed" || s == "failed" || s == "cancelled";
}

}  // namespace dezavu::file_drag::testing
