// The GTK application: single instance, the web context with our scheme, the page bridge,
// the command thread, event delivery, window state and WebDriver automation.
//
// Page bridge protocol. A user script injected into the top frame of our own pages only defines
// window.__DEZAVU_IPC__ (see ipc_script.cpp). Every invoke is a POST to dezavu://dezavu.localhost/__dezavu_ipc
// carrying the operation name, a per-run secret token that only the injected script knows, and either a
// JSON body or the raw bytes with the page's own headers; the scheme handler answers 200 with the JSON
// value or 422 with the error text. One transport for both forms keeps replies in one place, and the
// request carries what the check needs: the token, the Origin header and the web view whose main frame
// must show one of our pages. Events go back through evaluate_javascript, only to our pages and only for
// event names the page subscribed to.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <libsoup/soup.h>

#include "host/grants.hpp"
#include "host/gtk_internal.hpp"
#include "host/ipc_script.hpp"
#include "platform/folders.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/json_depth.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

// GtkHost::run registers the application, which builds the web context through the startup signal,
// and then runs the main loop, where the first command line calls the builder's setup and later
// ones go to the single-instance hook. Page requests enter through on_scheme_request and become
// either an embedded asset or a call, and a call runs as a facility on the main thread or as a
// command on the SerialQueue worker. The worker touches no GTK or WebKit object: its results and
// the events return through post_to_main. The window map, the saved window states and the save
// timer are shared between the methods without a lock, so they belong to the main thread.
constexpr guint kStatusOk = 200;
constexpr guint kStatusRejected = 422;

// The source runs once; GLib then removes it and calls delete_posted, which frees the function
// object.
gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// A missing header and a missing header block both read as an empty string, so callers compare
// values without a null check.
std::string header(SoupMessageHeaders* headers, const char* name) {
  const char* v = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return v ? v : "";
}

// Must run on the main thread, once per request. The bytes are copied out of body, so the stream
// does not depend on the string. The response keeps its own references, which is why the local
// ones are dropped at the end.
void finish(WebKitURISchemeRequest* request, guint status, std::string body, const char* content_type) {
  auto* bytes = g_bytes_new(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "Content-Type", content_type);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Invalid UTF-8 in a result is replaced instead of making dump throw, and error text is cleaned
// the same way, so a command that returns odd bytes still gets an answer.
void answer(WebKitURISchemeRequest* request, const app::CommandResult& result) {
  if (result)
    finish(request, kStatusOk, result->dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
  else
    finish(request, kStatusRejected, util::lossy_utf8(result.error()), "text/plain; charset=utf-8");
}

// An absent body gives an empty string. The stream returned by WebKit is owned by the caller and
// is released here.
std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return body;
  char buffer[65536];
  for (;;) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    // Zero is the end of the stream and a negative count is a read error; both end the loop with
    // the bytes read so far.
    if (n <= 0) break;
    body.append(buffer, static_cast<size_t>(n));
  }
  g_object_unref(stream);
  return body;
}

std::filesystem::path user_data_dir() { return g_get_user_data_dir(); }

}  // namespace

// The default priority, rather than the idle one, keeps posted work from waiting behind redraws.
// Sources of equal priority run in the order they were added, which keeps events and replies in
// sequence.
void post_to_main(std::function<void()> fn) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(fn)), delete_posted);
}

SerialQueue::SerialQueue() {
  // Detached: a command body may still block in a probe when the application exits.
  std::thread([this] { run(); }).detach();
}

void SerialQueue::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  // Notified after the lock is released, so the woken worker does not immediately block on the
  // mutex.
  cv_.notify_one();
}

// The loop has no exit and the thread keeps using this object, so a SerialQueue must live until
// the process ends. One slow job delays every job posted after it.
void SerialQueue::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      // The predicate covers both a spurious wake-up and a job posted before the worker began to
      // wait.
      cv_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs outside the lock, so post does not block while a job is busy, and a job may itself
    // post. An exception that leaves a job would end the process, so jobs catch their own.
    job();
  }
}

