// Test stand-in for a desktop notification server: owns org.freedesktop.Notifications on the session bus and
// prints one JSON line per call ({"event":"notify",id,app,summary,body,actions} or {"event":"close",id}), after a
// first line "ready". A line "invoke ID ACTION" on standard input emits ActionInvoked(ID, ACTION) and then
// NotificationClosed(ID, 2), as a click on the notification does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gio/gio.h>

namespace {

constexpr const char* kXml = R"XML(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg name="caps" type="as" direction="out"/></method>
    <method name="Notify">
      <arg name="app_name" type="s" direction="in"/><arg name="replaces_id" type="u" direction="in"/>
      <arg name="app_icon" type="s" direction="in"/><arg name="summary" type="s" direction="in"/>
      <arg name="body" type="s" direction="in"/><arg name="actions" type="as" direction="in"/>
      <arg name="hints" type="a{sv}" direction="in"/><arg name="expire_timeout" type="i" direction="in"/>
      <arg name="id" type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg name="id" type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg name="name" type="s" direction="out"/><arg name="vendor" type="s" direction="out"/>
      <arg name="version" type="s" direction="out"/><arg name="spec_version" type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg name="id" type="u"/><arg name="action_key" type="s"/></signal>
    <signal name="NotificationClosed"><arg name="id" type="u"/><arg name="reason" type="u"/></signal>
  </interface>
</node>)XML";

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

GDBusConnection* g_bus = nullptr;
guint32 g_next_id = 1;

std::string quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void print_line(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void notify(GVariant* params, GDBusMethodInvocation* invocation) {
  const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  guint32 replaces = 0;
  GVariantIter* actions = nullptr;
  GVariant* hints = nullptr;
  gint32 timeout = 0;
  g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
  guint32 id = replaces ? replaces : g_next_id++;
  std::string list = "[";
  const gchar* action = nullptr;
  while (g_variant_iter_loop(actions, "&s", &action)) list += (list.size() > 1 ? "," : "") + quoted(action);
  list += "]";
  g_variant_iter_free(actions);
  g_variant_unref(hints);
  print_line("{\"event\":\"notify\",\"id\":" + std::to_string(id) + ",\"app\":" + quoted(app) +
             ",\"summary\":" + quoted(summary) + ",\"body\":" + quoted(body) + ",\"actions\":" + list + "}");
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
}

void method_call(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                 GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "Notify") == 0) return notify(params, invocation);
  if (g_strcmp0(method, "CloseNotification") == 0) {
    guint32 id = 0;
    g_variant_get(params, "(u)", &id);
    print_line("{\"event\":\"close\",\"id\":" + std::to_string(id) + "}");
    g_dbus_connection_emit_signal(bus, nullptr, kPath, kInterface, "NotificationClosed", g_variant_new("(uu)", id, 3u),
                                  nullptr);
    return g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  if (g_strcmp0(method, "GetCapabilities") == 0) {
    const gchar* caps[] = {"actions", "body", nullptr};
    return g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  }
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "dezavu-test", "dezavu", "1", "1.2"));
}

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) std::exit(0);
  guint id = 0;
  char action[128] = {};
  if (std::sscanf(line, "invoke %u %127s", &id, action) == 2 && g_bus) {
    // As a desktop's server does: the action, then the notification closes (reason 2: dismissed by the user).
    g_dbus_connection_emit_signal(g_bus, nullptr, kPath, kInterface, "ActionInvoked", g_variant_new("(us)", id, action),
                                  nullptr);
    g_dbus_connection_emit_signal(g_bus, nullptr, kPath, kInterface, "NotificationClosed",
                                  g_variant_new("(uu)", id, 2u), nullptr);
  }
  g_free(line);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
  static const GDBusInterfaceVTable vtable = {method_call, nullptr, nullptr, {}};
  g_bus_own_name(
      G_BUS_TYPE_SESSION, kInterface, G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection* bus, const gchar*, gpointer data) {
        g_bus = bus;
        g_dbus_connection_register_object(bus, kPath, static_cast<GDBusNodeInfo*>(data)->interfaces[0], &vtable,
                                          nullptr, nullptr, nullptr);
      },
      +[](GDBusConnection*, const gchar*, gpointer) { print_line("ready"); },
      +[](GDBusConnection*, const gchar*, gpointer) {
        std::fprintf(stderr, "cannot own org.freedesktop.Notifications\n");
        std::exit(1);
      },
      node, nullptr);
  GIOChannel* in = g_io_channel_unix_new(0);
  g_io_add_watch(in, GIOCondition(G_IO_IN | G_IO_HUP), on_stdin, nullptr);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
