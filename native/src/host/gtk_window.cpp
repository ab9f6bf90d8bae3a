// One top-level window with its web view, built from a window record.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/gl_renderer.hpp"
#include "host/gtk_internal.hpp"
#include "host/ipc_script.hpp"
#include "host/texts.hpp"
#include "util/text.hpp"

namespace dezavu::host {

bool is_web_address(std::string_view uri) {
  return util::istarts_with_ascii(uri, "https://") || util::istarts_with_ascii(uri, "http://");
}

std::string loggable_address(std::string_view uri) {
  const size_t cut = uri.find_first_of("?#");
  return cut == std::string_view::npos ? std::string(uri) : std::string(uri.substr(0, cut)) + "?…";
}

namespace {

GdkPixbuf* pixbuf_from_rgba(const app::RgbaIcon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < size_t(icon.width) * icon.height * 4) return nullptr;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width), int(icon.height),
                                                int(icon.width) * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

void install_frameless_style() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(
      css, "window.dezavu-frameless.solid-csd decoration { margin: 0; padding: 0; border: none; box-shadow: none; }",
      -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

// Addresses only frames inside the page load; the main frame's response for them is refused like any other.
bool is_frame_address(std::string_view uri) {
  for (std::string_view scheme : {"data:", "blob:", "about:srcdoc"})
    if (util::istarts_with_ascii(uri, scheme)) return true;
  return false;
}

constexpr const char* kUserLinkKey = "dezavu-user-link";

// A response the web view would save rather than show: an attachment, or a type it cannot show.
bool is_download(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition && util::istarts_with_ascii(util::trim_ws(disposition), "attachment");
}

// Our page loads, with its fragment routes and reloads. A web, data or blob address may be for a frame inside the
// page, so it waits for its response, where the main frame's is refused (below). Every other address is refused
// here: no frame of ours loads one, and in the main frame it would replace the page without a response to refuse.
// What the user clicked on our page goes to the desktop when it passes the safe-link rule.
gboolean decide_navigation(GtkHostWindow& w, WebKitWebView* view, WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri || w.is_page(uri) || is_frame_address(uri)) return FALSE;
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                       webkit_navigation_action_is_user_gesture(action) && w.shows_own_page();
  if (is_web_address(uri)) {
    if (clicked) g_object_set_data_full(G_OBJECT(view), kUserLinkKey, g_strdup(uri), g_free);
    return FALSE;
  }
  if (clicked && is_safe_link(uri))
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  else
    std::fprintf(stderr, "DE Zavu: navigation refused: %s\n", loggable_address(uri).c_str());
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Keeps the main frame on our page: its response from anywhere else is refused, so a script's
// `location.href = 'http://…'` leaves our page in place, and so is an attachment (the page downloads through the
// download facility). When the refused address is what the user clicked on our page, it goes to the desktop's
// browser (as links opened in a new window do). Frames inside the page navigate freely.
// The refusal waits for the response because a navigation action does not tell which frame it is for; by
// then WebKit has started the navigation and stopped the page's loads in flight (a lazily loaded module
// among them makes the page reload itself).
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return decide_navigation(*w, view, decision);
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  WebKitURIRequest* request = webkit_response_policy_decision_get_request(response_decision);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri && w->is_page(uri)) return FALSE;
  const auto* clicked = static_cast<const char*>(g_object_get_data(G_OBJECT(view), kUserLinkKey));
  if (uri && clicked && std::strcmp(uri, clicked) == 0 && w->shows_own_page())
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  else if (uri && is_download(response_decision))
    log_refused_download(uri);
  g_object_set_data(G_OBJECT(view), kUserLinkKey, nullptr);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// bench/startup: the page marks the moments its screens are first on screen (`dezavu-…-visible`: the profile
// screen, the chat list's stored and fresh rows); this reports each mark on standard output, where the web view
// writes console messages in this mode.
void add_bench_screen_report(WebKitSettings* settings, WebKitUserContentManager* content) {
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  static constexpr const char* kReport =
      "new PerformanceObserver((list) => { for (const e of list.getEntries()) if (/^dezavu-.+-visible$/.test(e.name)) "
      "{ console.log('dezavu-bench ' + e.name.slice(7)); "
      "console.log('dezavu-bench timings ' + JSON.stringify({ origin: performance.timeOrigin, entries: "
      "performance.getEntries().map((x) => [x.entryType, x.name, x.startTime, x.responseEnd || 0, "
      "x.domContentLoadedEventEnd || 0, x.loadEventEnd || 0]) })); } }).observe({ entryTypes: ['mark'] });";
  WebKitUserScript* script = webkit_user_script_new(kReport, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

GtkHostWindow::GtkHostWindow(GtkHost& host, const app::WindowConfig& config, DownloadHandler downloads)
    : host_(host), config_(config), downloads_(std::move(downloads)), page_url_(config.url) {
  if (page_url_.find("://") == std::string::npos)
    page_url_ = std::string(kOrigin) + "/" + (page_url_.starts_with("/") ? page_url_.substr(1) : page_url_);
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = GTK_WINDOW(window_);
  gtk_window_set_title(win, config.title.c_str());
  gtk_window_set_default_size(win, int(config.width), int(config.height));
  gtk_window_set_resizable(win, config.resizable);
  if (config.min_width || config.min_height) {
    GdkGeometry geometry{};
    geometry.min_width = int(config.min_width.value_or(0));
    geometry.min_height = int(config.min_height.value_or(0));
    gtk_window_set_geometry_hints(win, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (config.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  if (!config.decorations) {
    // An empty, hidden title bar: no native title bar or buttons, but GTK still draws the frame's
    // shadow and resize edges.
    gtk_window_set_titlebar(win, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
    // Without a compositor there is no shadow to draw: GTK then frames the window with a solid border in the
    // GTK theme's colours (a light frame around a dark page). The page is the whole window instead.
    gtk_style_context_add_class(gtk_widget_get_style_context(window_), "dezavu-frameless");
    install_frameless_style();
  }
  if (config.always_on_top) gtk_window_set_keep_above(win, TRUE);
  if (config.skip_taskbar) gtk_window_set_skip_taskbar_hint(win, TRUE);
  if (host.context().default_window_icon) {
    if (GdkPixbuf* icon = pixbuf_from_rgba(*host.context().default_window_icon)) {
      gtk_window_set_icon(win, icon);
      g_object_unref(icon);
    }
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  if (host.options().automation) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  // Compositing through a software rasteriser costs start-up time and memory and gains no drawing speed.
  if (gl_is_software_only())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string own_pages = std::string(kOrigin) + "/*";
  const gchar* allow[] = {own_pages.c_str(), nullptr};
  // Commands run only for the main window's page; elsewhere every call goes to the shell, which refuses it.
  static const std::vector<std::string> kNoNames;
  std::string script =
      ipc_script(host.ipc_token(), config.label, kOrigin, config.label == "main" ? host.command_names() : kNoNames);
  WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);
  if (std::getenv("DEZAVU_BENCH_FIRST_FRAME")) add_bench_screen_report(settings, content);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", host.web_context(), "settings", settings,
                                       "user-content-manager", content, "is-controlled-by-automation",
                                       gboolean(host.options().automation), nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
}

GtkHostWindow::~GtkHostWindow() = default;

void GtkHostWindow::load_start_page() { webkit_web_view_load_uri(view_, page_url_.c_str()); }

bool GtkHostWindow::is_page(std::string_view uri) const { return uri.substr(0, uri.find('#')) == page_url_; }

VoidResult GtkHostWindow::show() {
  gtk_widget_show(window_);
  return {};
}

VoidResult GtkHostWindow::hide() {
  host_.save_window_state();
  gtk_widget_hide(window_);
  return {};
}

VoidResult GtkHostWindow::unminimize() {
  gtk_window_deiconify(GTK_WINDOW(window_));
  return {};
}

VoidResult GtkHostWindow::set_focus() {
  gtk_window_present_with_time(GTK_WINDOW(window_), GDK_CURRENT_TIME);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  return {};
}

bool GtkHostWindow::shows_own_page() const {
  const char* uri = webkit_web_view_get_uri(view_);
  std::string prefix = std::string(kOrigin) + "/";
  return uri && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

void GtkHostWindow::deliver(const std::string& event, const nlohmann::ordered_json& payload) {
  if (!shows_own_page() || !subscriptions_.contains(event)) return;
  // The page re-checks its origin: the main frame may have moved on since the check above.
  std::string script = "if(window.location.origin===" + json(kOrigin).dump() +
                       "&&window.__DEZAVU_IPC_DELIVER__)window.__DEZAVU_IPC_DELIVER__(" +
                       json(event).dump(-1, ' ', false, json::error_handler_t::replace) + "," +
                       payload.dump(-1, ' ', false, json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

json GtkHostWindow::inner_size() const {
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  int scale = gtk_widget_get_scale_factor(window_);
  return json{{"width", width * scale}, {"height", height * scale}};
}

void GtkHostWindow::notify_resized() {
  deliver(std::string(texts::kResizedEvent), inner_size());
  WindowEvent resized{WindowEventKind::Resized};
  host_.window_event(*this, resized);
}

bool GtkHostWindow::is_maximized() const { return window_state_ & GDK_WINDOW_STATE_MAXIMIZED; }
bool GtkHostWindow::is_minimized() const { return window_state_ & GDK_WINDOW_STATE_ICONIFIED; }

void GtkHostWindow::toggle_maximize() {
  if (is_maximized())
    gtk_window_unmaximize(GTK_WINDOW(window_));
  else
    gtk_window_maximize(GTK_WINDOW(window_));
}

VoidResult GtkHostWindow::start_dragging() {
  if (!last_press_.button) {
    // No press seen by the view: move from where the pointer is now.
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    int px = 0, py = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &px, &py);
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, px, py, GDK_CURRENT_TIME);
    return {};
  }
  // The page asks right after its mousedown. Handing the pointer to the window manager at once would swallow
  // the second click of a double click (the page's maximise toggle), so the move waits until the held button
  // has travelled past the drag threshold, as a native title bar does. A press already released was a click.
  if (!last_press_.held) return {};
  move_armed_ = true;
  if (last_motion_.time >= last_press_.time &&
      gtk_drag_check_threshold(GTK_WIDGET(view_), int(last_press_.x_root), int(last_press_.y_root),
                               int(last_motion_.x_root), int(last_motion_.y_root)))
    begin_move(last_motion_.time);
  return {};
}

void GtkHostWindow::begin_move(guint32 time) {
  move_armed_ = false;
  gtk_window_begin_move_drag(GTK_WINDOW(window_), int(last_press_.button), int(last_press_.x_root),
                             int(last_press_.y_root), time);
}

void GtkHostWindow::request_close() { gtk_window_close(GTK_WINDOW(window_)); }

app::WindowState GtkHostWindow::current_state() const {
  app::WindowState s;
  if (have_normal_) {
    s.width = normal_w_;
    s.height = normal_h_;
    s.x = normal_x_;
    s.y = normal_y_;
    s.has_size = s.has_position = true;
  }
  s.maximized = is_maximized();
  s.fullscreen = fullscreen_;
  s.visible = gtk_widget_get_visible(window_);
  s.decorated = config_.decorations;
  return s;
}

void GtkHostWindow::apply_state(const app::WindowState& saved, std::uint32_t flags) {
  std::vector<app::Rect> monitors;
  GdkDisplay* display = gtk_widget_get_display(window_);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle r;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
    monitors.push_back({r.x, r.y, r.width, r.height});
  }
  // Decorations are fixed by the window record (no operation changes them), so they are not re-applied.
  app::RestorePlan plan = app::plan_restore(saved, flags & ~app::kStateVisible, int(config_.min_width.value_or(0)),
                                            int(config_.min_height.value_or(0)), monitors);
  GtkWindow* win = GTK_WINDOW(window_);
  if (plan.size) gtk_window_resize(win, plan.size->first, plan.size->second);
  if (plan.position) {
    gtk_window_set_position(win, GTK_WIN_POS_NONE);
    gtk_window_move(win, plan.position->first, plan.position->second);
    normal_x_ = plan.position->first;
    normal_y_ = plan.position->second;
  }
  if (plan.size) {
    normal_w_ = plan.size->first;
    normal_h_ = plan.size->second;
    have_normal_ = plan.position.has_value();
  }
  if (plan.maximized) gtk_window_maximize(win);
  if (plan.fullscreen) gtk_window_fullscreen(win);
}

gboolean GtkHostWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  WindowEvent event{WindowEventKind::CloseRequested};
  w->host_.window_event(*w, event);
  return event.prevent_close ? TRUE : FALSE;
}

gboolean GtkHostWindow::on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  int width = 0, height = 0, x = 0, y = 0;
  gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  if (!w->is_maximized() && !w->fullscreen_) {
    w->normal_w_ = width;
    w->normal_h_ = height;
    w->normal_x_ = x;
    w->normal_y_ = y;
    w->have_normal_ = true;
  }
  WindowEvent moved{WindowEventKind::Moved};
  w->host_.window_event(*w, moved);
  if (width != w->last_w_ || height != w->last_h_) {
    w->last_w_ = width;
    w->last_h_ = height;
    w->notify_resized();
  }
  return FALSE;
}

gboolean GtkHostWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  w->window_state_ = event->new_window_state;
  w->fullscreen_ = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  // The page re-reads isMaximized on every resize notice; send one even when the size did not change.
  if (event->changed_mask & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) w->notify_resized();
  return FALSE;
}

gboolean GtkHostWindow::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    if (auto edge = w->resize_edge(event->x, event->y)) {
      gtk_window_begin_resize_drag(w->gtk_window(), *edge, int(event->button), int(event->x_root), int(event->y_root),
                                   event->time);
      return TRUE;  // the press belongs to the edge, not to the page
    }
  }
  if (event->type == GDK_BUTTON_PRESS) {
    w->last_press_ = {event->button, event->x_root, event->y_root, event->time, true};
    w->move_armed_ = false;
    w->last_motion_ = {};
  }
  return FALSE;
}

// Without a compositor the frameless window has no frame (see the constructor), so its resize edges are the
// page's outermost pixels, as wide as the frame GTK would draw there.
std::optional<GdkWindowEdge> GtkHostWindow::resize_edge(double x, double y) const {
  constexpr double kZone = 5;
  if (config_.decorations || !config_.resizable || is_maximized() || fullscreen_ ||
      gdk_screen_is_composited(gtk_widget_get_screen(window_)))
    return std::nullopt;
  double width = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
  double height = gtk_widget_get_allocated_height(GTK_WIDGET(view_));
  bool left = x < kZone, right = x >= width - kZone, top = y < kZone, bottom = y >= height - kZone;
  if (top) return left ? GDK_WINDOW_EDGE_NORTH_WEST : right ? GDK_WINDOW_EDGE_NORTH_EAST : GDK_WINDOW_EDGE_NORTH;
  if (bottom) return left ? GDK_WINDOW_EDGE_SOUTH_WEST : right ? GDK_WINDOW_EDGE_SOUTH_EAST : GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

gboolean GtkHostWindow::on_button_release(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  if (event->button == w->last_press_.button) {
    w->last_press_.held = false;
    w->move_armed_ = false;
  }
  return FALSE;
}

gboolean GtkHostWindow::on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  if (!w->last_press_.held) {
    // The resize cursor over the edges; away from them the page's own cursor comes back with its next change.
    auto edge = w->resize_edge(event->x, event->y);
    if (edge != w->hover_edge_) {
      w->hover_edge_ = edge;
      static constexpr const char* kCursors[] = {"nw-resize", "n-resize",  "ne-resize", "w-resize",
                                                 "e-resize",  "sw-resize", "s-resize",  "se-resize"};
      GdkCursor* cursor =
          edge ? gdk_cursor_new_from_name(gtk_widget_get_display(widget), kCursors[int(*edge)]) : nullptr;
      gdk_window_set_cursor(gtk_widget_get_window(widget), cursor);
      if (cursor) g_object_unref(cursor);
    }
    return FALSE;
  }
  w->last_motion_ = {event->x_root, event->y_root, event->time};
  if (w->move_armed_ && gtk_drag_check_threshold(widget, int(w->last_press_.x_root), int(w->last_press_.y_root),
                                                 int(event->x_root), int(event->y_root)))
    w->begin_move(event->time);
  return FALSE;
}

// bench/startup: with DEZAVU_BENCH_FIRST_FRAME set, the first frame painted after the start page finished
// loading is reported on standard error.
static void report_first_frame(GtkWidget* window) {
  static bool reported = false;
  if (reported || !std::getenv("DEZAVU_BENCH_FIRST_FRAME")) return;
  reported = true;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  if (!clock) return;
  g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer) {
                     static bool once = false;
                     if (once) return;
                     once = true;
                     std::fprintf(stderr, "dezavu-bench first-frame\n");
                     std::fflush(stderr);
                     (void)c;
                   }),
                   nullptr);
  gtk_widget_queue_draw(window);
}

void GtkHostWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent load_event, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  if (load_event == WEBKIT_LOAD_FINISHED) report_first_frame(w->window_);
  if (load_event != WEBKIT_LOAD_COMMITTED) return;
  ++w->page_generation_;
  w->subscriptions_.clear();
  if (w->on_page_reset) w->on_page_reset();
}

GtkWidget* GtkHostWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  // No second web view: a link our page opens in a new window goes to the desktop's browser or mail client.
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri && w->shows_own_page() && is_safe_link(uri)) g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  return nullptr;
}

void GtkHostWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  w->host_.window_destroyed(*w);
}

}  // namespace dezavu::host
