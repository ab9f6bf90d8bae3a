// Desktop notifications for the page, shown through the desktop's notification service (GNotification).
// Our own pages hold the permission from the start, so permission queries answer granted.
#include "host/gtk_internal.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

std::string text_member(const json& obj, const char* key) {
  if (!obj.is_object()) return "";
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? util::lossy_utf8(it->get<std::string>()) : "";
}

}  // namespace

void register_notification_facility(FacilityTable& t) {
  t.emplace("plugin:notification|is_permission_granted", [](FacilityCall& c) { c.reply(json(true)); });
  t.emplace("plugin:notification|request_permission", [](FacilityCall& c) { c.reply(json("granted")); });
  t.emplace("plugin:notification|permission_state", [](FacilityCall& c) { c.reply(json("granted")); });
  t.emplace("plugin:notification|check_permissions", [](FacilityCall& c) { c.reply(json{{"display", "granted"}}); });
  t.emplace("plugin:notification|notify", [](FacilityCall& c) {
    // {options: {title, body, id?}} or the options themselves.
    const json& options = c.args.is_object() && c.args.contains("options") ? c.args["options"] : c.args;
    std::string title = text_member(options, "title");
    if (title.empty()) return c.reply(std::unexpected("plugin:notification|notify: title must be a non-empty string"));
    GNotification* n = g_notification_new(title.c_str());
    if (std::string body = text_member(options, "body"); !body.empty()) g_notification_set_body(n, body.c_str());
    std::string id = text_member(options, "tag");
    g_application_send_notification(G_APPLICATION(c.host.gtk_app()), id.empty() ? nullptr : id.c_str(), n);
    g_object_unref(n);
    c.reply(json(nullptr));
  });
}

}  // namespace dezavu::host
