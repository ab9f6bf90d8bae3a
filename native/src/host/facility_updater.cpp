// Self-update driven by the page.
//
// check()                      asks the configured feed; answers null, or {rid, currentVersion, version, date,
//                              body, rawJson} when the feed offers a newer version for this target.
// download({rid, onEvent})     fetches the release file next to the running executable, reporting
//                              {event: "Started", data: {contentLength}}, {event: "Progress", data: {chunkLength}}
//                              and {event: "Finished"} as the page event `onEvent`, then verifies its minisign
//                              signature with the configured public key; an unverified file is deleted.
// install({rid})               installs a downloaded, verified file.
// download_and_install(...)    both.
// resources|close({rid})       forgets the update.
//
// Install on Linux: the release file is the new `dezavu` executable. It replaces the running one atomically
// (same folder, flushed, renamed over it, mode 0755), and the program restarts into it once the page has its
// answer. A program folder the user cannot write (a system package) refuses the update before downloading;
// such installs are updated by their package manager.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <libsoup/soup.h>

#include "host/gtk_internal.hpp"
#include "host/update_feed.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

namespace fs = std::filesystem;

// 1,073,741,824 bytes. The file is held in memory until its signature verifies, so this also
// bounds the memory a download can take.
constexpr std::uint64_t kMaxUpdateSize = 1ull << 30;

// What check found under one rid, kept until the page closes it.
struct Update {
  app::Release release;
  std::string raw_json;
  // Empty until a download succeeds, which is how install tells that there is nothing to install.
  std::string downloaded;  // verified file next to the executable
};

// The updates on offer, reached from the check threads and the main thread, so the map and the
// counter are used only under the mutex. Rids only count up, so a closed one is not handed out
// again.
struct Store {
  std::mutex mutex;
  std::uint64_t next_rid = 1;
  std::map<std::uint64_t, Update> updates;
};

// Allocated once and never destroyed, so detached threads can still use it while the program
// exits.
Store& store() {
  static Store* s = new Store;
  return *s;
}

// Handed to the worker threads by value, so they do not read the host's configuration.
struct Settings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  bool allow_loopback_http = false;
};

// Under WebDriver the whole-app tests point the facility at their own loopback feed and test key.
Settings settings_for(const GtkHost& host) {
  Settings s{host.context().updater.endpoints, host.context().updater.pubkey, false};
  if (host.options().automation) {
    // An unset or empty variable leaves the configured value in place.
    if (const char* e = std::getenv("DEZAVU_TEST_UPDATE_ENDPOINT"); e && *e) s.endpoints = {e};
    if (const char* k = std::getenv("DEZAVU_TEST_UPDATE_PUBKEY"); k && *k) s.pubkey = k;
    s.allow_loopback_http = true;
  }
  return s;
}

std::expected<fs::path, std::string> executable_path() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::unexpected(util::fill("the program file cannot be found: {}", {ec.message()}));
  std::string text = exe.string();
  // Linux adds this 10-character mark once the running file has been replaced, as install does:
  // "/opt/dezavu (deleted)" becomes "/opt/dezavu". The restart needs the cleaned path to find the
  // new file.
  if (text.ends_with(" (deleted)")) exe = text.substr(0, text.size() - 10);
  return exe;
}

// The workers answer through this, so that `reply` runs on the main loop.
void reply_on_main(std::function<void(app::CommandResult)> reply, app::CommandResult result) {
  post_to_main([reply = std::move(reply), result = std::move(result)] { reply(result); });
}

// A redirect must not lead the request off the accepted transport.
std::expected<void, std::string> check_final_url(SoupMessage* msg, bool allow_loopback_http) {
  // After sending, the message holds the address of the last redirect, so this must come after the
  // request.
  g_autofree char* final_url = g_uri_to_string(soup_message_get_uri(msg));
  return app::check_update_url(final_url ? final_url : "", allow_loopback_http);
}