// Prepares everything that does not need a running application: the emit hook, the call token, the
// facility table and the signal handlers. Several callbacks capture this, so the object must not
// move or be destroyed while the process runs.
GtkHost::GtkHost(Builder::Parts parts, app::AppContext context, Options options)
    : parts_(std::move(parts)), context_(std::move(context)), options_(std::move(options)) {
  handle_ = app::default_app_handle();
  // emit_ordered only posts to the main loop, so a command body may emit from the worker thread.
  handle_.emit = [this](const std::string& window, const std::string& event, const nlohmann::ordered_json& payload) {
    emit_ordered(window, event, payload);
  };
  file_drag::install_drag_backend(make_gtk_drag_backend(*this));
  ipc_token_ = util::random_hex(64);
  register_window_facility(facilities_);
  register_event_facility(facilities_);
  register_window_state_facility(facilities_);
  register_download_facility(facilities_);
  register_opener_facility(facilities_);
  // The facilities above are present in every build of the table; these three exist only when the
  // builder asked for them, and a call to an absent one is answered as not supported.
  for (Facility f : parts_.facilities) {
    if (f == Facility::Notifications) register_notification_facility(facilities_);
    if (f == Facility::WebSocket) register_websocket_facility(facilities_);
    if (f == Facility::Updater) register_updater_facility(facilities_);
  }
  // With this flag a second launch forwards its arguments to the running instance, where they
  // arrive as another command-line signal.
  GApplicationFlags flags = G_APPLICATION_HANDLES_COMMAND_LINE;
  // An automated run, or an application without a single-instance hook, must start its own process
  // instead of handing its arguments to one that is already running.
  if (options_.automation || !parts_.single_instance) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
  app_ = gtk_application_new(context_.identifier.c_str(), flags);
  g_signal_connect(app_, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(app_, "command-line", G_CALLBACK(on_command_line), this);
  if (facility_registered(Facility::Notifications)) install_notification_actions(*this);
}

GtkHost::~GtkHost() = default;  // windows and the application live until the process ends

bool GtkHost::facility_registered(Facility f) const {
  for (Facility g : parts_.facilities)
    if (g == f) return true;
  return false;
}

// Returns 101 when registration or setup fails, with the text kept in fatal_ for run_gtk.
// Otherwise the result is the loop's status if nonzero, else the code given to exit: a status of 0
// after exit(3) returns 3.
int GtkHost::run(int argc, char** argv) {
  // Registering first turns a missing session bus into a start-up error instead of a silent exit.
  g_autoptr(GError) error = nullptr;
  // In the first instance this call also emits startup, so the web context exists before the loop
  // starts and before setup creates windows.
  if (!g_application_register(G_APPLICATION(app_), nullptr, &error)) {
    fatal_ = error ? error->message : "the application cannot be registered";
    return 101;
  }
  int status = g_application_run(G_APPLICATION(app_), argc, argv);
  // A setup failure is recorded inside the loop by on_command_line and takes precedence over a
  // requested restart.
  if (fatal_) return 101;
  if (!restart_executable_.empty()) {
    // Release the single-instance name before the new executable asks for it.
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_)))
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
    // execv discards unflushed stdio buffers, so they are written out first.
    std::fflush(nullptr);
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    // Returns only on failure; the process then ends with its ordinary exit code.
    execv(restart_executable_.c_str(), args.data());
    std::fprintf(stderr, "DE Zavu: restart after update failed: %s\n", std::strerror(errno));
  }
  return status != 0 ? status : exit_code_;
}

void GtkHost::on_startup(GApplication*, gpointer self) { static_cast<GtkHost*>(self)->setup_web_context(); }

int GtkHost::on_command_line(GApplication*, GApplicationCommandLine* cmdline, gpointer self) {
  auto* host = static_cast<GtkHost*>(self);
  // set_up_ separates this process's own first command line from those forwarded by later
  // launches, so setup runs once.
  if (host->set_up_) {
    // A second launch reached the running instance.
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(cmdline, &argc);
    std::vector<std::string> args(argv, argv + argc);
    g_strfreev(argv);
    const gchar* cwd = g_application_command_line_get_cwd(cmdline);
    // Called on the main thread of the running instance with the second launch's arguments and
    // working directory. The return value below becomes the exit status of that second launch.
    if (host->parts_.single_instance) (*host->parts_.single_instance)(*host, args, cwd ? cwd : "");
    return 0;
  }
  host->set_up_ = true;
  if (host->parts_.setup) {
    if (auto r = host->parts_.setup(*host); !r) {
      // fatal_ is what makes run report the failure; the returned 1 alone would not carry the
      // text.
      host->fatal_ = r.error();
      g_application_quit(G_APPLICATION(host->app_));
      return 1;
    }
  }
  return 0;
}

