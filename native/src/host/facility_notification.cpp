// Desktop notifications for the page, shown through the desktop's notification service (GNotification).
// Our own pages hold the permission from the start, so permission queries answer granted.
//
// A notification with a tag gets a default action: the application action "app.notification-clicked" with the
// tag as its target. Clicking it brings the main window forward and tells the page ("qz-notification-click"
// with {tag}); the page withdraws its notifications by tag ("remove_active").
#include "host/gtk_internal.hpp"
#include "host/texts.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

constexpr const char* kClickAction = "notification-clicked";

std::string text_member(const json& obj, const char* key) {
  if (!obj.is_object()) return "";
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? util::lossy_utf8(it->get<std::string>()) : "";
}

void on_clicked(GSimpleAction*, GVariant* target, gpointer self) {
  auto* host = static_cast<GtkHost*>(self);
  const gchar* tag =
      target && g_variant_is_of_type(target, G_VARIANT_TYPE_STRING) ? g_variant_get_string(target, nullptr) : "";
  GtkHostWindow* main = host->host_window("main");
  if (!main) return;
  (void)main->unminimize();
  (void)main->show();
  (void)main->set_focus();
  host->emit(main->label(), std::string(texts::kNotificationClickEvent), json{{"tag", util::lossy_utf8(tag)}});
}

}  // namespace

void install_notification_actions(GtkHost& host) {
  GSimpleAction* action = g_simple_action_new(kClickAction, G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate", G_CALLBACK(on_clicked), &host);
  g_action_map_add_action(G_ACTION_MAP(host.gtk_app()), G_ACTION(action));
  g_object_unref(action);
}

void register_notification_facility(FacilityTable& t) {
  t.emplace("plugin:notification|is_permission_granted", [](FacilityCall& c) { c.reply(json(true)); });
  t.emplace("plugin:notification|request_permission", [](FacilityCall& c) { c.reply(json("granted")); });
  t.emplace("plugin:notification|permission_state", [](FacilityCall& c) { c.reply(json("granted")); });
  t.emplace("plugin:notification|check_permissions", [](FacilityCall& c) { c.reply(json{{"display", "granted"}}); });
  t.emplace("plugin:notification|notify", [](FacilityCall& c) {
    // {options: {title, body, tag?}} or the options themselves.
    const json& options = c.args.is_object() && c.args.contains("options") ? c.args["options"] : c.args;
    std::string title = text_member(options, "title");
    if (title.empty()) return c.reply(std::unexpected("plugin:notification|notify: title must be a non-empty string"));
    GNotification* n = g_notification_new(title.c_str());
    if (std::string body = text_member(options, "body"); !body.empty()) g_notification_set_body(n, body.c_str());
    std::string id = text_member(options, "tag");
    if (!id.empty())
      g_notification_set_default_action_and_target_value(n, (std::string("app.") + kClickAction).c_str(),
                                                         g_variant_new_string(id.c_str()));
    g_application_send_notification(G_APPLICATION(c.host.gtk_app()), id.empty() ? nullptr : id.c_str(), n);
    g_object_unref(n);
    c.reply(json(nullptr));
  });
  t.emplace("plugin:notification|remove_active", [](FacilityCall& c) {
    // {notifications: [{tag}]}: withdraws the page's notifications by tag; unknown tags are no error.
    const json* list = c.args.is_object() && c.args.contains("notifications") ? &c.args["notifications"] : nullptr;
    if (!list || !list->is_array())
      return c.reply(std::unexpected("plugin:notification|remove_active: notifications must be an array"));
    for (const json& entry : *list) {
      std::string tag = text_member(entry, "tag");
      if (!tag.empty()) g_application_withdraw_notification(G_APPLICATION(c.host.gtk_app()), tag.c_str());
    }
    c.reply(json(nullptr));
  });
}

}  // namespace dezavu::host