// Blocks until the whole answer is in, so it belongs on a worker thread. An empty string means the
// feed has nothing to offer.
std::expected<std::string, std::string> fetch_text(SoupSession* session, const std::string& url,
                                                   bool allow_loopback_http) {
  g_autoptr(SoupMessage) msg = soup_message_new("GET", url.c_str());
  if (!msg) return std::unexpected(util::fill("invalid update URL {}", {url}));
  soup_message_headers_replace(soup_message_get_request_headers(msg), "Accept", "application/json");
  g_autoptr(GError) error = nullptr;
  g_autoptr(GBytes) body = soup_session_send_and_read(session, msg, nullptr, &error);
  const guint status = soup_message_get_status(msg);
  if (!body) return std::unexpected(std::string(error ? error->message : "request failed"));
  if (auto transport = check_final_url(msg, allow_loopback_http); !transport) return std::unexpected(transport.error());
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  // The data pointer may be null for an empty body.
  std::string text(data ? data : "", size);
  if (status == 204) return std::string();
  if (status < 200 || status >= 300)
    return std::unexpected(util::fill("the update feed answered HTTP {}", {std::to_string(status)}));
  return text;
}

// Tries the endpoints in order. A failing one passes to the next, and the first usable answer
// decides, even when it offers nothing newer. If the first times out and the second names the
// current version, the page gets null and no error; only when none is usable does it get the last
// error.
app::CommandResult check(const Settings& settings, const std::string& current_version, const std::string& target) {
  g_autoptr(SoupSession) session = soup_session_new_with_options("timeout", 30u, nullptr);
  std::string last_error = "no update endpoint is configured";
  std::optional<app::CommandResult> result;
  for (const std::string& endpoint : settings.endpoints) {
    if (auto ok = app::check_update_url(endpoint, settings.allow_loopback_http); !ok) {
      last_error = ok.error();
      continue;
    }
    auto text = fetch_text(session, endpoint, settings.allow_loopback_http);
    if (!text) {
      last_error = text.error();
      continue;
    }
    // An empty body with another 2xx status ends here as well.
    if (text->empty()) {
      result = json(nullptr);  // 204: nothing to offer
      break;
    }
    auto release = app::parse_release(*text, target);
    if (!release) {
      last_error = release.error();
      continue;
    }
    if (!app::is_newer_version(release->version, current_version)) {
      result = json(nullptr);
      break;
    }
    auto& s = store();
    std::lock_guard lock(s.mutex);
    std::uint64_t rid = s.next_rid++;
    // Parsed without exceptions: text that does not parse comes back as a discarded value and is
    // reported as null below.
    json raw = json::parse(*text, nullptr, false);
    // Stored before the answer goes out, so the page can use the rid at once.
    s.updates[rid] = Update{*release, *text, {}};
    result = json{{"rid", rid},
                  {"currentVersion", current_version},
                  {"version", release->version},
                  {"date", release->pub_date ? json(*release->pub_date) : json(nullptr)},
                  {"body", release->notes ? json(*release->notes) : json(nullptr)},
                  {"rawJson", raw.is_discarded() ? json(nullptr) : raw}};
    break;
  }
  return result ? std::move(*result) : app::CommandResult(std::unexpected(last_error));
}