// Runs once, from startup. The context must be complete before create_window, which refuses to
// work without it, since the scheme has to be registered before a page loads from it.
void GtkHost::setup_web_context() {
  std::string id = context_.identifier;
  std::string data_dir = (user_data_dir() / id).string();
  std::string cache_dir = (std::filesystem::path(g_get_user_cache_dir()) / id / "webkit").string();
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache_dir.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager.
  g_object_unref(data);

  webkit_web_context_register_uri_scheme(web_context_, kScheme, on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  // Secure: media capture, notifications and storage need a secure context.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  if (facility_registered(Facility::Notifications)) {
    // Our origin is listed as already allowed, so the page sees notification permission as granted
    // without asking.
    WebKitSecurityOrigin* own = webkit_security_origin_new_for_uri((std::string(kOrigin) + "/").c_str());
    GList* allowed = g_list_append(nullptr, own);
    webkit_web_context_initialize_notification_permissions(web_context_, allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(own);
  }

  g_signal_connect(web_context_, "download-started", G_CALLBACK(on_download_started), this);

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
}

void GtkHost::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  static_cast<GtkHost*>(self)->download_started(download);
}

// Names this application in the session, then lets the session ask for a view through
// create-web-view.
void GtkHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* host = static_cast<GtkHost*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host->context_.product_name.c_str());
  webkit_application_info_set_version(info, host->context_.package.version.major, host->context_.package.version.minor,
                                      host->context_.package.version.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), self);
}

// Hands the existing main window's view to the driver instead of opening another one; null when
// that window does not exist.
WebKitWebView* GtkHost::on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
  auto* host = static_cast<GtkHost*>(self);
  GtkHostWindow* main = host->host_window("main");
  return main ? main->web_view() : nullptr;
}

void GtkHost::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* host = static_cast<GtkHost*>(self);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Only the exact path is the bridge; a longer path that begins with it is looked up as an asset.
  if (path && std::strcmp(path, kIpcPath) == 0)
    host->handle_ipc(request);
  else
    host->serve_asset(request);
}

// The origin is tested on the full address, while the lookup uses the unescaped path. Every
// outcome finishes the request before returning.
void GtkHost::serve_asset(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::string path = raw_path && *raw_path ? raw_path : "/";
  // The trailing slash is part of the comparison, so a host that merely begins with ours, such as
  // dezavu.localhostx, gets 404.
  if (!util::istarts_with_ascii(uri ? uri : "", std::string(kOrigin) + "/")) {
    finish(request, 404, "not found", "text/plain; charset=utf-8");
    return;
  }
  g_autofree char* decoded = g_uri_unescape_string(path.c_str(), nullptr);
  // Unescaping yields null for a malformed escape; the path is then looked up as it came.
  if (decoded) path = decoded;
  if (path == "/") path = "/index-desktop.html";
  auto asset = context_.assets ? app::lookup_asset(*context_.assets, path) : std::nullopt;
  if (!asset) {
    finish(request, 404, "not found", "text/plain; charset=utf-8");
    return;
  }
  finish(request, kStatusOk, std::move(asset->content), std::string(asset->mime_type).c_str());
}

