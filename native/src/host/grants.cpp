/*
 * Decides which facility calls a page may make. build_grants collects the allowed operations as
 * strings of the form "plugin:facility|operation", and check_call tests one call against that set
 * and against where it came from. Nothing is run or registered here: a grant only lets a call
 * through this check, and a handler still has to exist under the same string. An operation that is
 * not listed is refused.
 */
#include "host/grants.hpp"

#include <initializer_list>

#include "util/text.hpp"

namespace dezavu::app {

namespace {

// Joins facility and operation into one key: "window" with "title" gives "plugin:window|title",
// the string under which on_window registers its handler. A spelling that differs from the
// registered key leaves that handler refused.
void add(GrantSet& set, std::string_view facility, std::initializer_list<std::string_view> operations) {
  for (auto op : operations) set.operations.insert(util::fill("plugin:{}|{}", {facility, op}));
}

}  // namespace

// Calls for the same facility add up, which is how "window" is filled by two separate lists.
// window_pattern is not set here and keeps whatever value GrantSet gives it.
GrantSet build_grants() {
  GrantSet g;
  // Default sets of the core facilities.
  add(g, "window", {"get_all_windows",    "scale_factor",
                    "inner_position",     "outer_position",
                    "inner_size",         "outer_size",
                    "is_fullscreen",      "is_minimized",
                    "is_maximized",       "is_focused",
                    "is_decorated",       "is_resizable",
                    "is_maximizable",     "is_minimizable",
                    "is_closable",        "is_visible",
                    "is_enabled",         "title",
                    "current_monitor",    "primary_monitor",
                    "monitor_from_point", "available_monitors",
                    "cursor_position",    "theme",
                    "is_always_on_top",   "activity_name",
                    "scene_identifier",   "internal_toggle_maximize"});
  add(g, "webview", {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"});
  add(g, "event", {"emit", "emit_to", "listen", "unlisten"});
  add(g, "path",
      {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"});
  add(g, "app",
      {"version", "name", "framework_version", "identifier", "bundle_type", "supports_multiple_windows",
       "register_listener", "remove_listener"});
  add(g, "menu",
      {"new",
       "append",
       "prepend",
       "insert",
       "remove",
       "remove_at",
       "items",
       "get",
       "popup",
       "create_default",
       "set_as_app_menu",
       "set_as_window_menu",
       "set_as_windows_menu_for_nsapp",
       "set_as_help_menu_for_nsapp",
       "text",
       "set_text",
       "is_enabled",
       "set_enabled",
       "set_accelerator",
       "is_checked",
       "set_checked",
       "set_icon"});
  add(g, "tray",
      {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title", "set_visible",
       "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template", "set_show_menu_on_left_click"});
  add(g, "image", {"new", "from_bytes", "from_path", "rgba", "size"});
  add(g, "resources", {"close"});
  // Default sets of the added facilities.
  add(g, "notification",
      {"is_permission_granted", "request_permission", "notify", "register_action_types", "register_listener", "cancel",
       "get_pending", "remove_active", "get_active", "check_permissions", "show", "batch", "list_channels",
       "delete_channel", "create_channel", "permission_state"});
  add(g, "updater", {"check", "download", "install", "download_and_install"});
  add(g, "websocket", {"connect", "send"});
  // The page's downloads (the host's own facility).
  add(g, "download", {"start"});
  add(g, "window-state", {"save_window_state", "restore_state", "filename"});
  // Links the page opens go to the desktop's browser, mail client or dialler.
  add(g, "opener", {"open_url"});
  // Window operations the title bar and call alerts need beyond the defaults.
  add(g, "window",
      {"close", "minimize", "set_focus", "set_title", "show", "start_dragging", "toggle_maximize", "unminimize"});
  return g;
}

// The operation is tested before the origin, so an ungranted one is reported as such whichever
// window it came from: "plugin:window|hide" is in no list above and fails at the first test.
std::expected<void, std::string> check_call(const GrantSet& grants, std::string_view operation,
                                            const CallOrigin& origin) {
  if (!grants.operations.contains(operation))
    return std::unexpected(util::fill("{} not allowed: the operation is not granted", {operation}));
  // Both must hold: the call comes from the host's own page, and its window label equals
  // window_pattern. The comparison is exact despite the field's name, so a wildcard character in
  // it would match only itself.
  if (!origin.own_page || origin.window_label != grants.window_pattern)
    return std::unexpected(util::fill("{} not allowed on window {} from this page", {operation, origin.window_label}));
  return {};
}

}  // namespace dezavu::app