// Downloads and verifies; answers the path of the verified file.
std::expected<std::string, std::string> download(GtkHost& host, const Settings& settings, const app::Release& release,
                                                 const std::string& window, const std::string& event) {
  // The key, the address and the folder are checked before any traffic, so a download that could
  // not be finished costs nothing.
  auto key = app::decode_minisign_public_key(settings.pubkey);
  if (!key) return std::unexpected(key.error());
  if (auto ok = app::check_update_url(release.url, settings.allow_loopback_http); !ok)
    return std::unexpected(ok.error());
  auto exe = executable_path();
  if (!exe) return std::unexpected(exe.error());
  // The file must lie in the executable's folder because a rename cannot cross file systems.
  fs::path dir = exe->parent_path();
  if (access(dir.c_str(), W_OK) != 0)
    return std::unexpected(
        util::fill("the program folder {} is not writable: {}", {util::display_path(dir), std::strerror(errno)}));

  std::string temp = (dir / ".dezavu-update-XXXXXX").string();
  // Replaces the X's inside `temp` itself, so `temp` then holds the real name. The mode gives no
  // execute right until the signature has verified.
  int fd = g_mkstemp_full(temp.data(), O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(util::fill("cannot create the update file: {}", {std::strerror(errno)}));
  // Every error between here and the final close must return through this, or the descriptor and
  // the partial file stay behind.
  auto fail = [&](std::string message) -> std::expected<std::string, std::string> {
    close(fd);
    unlink(temp.c_str());
    return std::unexpected(std::move(message));
  };

  // The transfer's objects go at the end of this block, before the file is verified and written.
  std::string data;
  {
    g_autoptr(SoupSession) session = soup_session_new_with_options("timeout", 60u, nullptr);
    g_autoptr(SoupMessage) msg = soup_message_new("GET", release.url.c_str());
    if (!msg) return fail(util::fill("invalid update URL {}", {release.url}));
    g_autoptr(GError) error = nullptr;
    // Returns once the headers are in; the body is read from the stream below.
    g_autoptr(GInputStream) stream = soup_session_send(session, msg, nullptr, &error);
    const guint status = soup_message_get_status(msg);
    // An HTTP error status still yields a stream and no GError, hence the two kinds of message.
    if (!stream || status < 200 || status >= 300)
      return fail(error ? std::string(error->message)
                        : util::fill("the update download answered HTTP {}", {std::to_string(status)}));
    if (auto transport = check_final_url(msg, settings.allow_loopback_http); !transport) return fail(transport.error());
    // Zero when the server gives no length; the page then gets null.
    goffset length = soup_message_headers_get_content_length(soup_message_get_response_headers(msg));
    if (!event.empty())
      host.emit(window, event,
                json{{"event", "Started"}, {"data", {{"contentLength", length > 0 ? json(length) : json(nullptr)}}}});

    char buffer[65536];
    for (;;) {
      const gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, &error);
      if (n < 0) return fail(error ? std::string(error->message) : std::string("read failed"));
      if (n == 0) break;
      data.append(buffer, size_t(n));
      // Counted on the bytes received, since the announced length may be missing or wrong. At most
      // one buffer is held beyond the limit.
      if (data.size() > kMaxUpdateSize) return fail("the update file is too large");
      // The size of this piece, not a running total: 150,000 bytes could come as 65,536, 65,536
      // and 18,928.
      if (!event.empty()) host.emit(window, event, json{{"event", "Progress"}, {"data", {{"chunkLength", n}}}});
    }
  }
  // Says only that the transfer is over. Verifying and writing can still fail, and the page learns
  // that from the command's answer.
  if (!event.empty()) host.emit(window, event, json{{"event", "Finished"}});

  // Nothing is kept, let alone installed, before the signature verifies.
  if (auto verified = app::verify_minisign(data, release.signature, *key); !verified) return fail(verified.error());
  // One write may take only part of the data, so the loop goes on from where it stopped, and a
  // write interrupted by a signal is repeated.
  for (size_t off = 0; off < data.size();) {
    ssize_t n = write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(util::fill("cannot write the update file: {}", {std::strerror(errno)}));
    }
    off += size_t(n);
  }
  // The contents must reach the disk before the rename, or a crash could leave an incomplete
  // program under the real name.
  if (fchmod(fd, 0755) != 0 || fsync(fd) != 0)
    return fail(util::fill("cannot write the update file: {}", {std::strerror(errno)}));
  // From here the file belongs to the caller, who must install or delete it.
  close(fd);
  return temp;
}