// Identifies the caller, parses the body and routes the call by its name. Each path must end in
// exactly one reply, because reply also drops the reference taken here. Runs on the main thread;
// only the command body moves to the worker.
void GtkHost::handle_ipc(WebKitURISchemeRequest* request) {
  // The answer may come long after this handler returns, so the request must be kept alive until
  // reply releases it.
  g_object_ref(request);
  auto reply = [request](const app::CommandResult& result) {
    answer(request, result);
    g_object_unref(request);
  };

  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  std::string name;
  // The name travels percent-encoded. A malformed escape leaves name empty, which is rejected
  // below.
  g_autofree char* decoded = g_uri_unescape_string(header(headers, "x-dezavu-ipc-name").c_str(), nullptr);
  if (decoded) name = decoded;
  GtkHostWindow* window = nullptr;
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // The window is found through the view that made the request and not through anything the page
  // states. An unknown view leaves it null, which makes own_page false.
  for (auto& [label, w] : windows_)
    if (w->web_view() == view) window = w.get();

  // Our page: the caller knows this run's token (only the script injected into our top frame has it),
  // the request comes from our origin, and the window's main frame shows our page.
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  std::string origin = header(headers, "Origin");
  // The null check on window must come before shows_own_page. A missing Origin header is accepted,
  // but a present one must equal ours exactly.
  bool own_page = method && std::strcmp(method, "POST") == 0 && window && window->shows_own_page() &&
                  (origin.empty() || origin == kOrigin) &&
                  util::constant_time_equals(header(headers, "x-dezavu-ipc-token"), ipc_token_);
  app::CallOrigin caller{own_page, window ? window->label() : std::string()};
  if (name.empty()) return reply(std::unexpected("IPC call without an operation name"));

  const bool raw = header(headers, "x-dezavu-ipc-kind") == "raw";
  std::string body = read_body(request);
  // A JSON call without a body gets an empty object, so handlers see an object and not null.
  json payload = json::object();
  if (!raw && !body.empty()) {
    // Nesting is measured on the text, before a value is built from it.
    if (util::json_nesting_exceeds(body))
      return reply(
          std::unexpected(util::fill("invalid JSON arguments for {}: {}", {name, util::json_too_deep_text()})));
    // With exceptions off, a syntax error yields a discarded value, which is tested next.
    payload = json::parse(body, nullptr, false);
    if (payload.is_discarded()) return reply(std::unexpected(util::fill("invalid JSON arguments for {}", {name})));
  }

  if (name.starts_with("plugin:")) {
    // Checked before the table lookup, so an operation that is not granted is refused the same way
    // whether or not it exists. Passing also means that window is not null, which the dereference
    // below relies on.
    if (auto allowed = app::check_call(context_.grants, name, caller); !allowed)
      return reply(std::unexpected(allowed.error()));
    auto it = facilities_.find(name);
    if (it == facilities_.end())
      return reply(std::unexpected(util::fill("{} is not supported by this desktop host", {name})));
    // A facility answers once; an argument of an unexpected shape must not take the host down.
    auto answered = std::make_shared<bool>(false);
    auto once = [reply, answered](const app::CommandResult& r) {
      if (*answered) return;
      *answered = true;
      reply(r);
    };
    FacilityCall call{*this, *window, std::move(payload), once};
    try {
      // Runs on the main thread. The call object is local to this function, so a facility that
      // answers later must keep its own copy of reply.
      it->second(call);
    } catch (const std::exception& e) {
      once(std::unexpected(util::fill("{} failed: {}", {name, e.what()})));
    }
    return;
  }

  if (!own_page || caller.window_label != "main")
    return reply(std::unexpected(util::fill("command {} not allowed from this page", {name})));

  app::Request req;
  req.name = name;
  req.raw = raw;
  req.window = caller.window_label;
  // A raw call passes its bytes and chosen headers on; a JSON call passes only the parsed payload.
  if (raw) {
    req.body = std::move(body);
    // Only the headers the page itself set travel to the command.
    std::string listed = header(headers, "x-dezavu-ipc-headers");
    // For "Content-Type, X-Foo" (19 characters) the first comma is at 12, giving "content-type"
    // and start 13. No further comma is found, so the second key runs to 19, becomes "x-foo", and
    // start 20 ends the loop. Empty items, as after a trailing comma, are skipped.
    for (size_t start = 0; start <= listed.size();) {
      size_t comma = listed.find(',', start);
      if (comma == std::string::npos) comma = listed.size();
      std::string key = util::ascii_lower(util::trim_ws(std::string_view(listed).substr(start, comma - start)));
      start = comma + 1;
      // The bridge's own headers, the token among them, stay out of the command's view even if the
      // page lists them.
      if (key.empty() || key.starts_with("x-dezavu-ipc")) continue;
      if (const char* v = soup_message_headers_get_one(headers, key.c_str())) req.headers[key] = v;
    }
  } else {
    req.payload = std::move(payload);
  }
  // Commands run one at a time in the order the page's calls arrived. The request is moved into
  // the job, since this function returns before the job runs.
  commands_.post([this, req = std::move(req), reply]() {
    std::optional<app::CommandResult> result;
    try {
      // No dispatcher and a dispatcher that returns nothing both mean an unknown name, answered
      // with the command-not-found text.
      result = parts_.dispatcher ? parts_.dispatcher(req, handle_) : std::nullopt;
    } catch (const std::exception& e) {
      result = app::CommandResult(std::unexpected(util::fill("command {} failed: {}", {req.name, e.what()})));
    }
    app::CommandResult r =
        result ? std::move(*result) : app::CommandResult(std::unexpected(app::command_not_found_text(req.name)));
    // The reply finishes and releases a WebKit object, which must happen on the main thread.
    post_to_main([reply, r = std::move(r)] { reply(r); });
  });
}

Window* GtkHost::window(std::string_view label) { return host_window(label); }

