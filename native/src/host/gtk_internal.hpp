#pragma once
// GTK 3 + WebKitGTK 4.1 implementation of the host interface. Internal to src/host.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "file_drag/backend.hpp"
#include "host/host.hpp"

namespace dezavu::host {

// Our own origin: the page and the bridge live under this scheme and host.
inline constexpr const char* kScheme = "dezavu";
inline constexpr const char* kOrigin = "dezavu://dezavu.localhost";
inline constexpr const char* kIpcPath = "/__dezavu_ipc";

// http and https addresses.
bool is_web_address(std::string_view uri);
// The address for the log: its query and fragment may carry sessions.
std::string loggable_address(std::string_view uri);

// Runs `fn` on the main loop (in posting order, after what is already queued); any thread.
void post_to_main(std::function<void()> fn);

// One worker thread that runs jobs one at a time, in the order they were posted.
class SerialQueue {
 public:
  SerialQueue();
  void post(std::function<void()> job);

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
};

class GtkHost;

class GtkHostWindow final : public Window {
 public:
  GtkHostWindow(GtkHost& host, const app::WindowConfig& config, DownloadHandler downloads);
  ~GtkHostWindow() override;

  const std::string& label() const override { return config_.label; }
  VoidResult show() override;
  VoidResult hide() override;
  VoidResult unminimize() override;
  VoidResult set_focus() override;

  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() const { return view_; }
  const app::WindowConfig& config() const { return config_; }
  GtkHost& host() { return host_; }

  // True when the main frame currently shows one of our own pages.
  bool shows_own_page() const;
  // True for the window's page (the start address), with any fragment: the page routes by fragment.
  bool is_page(std::string_view uri) const;
  // Page-side event subscriptions (plugin:event|listen); cleared when a new page loads.
  std::set<std::string>& subscriptions() { return subscriptions_; }
  // Counts the pages committed in this window, so late answers can tell that their page is gone.
  std::uint64_t page_generation() const { return page_generation_; }
  void deliver(const std::string& event, const nlohmann::ordered_json& payload);

  // Physical pixels, as the page's resize event carries them.
  json inner_size() const;
  bool is_maximized() const;
  bool is_minimized() const;
  bool is_fullscreen() const { return fullscreen_; }
  bool is_visible() const { return gtk_widget_get_visible(window_); }
  bool is_focused() const { return gtk_window_is_active(GTK_WINDOW(window_)); }
  void toggle_maximize();
  VoidResult start_dragging();
  void request_close();
  void load_start_page();

  // Geometry of the normal window, kept while maximised so the window state saves it.
  app::WindowState current_state() const;
  void apply_state(const app::WindowState& saved, std::uint32_t flags);

  // True when the window has a download hook (the page's downloads are reported to it).
  bool reports_downloads() const { return bool(downloads_); }

  // Teardown hooks for facilities that hold per-page resources (WebSocket connections).
  std::function<void()> on_page_reset;

 private:
  void notify_resized();
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_button_release(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion*, gpointer self);
  void begin_move(guint32 time);
  std::optional<GdkWindowEdge> resize_edge(double x, double y) const;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  GtkHost& host_;
  app::WindowConfig config_;
  DownloadHandler downloads_;
  std::string page_url_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::set<std::string> subscriptions_;
  std::uint64_t page_generation_ = 0;
  GdkWindowState window_state_ = GdkWindowState(0);
  bool fullscreen_ = false;
  int normal_x_ = 0, normal_y_ = 0, normal_w_ = 0, normal_h_ = 0;
  bool have_normal_ = false;
  int last_w_ = 0, last_h_ = 0;
  struct Press {
    guint button = 0;
    double x_root = 0, y_root = 0;
    guint32 time = 0;
    bool held = false;  // not released yet
  } last_press_;
  // The page asked to move the window from the held press; the move starts past the drag threshold.
  bool move_armed_ = false;
  struct Pointer {
    double x_root = 0, y_root = 0;
    guint32 time = 0;
  } last_motion_;
  std::optional<GdkWindowEdge> hover_edge_;
  friend class GtkHost;
};

// A facility operation call from a page, already checked against the grants.
struct FacilityCall {
  GtkHost& host;
  GtkHostWindow& window;
  json args;
  std::function<void(app::CommandResult)> reply;  // main thread, once
};
using FacilityFn = std::function<void(FacilityCall&)>;
using FacilityTable = std::map<std::string, FacilityFn, std::less<>>;

void register_window_facility(FacilityTable& table);
void register_event_facility(FacilityTable& table);
void register_notification_facility(FacilityTable& table);
// The application action a notification's click runs (facility_notification.cpp).
void install_notification_actions(GtkHost& host);
void register_websocket_facility(FacilityTable& table);
void register_updater_facility(FacilityTable& table);
void register_download_facility(FacilityTable& table);
// True for a download the download facility started (it then also picks the destination).
bool claim_page_download(WebKitDownload* download);
void log_refused_download(std::string_view uri);
void register_opener_facility(FacilityTable& table);
// The page's safe-link rule: the only addresses the host hands to the desktop's default programs.
bool is_safe_link(std::string_view uri);

// The drag-out backend on this host: drags from our windows and the clipboard (drag_gtk.cpp).
std::shared_ptr<file_drag::DragBackend> make_gtk_drag_backend(GtkHost& host);
void register_window_state_facility(FacilityTable& table);

// StatusNotifierItem tray with a D-Bus menu (gtk_tray.cpp); lives as long as the process.
VoidResult create_status_notifier_tray(GtkHost& host, const TraySpec& spec,
                                       std::function<void(const std::string& id)> on_menu,
                                       std::function<void(const TrayIconEvent&)> on_icon);

class GtkHost final : public Application {
 public:
  GtkHost(Builder::Parts parts, app::AppContext context, Options options);
  ~GtkHost() override;

