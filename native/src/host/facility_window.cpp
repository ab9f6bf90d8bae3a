// Page facilities on the calling window: window operations, events and window-state persistence.
#include <regex>

#include "host/gtk_internal.hpp"
#include "host/window_state.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

using Result = app::CommandResult;

// The window an operation acts on: the `label` argument when given, else the calling window.
GtkHostWindow* target(FacilityCall& c) {
  // A label that is missing or not a string falls back to the calling window. One that names no
  // window does not: the lookup's result goes back as it is, so callers must be ready for null.
  if (auto it = c.args.find("label"); c.args.is_object() && it != c.args.end() && it->is_string())
    return c.host.host_window(it->get<std::string>());
  return &c.window;
}

// Registers one window operation under a key built from op, so "title" becomes
// "plugin:window|title". fn runs before the handler returns and its Result is the reply, which
// gives each path exactly one answer. The lambda keeps op as a bare pointer, so op must outlive
// the table; string literals do.
void on_window(FacilityTable& t, const char* op, const std::function<Result(GtkHostWindow&, const json&)>& fn) {
  t.emplace(std::string("plugin:window|") + op, [fn, op](FacilityCall& c) {
    GtkHostWindow* w = target(c);
    if (!w) return c.reply(std::unexpected(util::fill("plugin:window|{}: window not found", {op})));
    c.reply(fn(*w, c.args));
  });
}

// Nothing comes back for a missing key and for a value of another type alike, while an empty
// string counts as given; set_title can therefore clear the title with "".
std::optional<std::string> text_arg(const json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Accepts 1 to 200 characters from ASCII letters, digits and : / _ -, so "call:state/2" passes and
// "call state" fails on the space. The pattern is compiled once, on first use.
bool valid_event_name(const std::string& name) {
  static const std::regex pattern("^[A-Za-z0-9:/_-]{1,200}$");
  return std::regex_match(name, pattern);
}

}  // namespace

void register_window_facility(FacilityTable& t) {
  on_window(t, "title", [](GtkHostWindow& w, const json&) -> Result {
    const char* title = gtk_window_get_title(w.gtk_window());
    return json(title ? title : "");
  });
  on_window(t, "set_title", [](GtkHostWindow& w, const json& a) -> Result {
    auto value = text_arg(a, "value");
    if (!value) return std::unexpected("plugin:window|set_title: value must be a string");
    gtk_window_set_title(w.gtk_window(), util::lossy_utf8(*value).c_str());
    return json(nullptr);
  });
  on_window(t, "is_maximized", [](GtkHostWindow& w, const json&) -> Result { return json(w.is_maximized()); });
  on_window(t, "is_minimized", [](GtkHostWindow& w, const json&) -> Result { return json(w.is_minimized()); });
  on_window(t, "is_fullscreen", [](GtkHostWindow& w, const json&) -> Result { return json(w.is_fullscreen()); });
  on_window(t, "is_visible", [](GtkHostWindow& w, const json&) -> Result { return json(w.is_visible()); });
  on_window(t, "is_focused", [](GtkHostWindow& w, const json&) -> Result { return json(w.is_focused()); });
  on_window(t, "is_decorated", [](GtkHostWindow& w, const json&) -> Result { return json(w.config().decorations); });
  on_window(t, "scale_factor", [](GtkHostWindow& w, const json&) -> Result {
    // GTK counts whole device pixels per unit, so the page gets an integer such as 1 or 2, not a
    // fraction such as 1.5.
    return json(gtk_widget_get_scale_factor(GTK_WIDGET(w.gtk_window())));
  });
  on_window(t, "inner_size", [](GtkHostWindow& w, const json&) -> Result { return w.inner_size(); });
  on_window(t, "minimize", [](GtkHostWindow& w, const json&) -> Result {
    // Only a request to the window manager, which may carry it out later or not at all; the reply
    // does not mean the window is already minimised.
    gtk_window_iconify(w.gtk_window());
    return json(nullptr);
  });
  on_window(t, "unminimize", [](GtkHostWindow& w, const json&) -> Result {
    (void)w.unminimize();
    return json(nullptr);
  });
  on_window(t, "show", [](GtkHostWindow& w, const json&) -> Result {
    (void)w.show();
    return json(nullptr);
  });
  on_window(t, "set_focus", [](GtkHostWindow& w, const json&) -> Result {
    (void)w.set_focus();
    return json(nullptr);
  });
  on_window(t, "toggle_maximize", [](GtkHostWindow& w, const json&) -> Result {
    w.toggle_maximize();
    return json(nullptr);
  });
  // The title bar's double click: only a resizable window changes its maximised state.
  on_window(t, "internal_toggle_maximize", [](GtkHostWindow& w, const json&) -> Result {
    // Both flags must be set, and the reply is null either way, so the page cannot tell from it
    // whether anything changed.
    if (w.config().resizable && w.config().maximizable) w.toggle_maximize();
    return json(nullptr);
  });
  // Through the close handler: with a tray the window only hides.
  on_window(t, "close", [](GtkHostWindow& w, const json&) -> Result {
    w.request_close();
    return json(nullptr);
  });
  on_window(t, "start_dragging", [](GtkHostWindow& w, const json&) -> Result {
    if (auto r = w.start_dragging(); !r) return std::unexpected(r.error());
    return json(nullptr);
  });
}