GtkHostWindow* GtkHost::host_window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Fails for a label already in use and before startup has built the context. The returned pointer
// is owned by the window map and stays valid until the window's record is erased after its
// destruction.
std::expected<Window*, std::string> GtkHost::create_window(const app::WindowConfig& config, DownloadHandler downloads) {
  if (windows_.contains(config.label))
    return std::unexpected(util::fill("a window labelled {} already exists", {config.label}));
  if (!web_context_) return std::unexpected("the web context is not ready");
  auto window = std::make_unique<GtkHostWindow>(*this, config, std::move(downloads));
  GtkHostWindow* raw = window.get();
  // The record must exist before the page loads, because handle_ipc finds the calling window in
  // this map and events find theirs by label.
  windows_.emplace(config.label, std::move(window));
  gtk_application_add_window(app_, raw->gtk_window());
  // Saved geometry is applied before the first load, so the page starts at its final size.
  restore_window_state(*raw);
  raw->load_start_page();
  return raw;
}

// Looks the window up again by label to reach the GTK type, then calls fn before returning.
VoidResult GtkHost::with_web_view(Window& window, std::function<void(NativeWebView)> fn) {
  auto* w = host_window(window.label());
  if (!w || !w->web_view()) return std::unexpected("the window has no web view");
  fn(NativeWebView{w->web_view()});
  return {};
}

void GtkHost::emit(const std::string& window, const std::string& event, const json& payload) {
  emit_ordered(window, event, payload);
}

// Callable from any thread, since only copies of the arguments cross over. The window is looked up
// when the event is delivered, so an event for a window closed in the meantime is dropped.
void GtkHost::emit_ordered(const std::string& window, const std::string& event, const nlohmann::ordered_json& payload) {
  post_to_main([this, window, event, payload] {
    if (GtkHostWindow* w = host_window(window)) w->deliver(event, payload);
  });
}

// The state is saved while the windows still exist; quitting then ends the loop, and run returns
// the code.
void GtkHost::exit(int code) {
  exit_code_ = code;
  save_window_state();
  g_application_quit(G_APPLICATION(app_));
}

// The application's handler comes last and receives the event by mutable reference. The state is
// saved at a close request because the geometry can no longer be read once the window is
// destroyed.
void GtkHost::window_event(GtkHostWindow& window, WindowEvent& event) {
  if (event.kind == WindowEventKind::CloseRequested) save_window_state();
  if (event.kind == WindowEventKind::Resized || event.kind == WindowEventKind::Moved) schedule_window_state_save();
  if (parts_.window_event) parts_.window_event(window, event);
}

void GtkHost::window_destroyed(GtkHostWindow& window) {
  // The GtkApplication ends the loop when its last window is gone; the exit code stays 0.
  // The record goes once the destroy handlers have returned.
  const std::string& label = window.label();
  // The capture copies the string although label is a reference, so the key outlives the window
  // object that erase destroys.
  post_to_main([this, label] { windows_.erase(label); });
}

// Decides on the main thread whether a new download may proceed: the download facility must have
// started it, its view must belong to a window with a download hook, and that hook must agree.
void GtkHost::download_started(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkHostWindow* window = nullptr;
  for (auto& [label, w] : windows_)
    if (w->web_view() == view) window = w.get();
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  DownloadEvent started{DownloadEvent::Kind::Requested, uri ? uri : "", std::nullopt, false};
  // Only the page's downloads are saved: a frame's attachment or the context menu's download is not one.
  if (!claim_page_download(download) || !window || !window->downloads_) {
    log_refused_download(started.url);
    webkit_download_cancel(download);
    return;
  }
  // The hook's refusal cancels the download before the finish handlers are connected, so no
  // Finished event follows.
  if (!window->downloads_(*window, started)) {
    webkit_download_cancel(download);
    return;
  }
  // The label is kept instead of the window pointer because the window may be closed before the
  // download ends.
  std::string label = window->label();
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
  auto* ctx = new DownloadContext{this, label, started.url};
  // The context is freed with the signal connection, so on_download_finished must not delete it.
  g_signal_connect_data(
      download, "finished", G_CALLBACK(on_download_finished), ctx,
      [](gpointer data, GClosure*) { delete static_cast<DownloadContext*>(data); }, GConnectFlags(0));
}

// WebKit emits finished after failed as well. This mark on the download lets the finish handler
// tell the two outcomes apart.
void GtkHost::on_download_failed(WebKitDownload* d, GError*, gpointer) {
  g_object_set_data(G_OBJECT(d), "dezavu-failed", GINT_TO_POINTER(1));
}