  int run(int argc, char** argv);
  std::optional<std::string> fatal_error() const { return fatal_; }

  app::AppHandle& handle() override { return handle_; }
  const app::AppContext& context() const override { return context_; }
  StateRegistry& state() override { return state_; }
  Window* window(std::string_view label) override;
  std::expected<Window*, std::string> create_window(const app::WindowConfig& config,
                                                    DownloadHandler downloads) override;
  VoidResult with_web_view(Window& window, std::function<void(NativeWebView)> fn) override;
  VoidResult register_window_state(app::WindowStateFlags flags) override;
  VoidResult create_tray(const TraySpec& spec, std::function<void(Application&, const std::string&)> on_menu,
                         std::function<void(Application&, const TrayIconEvent&)> on_icon) override;
  void emit(const std::string& window, const std::string& event, const json& payload) override;
  // Same, keeping the payload's member order (the application handle's events).
  void emit_ordered(const std::string& window, const std::string& event, const nlohmann::ordered_json& payload);
  void exit(int code) override;

  GtkHostWindow* host_window(std::string_view label);
  const Options& options() const { return options_; }
  GtkApplication* gtk_app() const { return app_; }
  WebKitWebContext* web_context() const { return web_context_; }
  const std::string& ipc_token() const { return ipc_token_; }
  const std::vector<std::string>& command_names() const { return parts_.command_names; }
  bool facility_registered(Facility f) const;

  // Window events from the GTK windows.
  void window_event(GtkHostWindow& window, WindowEvent& event);
  void window_destroyed(GtkHostWindow& window);
  void download_started(WebKitDownload* download);

  // Window-state facility.
  void save_window_state();
  void schedule_window_state_save();
  void restore_window_state(GtkHostWindow& window);
  bool window_state_registered() const { return window_state_flags_ != 0; }

  // Restarts the executable after the event loop ended (self-update).
  void request_restart(std::string executable) { restart_executable_ = std::move(executable); }

 private:
  static void on_startup(GApplication*, gpointer self);
  static int on_command_line(GApplication*, GApplicationCommandLine*, gpointer self);
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static void on_download_failed(WebKitDownload* download, GError*, gpointer);
  static void on_download_finished(WebKitDownload* download, gpointer data);
  struct DownloadContext {
    GtkHost* host;
    std::string label;
    std::string url;
  };

  void setup_web_context();
  void serve_asset(WebKitURISchemeRequest* request);
  void handle_ipc(WebKitURISchemeRequest* request);

  Builder::Parts parts_;
  app::AppContext context_;
  Options options_;
  app::AppHandle handle_;
  StateRegistry state_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  std::string ipc_token_;
  std::map<std::string, std::unique_ptr<GtkHostWindow>, std::less<>> windows_;
  SerialQueue commands_;
  FacilityTable facilities_;
  bool set_up_ = false;
  std::optional<std::string> fatal_;
  int exit_code_ = 0;
  std::uint32_t window_state_flags_ = 0;
  std::map<std::string, app::WindowState> saved_states_;
  guint save_timer_ = 0;
  std::string restart_executable_;
  friend class GtkHostWindow;
};

}  // namespace dezavu::host