void register_event_facility(FacilityTable& t) {
  t.emplace("plugin:event|listen", [](FacilityCall& c) {
    auto event = text_arg(c.args, "event");
    if (!event || !valid_event_name(*event)) return c.reply(std::unexpected("plugin:event|listen: invalid event name"));
    c.window.subscriptions().insert(*event);
    c.reply(json(nullptr));
  });
  t.emplace("plugin:event|unlisten", [](FacilityCall& c) {
    auto event = text_arg(c.args, "event");
    if (!event) return c.reply(std::unexpected("plugin:event|unlisten: invalid event name"));
    c.window.subscriptions().erase(*event);
    c.reply(json(nullptr));
  });
  // Shared by emit and emit_to: a target sends the event to that label, no target sends it to the
  // window labelled "main". Without a main window the event is dropped and the page still gets
  // null as its reply.
  auto emit = [](FacilityCall& c, std::optional<std::string> target) {
    auto event = text_arg(c.args, "event");
    if (!event || !valid_event_name(*event)) return c.reply(std::unexpected("plugin:event|emit: invalid event name"));
    // The key must be known to exist before operator[] reads it; a missing payload is sent as
    // null.
    json payload = c.args.is_object() && c.args.contains("payload") ? c.args["payload"] : json(nullptr);
    if (target) {
      c.host.emit(*target, *event, payload);
    } else if (GtkHostWindow* main = c.host.host_window("main")) {
      c.host.emit(main->label(), *event, payload);
    }
    c.reply(json(nullptr));
  };
  // emit is captured by copy: the local lambda is gone once this function returns, while the table
  // keeps its handlers.
  t.emplace("plugin:event|emit", [emit](FacilityCall& c) { emit(c, std::nullopt); });
  t.emplace("plugin:event|emit_to", [emit](FacilityCall& c) {
    auto target_label = text_arg(c.args, "target");
    if (!target_label) return c.reply(std::unexpected("plugin:event|emit_to: target must be a window label"));
    emit(c, target_label);
  });
}

void register_window_state_facility(FacilityTable& t) {
  t.emplace("plugin:window-state|save_window_state", [](FacilityCall& c) {
    c.host.save_window_state();
    c.reply(json(nullptr));
  });
  t.emplace("plugin:window-state|restore_state", [](FacilityCall& c) {
    GtkHostWindow* w = target(c);
    // No window to restore is not an error here: unlike on_window, this replies null whether or
    // not the label was found.
    if (w) c.host.restore_window_state(*w);
    c.reply(json(nullptr));
  });
  t.emplace("plugin:window-state|filename", [](FacilityCall& c) { c.reply(json(std::string(app::kWindowStateFile))); });
}

}  // namespace dezavu::host