void GtkHost::on_download_finished(WebKitDownload* d, gpointer data) {
  auto* c = static_cast<DownloadContext*>(data);
  GtkHostWindow* w = c->host->host_window(c->label);
  if (!w || !w->downloads_) return;
  DownloadEvent finished{DownloadEvent::Kind::Finished, c->url, std::nullopt,
                         g_object_get_data(G_OBJECT(d), "dezavu-failed") == nullptr};
  if (const char* dest = webkit_download_get_destination(d)) {
    // The destination is normally a file URI. When it does not convert, a nonempty value is passed
    // on as text.
    if (gchar* file = g_filename_from_uri(dest, nullptr, nullptr)) {
      finished.path = util::display_path(std::filesystem::path(file));
      g_free(file);
    } else if (*dest) {
      finished.path = util::lossy_utf8(dest);
    }
  }
  w->downloads_(*w, finished);
}

// --- window state -------------------------------------------------------------------------------

namespace {

// Empty when the configuration folder cannot be resolved; callers then skip reading or writing.
std::optional<std::filesystem::path> window_state_path(app::AppHandle& handle) {
  auto dir = handle.app_config_dir();
  if (!dir) return std::nullopt;
  return *dir / app::kWindowStateFile;
}

}  // namespace

// Must be called before create_window for saved geometry to be restored. Nonzero flags are what
// mark the feature as registered, so they are set only once the path is known. A missing or
// unreadable file leaves the saved states empty.
VoidResult GtkHost::register_window_state(app::WindowStateFlags flags) {
  auto path = window_state_path(handle_);
  if (!path) return std::unexpected("the application configuration folder cannot be resolved");
  window_state_flags_ = flags;
  if (auto text = util::read_file(*path)) saved_states_ = app::parse_window_states(*text);
  return {};
}

void GtkHost::restore_window_state(GtkHostWindow& window) {
  if (!window_state_registered()) return;
  auto it = saved_states_.find(window.label());
  // A window without a saved entry keeps its configured geometry.
  if (it != saved_states_.end()) window.apply_state(it->second, window_state_flags_);
}

void GtkHost::save_window_state() {
  if (!window_state_registered()) return;
  // This save covers whatever the pending timer would have written, so the timer is cancelled.
  if (save_timer_) {
    g_source_remove(save_timer_);
    save_timer_ = 0;
  }
  // Only open windows are refreshed; entries of windows already closed stay in the map and are
  // written again.
  for (auto& [label, w] : windows_) saved_states_[label] = w->current_state();
  auto path = window_state_path(handle_);
  if (!path) return;
  // Saving is best effort: a failure is not reported. The folder and file are made accessible to
  // the user alone, and the atomic write avoids leaving a half-written file.
  if (util::create_dirs(path->parent_path(), 0700))
    (void)util::write_file_atomic(*path, app::serialize_window_states(saved_states_, window_state_flags_), 0600);
}

// A pending timer is left running, not restarted. Moves at 0, 300 and 900 ms therefore cause one
// write at about 1000 ms, with the geometry as it is then; a long drag is saved about once a
// second.
void GtkHost::schedule_window_state_save() {
  if (!window_state_registered() || save_timer_) return;
  save_timer_ = g_timeout_add(
      1000,
      +[](gpointer self) -> gboolean {
        auto* host = static_cast<GtkHost*>(self);
        // Cleared first, because save_window_state would otherwise remove the very source that is
        // being dispatched.
        host->save_timer_ = 0;
        host->save_window_state();
        return G_SOURCE_REMOVE;
      },
      this);
}

// --- builder ------------------------------------------------------------------------------------

std::expected<int, std::string> run_gtk(Builder::Parts parts, app::AppContext context, const Options& options) {
  std::vector<char*> argv;
  // The pointers refer to the strings in options, which must outlive the run.
  for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  // An argument vector needs a program name, also for the execv after an update.
  if (argv.empty()) argv.push_back(const_cast<char*>("dezavu"));
  argv.push_back(nullptr);
  // The host object lives until the process ends: threads and GTK callbacks may still reach it.
  auto* host = new GtkHost(std::move(parts), std::move(context), options);
  // The count leaves out the closing null: two arguments make a vector of three and an argc of 2.
  int code = host->run(static_cast<int>(argv.size() - 1), argv.data());
  // A recorded start-up error replaces the numeric code, so the caller gets its text.
  if (auto fatal = host->fatal_error()) return std::unexpected(*fatal);
  return code;
}

}  // namespace dezavu::host