// Expects a verified file. The running process keeps using the old file, which stays on disk until
// the process ends.
std::expected<void, std::string> install(const std::string& downloaded) {
  auto exe = executable_path();
  if (!exe) return std::unexpected(exe.error());
  if (std::rename(downloaded.c_str(), exe->c_str()) != 0)
    return std::unexpected(util::fill("cannot replace {}: {}", {util::display_path(*exe), std::strerror(errno)}));
  // Flushes the folder entry so that the rename survives a crash. A failure here is not reported,
  // because the new program is already in place.
  if (int dir = open(exe->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

// Only a non-negative whole number counts: -1, 1.5 and "1" all give no rid, which the callers
// treat like an unknown update or ignore.
std::optional<std::uint64_t> rid_of(const json& args) {
  if (!args.is_object() || !args.contains("rid") || !args["rid"].is_number_unsigned()) return std::nullopt;
  return args["rid"].get<std::uint64_t>();
}

// Empty for a missing or non-text member; an empty event name turns the progress events off.
std::string text_of(const json& args, const char* key) {
  auto it = args.is_object() ? args.find(key) : args.end();
  return args.is_object() && it != args.end() && it->is_string() ? it->get<std::string>() : "";
}

void restart_after_install(GtkHost& host) {
  auto exe = executable_path();
  if (!exe) return;
  // The path is looked up after the rename, so it names the new program.
  host.request_restart(exe->string());
  // Let the page receive its answer first.
  g_timeout_add(
      300,
      +[](gpointer data) -> gboolean {
        static_cast<GtkHost*>(data)->exit(0);
        return G_SOURCE_REMOVE;
      },
      &host);
}

// Copies the release under the lock and then works without it, so a long transfer does not hold up
// other commands.
void run_download(FacilityCall& c, bool then_install) {
  auto rid = rid_of(c.args);
  std::optional<app::Release> release;
  if (rid) {
    std::lock_guard lock(store().mutex);
    if (auto it = store().updates.find(*rid); it != store().updates.end()) release = it->second.release;
  }
  if (!release) return c.reply(std::unexpected("update not found"));
  GtkHost* host = &c.host;
  // The thread outlives this call, so it takes copies of what it needs from `c`; only the host is
  // kept by pointer.
  std::thread([host, settings = settings_for(c.host), release = *release, rid = *rid, window = c.window.label(),
               event = text_of(c.args, "onEvent"), reply = c.reply, then_install] {
    auto file = download(*host, settings, release, window, event);
    if (!file) return reply_on_main(reply, std::unexpected(file.error()));
    post_to_main([host, rid, file = *file, reply, then_install] {
      {
        std::lock_guard lock(store().mutex);
        auto it = store().updates.find(rid);
        // The page may have closed the update during the transfer, and then nobody else would
        // delete the file.
        if (it == store().updates.end()) {
          unlink(file.c_str());
          return reply(std::unexpected("update not found"));
        }
        // A repeated download gets a new temporary name, so the earlier file is removed here.
        if (!it->second.downloaded.empty() && it->second.downloaded != file) unlink(it->second.downloaded.c_str());
        it->second.downloaded = file;
      }
      if (!then_install) return reply(json(nullptr));
      // After a failure the verified file stays recorded, so the page can call install again.
      if (auto ok = install(file); !ok) return reply(std::unexpected(ok.error()));
      reply(json(nullptr));
      restart_after_install(*host);
    });
  }).detach();
}

}  // namespace

void register_updater_facility(FacilityTable& t) {
  t.emplace("plugin:updater|check", [](FacilityCall& c) {
    // The settings are gathered before the thread starts; the thread itself only gets copies.
    std::thread([settings = settings_for(c.host), current = c.host.context().version,
                 target = c.host.context().updater.target, reply = c.reply] {
      reply_on_main(reply, check(settings, current, target));
    }).detach();
  });
  t.emplace("plugin:updater|download", [](FacilityCall& c) { run_download(c, false); });
  t.emplace("plugin:updater|download_and_install", [](FacilityCall& c) { run_download(c, true); });
  t.emplace("plugin:updater|install", [](FacilityCall& c) {
    auto rid = rid_of(c.args);
    std::string file;
    if (rid) {
      std::lock_guard lock(store().mutex);
      if (auto it = store().updates.find(*rid); it != store().updates.end()) file = it->second.downloaded;
    }
    // Covers a missing rid, an unknown one and an update not downloaded yet.
    if (file.empty()) return c.reply(std::unexpected("the update has not been downloaded"));
    if (auto ok = install(file); !ok) return c.reply(std::unexpected(ok.error()));
    c.reply(json(nullptr));
    restart_after_install(c.host);
  });
  // Closing an unknown or already closed rid is no error.
  t.emplace("plugin:resources|close", [](FacilityCall& c) {
    if (auto rid = rid_of(c.args)) {
      std::lock_guard lock(store().mutex);
      if (auto it = store().updates.find(*rid); it != store().updates.end()) {
        // After a successful install the file has been renamed away, and this finds nothing to
        // delete.
        if (!it->second.downloaded.empty()) unlink(it->second.downloaded.c_str());
        store().updates.erase(it);
      }
    }
    c.reply(json(nullptr));
  });
}

}  // namespace dezavu::host
