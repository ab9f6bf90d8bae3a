// The tray icon as a StatusNotifierItem on the session bus, with its menu exported through dbusmenu.
// Activate (the host's left click, reported on release) shows the window; the host opens the menu on
// the right click. Without a StatusNotifierWatcher on the bus there is no tray to show the icon in,
// so building it fails and closing the window ends the program instead of hiding it for good.
#include <unistd.h>

#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "host/gtk_internal.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

// Serves as the watcher's bus name, as the interface its method is called on, and as the name
// watched for restarts.
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

// GDBus checks calls and property reads against this XML before they reach method_call or
// get_property. The declared types must match the variants get_property builds, and a new property
// or method needs a branch there as well.
constexpr const char* kIntrospection = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)XML";

// Shared state behind the bus callbacks, the menu handlers and the name watch. They all hold it as
// a raw pointer, so it must outlive every one of them.
struct Tray {
  GtkHost* host = nullptr;
  TraySpec spec;
  std::string id;
  std::string bus_name;
  std::function<void(const std::string&)> on_menu;
  std::function<void(const TrayIconEvent&)> on_icon;
  GDBusConnection* bus = nullptr;
  DbusmenuServer* menu = nullptr;
  // Set by the first notice of the name watch, whether the watcher appeared or vanished; from then
  // on an appearance means a new watcher.
  bool watcher_seen = false;
};

// Builds the icon list for both IconPixmap and ToolTip: one entry, or an empty array when there is
// no icon or it has no pixels. The result is a floating reference that the caller's variant or
// GDBus takes over.
GVariant* pixmaps(const Tray& t) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (t.spec.icon && !t.spec.icon->rgba.empty()) {
    const auto& icon = *t.spec.icon;
    // ARGB32 in network byte order.
    std::string argb(icon.rgba.size(), '\0');
    // Moves alpha from the end of each pixel to its front: RGBA 10 20 30 255 becomes 255 10 20 30.
    // Testing i + 3 keeps an incomplete last pixel from being read past the end; its bytes stay
    // zero.
    for (size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
      argb[i] = char(icon.rgba[i + 3]);
      argb[i + 1] = char(icon.rgba[i]);
      argb[i + 2] = char(icon.rgba[i + 1]);
      argb[i + 3] = char(icon.rgba[i + 2]);
    }
    // The array copies the pixels, so argb may go out of scope. The @ in the next format string
    // inserts this variant as it is, and the builder takes its floating reference.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
    g_variant_builder_add(&list, "(ii@ay)", gint32(icon.width), gint32(icon.height), bytes);
  }
  return g_variant_builder_end(&list);
}

// Answers from the Tray at each read, so nothing is cached here. Each property in kIntrospection
// has its branch; GDBus expects an error to be set when null is returned, so a property declared
// there without a branch here would break that contract.
GVariant* get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                       gpointer data) {
  auto* t = static_cast<Tray*>(data);
  std::string_view p = name;
  if (p == "Category") return g_variant_new_string("ApplicationStatus");
  if (p == "Id") return g_variant_new_string(t->id.c_str());
  if (p == "Title") return g_variant_new_string(t->spec.tooltip.c_str());
  if (p == "Status") return g_variant_new_string("Active");
  if (p == "WindowId") return g_variant_new_int32(0);
  if (p == "IconName") return g_variant_new_string("");
  if (p == "IconPixmap") return pixmaps(*t);
  if (p == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", pixmaps(*t), t->spec.tooltip.c_str(), "");
  // When true, the tray host is told that the item is only a menu, so it should open the menu on a
  // left click rather than call Activate.
  if (p == "ItemIsMenu") return g_variant_new_boolean(t->spec.menu_on_left_click);
  if (p == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

// Turns the host's calls into click events. The coordinates are not passed on, and Scroll is
// answered but reported to nobody.
void method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                 GDBusMethodInvocation* invocation, gpointer data) {
  auto* t = static_cast<Tray*>(data);
  std::string_view m = method;
  TrayIconEvent event;
  event.kind = TrayIconEvent::Kind::Click;
  event.state = ButtonState::Up;
  bool report = true;
  if (m == "Activate")
    event.button = MouseButton::Left;
  else if (m == "SecondaryActivate")
    event.button = MouseButton::Middle;
  else if (m == "ContextMenu")
    event.button = MouseButton::Right;
  else
    report = false;  // Scroll
  // Answering first means the caller does not wait for whatever on_icon does. The call also gives
  // up the invocation, so it must not be used afterwards.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (report && t->on_icon) t->on_icon(event);
}

// Gives the watcher our bus name, under which it looks for the item at kItemPath. It blocks for up
// to 5 seconds, and a timeout counts as a refusal. Used at creation and again when a new watcher
// appears.
VoidResult register_with_watcher(Tray& t) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      t.bus, kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", t.bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (!reply)
    return std::unexpected(
        util::fill("the StatusNotifierWatcher refused the icon: {}", {error ? error->message : "no answer"}));
  return {};
}

}  // namespace

// The order matters: look for a watcher before allocating anything, then build the menu, export
// the item, take the bus name, and register last, so that the watcher is told of an item that
// already exists.
VoidResult create_status_notifier_tray(GtkHost& host, const TraySpec& spec,
                                       std::function<void(const std::string& id)> on_menu,
                                       std::function<void(const TrayIconEvent&)> on_icon) {
  g_autoptr(GError) error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return std::unexpected(std::string(error ? error->message : "no session bus"));
  // Errors are not collected: a failed query leaves owner null and has_watcher false, which ends
  // the same way as having no watcher.
  g_autoptr(GVariant) owner = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kWatcher), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  // Must be a gboolean: g_variant_get writes a whole int for "b", more than a C++ bool holds.
  gboolean has_watcher = FALSE;
  if (owner) g_variant_get(owner, "(b)", &has_watcher);
  if (!has_watcher) return std::unexpected("no StatusNotifierWatcher on the session bus");

  auto* tray = new Tray;  // lives as long as the application
  tray->host = &host;
  tray->spec = spec;
  tray->id = host.context().identifier;
  tray->on_menu = std::move(on_menu);
  tray->on_icon = std::move(on_icon);
  tray->bus = bus;
  // The process id keeps two running instances apart: process 4242 asks for
  // org.kde.StatusNotifierItem-4242-1.
  tray->bus_name = util::fill("org.kde.StatusNotifierItem-{}-1", {std::to_string(getpid())});

  // Menu: one dbusmenu item per entry, enabled, no shortcut, no separators.
  tray->menu = dbusmenu_server_new(kMenuPath);
  // The root is only the container; the entries become its children in the order of spec.menu.
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  for (const TrayMenuItem& item : spec.menu) {
    DbusmenuMenuitem* entry = dbusmenu_menuitem_new();
    dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL, item.text.c_str());
    dbusmenu_menuitem_property_set_bool(entry, DBUSMENU_MENUITEM_PROP_ENABLED, TRUE);
    dbusmenu_menuitem_property_set_bool(entry, DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
    // Carries what the C callback needs, with its own copy of the id because spec belongs to the
    // caller. The closure's destroy notifier deletes it when the signal handler goes away.
    struct Ctx {
      Tray* tray;
      std::string id;
    };
    g_signal_connect_data(
        entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(+[](DbusmenuMenuitem*, guint, gpointer data) {
          auto* c = static_cast<Ctx*>(data);
          if (c->tray->on_menu) c->tray->on_menu(c->id);
        }),
        new Ctx{tray, item.id}, [](gpointer data, GClosure*) { delete static_cast<Ctx*>(data); }, GConnectFlags(0));
    dbusmenu_menuitem_child_append(root, entry);
    // The root holds its own reference to the entry after the append, so ours is dropped; the root
    // is handed to the server the same way below.
    g_object_unref(entry);
  }
  dbusmenu_server_set_root(tray->menu, root);
  g_object_unref(root);

  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // There is no setter because every declared property is read-only.
  static const GDBusInterfaceVTable vtable = {method_call, get_property, nullptr, {}};
  const guint registration =
      g_dbus_connection_register_object(bus, kItemPath, node->interfaces[0], &vtable, tray, nullptr, &error);
  // A registration id of 0 means failure; other values are not kept, since the item is never
  // withdrawn.
  if (!registration) return std::unexpected(std::string(error ? error->message : "cannot export the tray icon"));
  g_autoptr(GVariant) requested =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", tray->bus_name.c_str(), 4u /* do not queue */),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (!requested) return std::unexpected(std::string(error ? error->message : "cannot own the tray icon's bus name"));
  if (auto r = register_with_watcher(*tray); !r) return r;

  // A restarted desktop shell brings a new watcher: register again so the icon comes back. The first
  // notice is the watcher we just registered with.
  g_bus_watch_name_on_connection(
      bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* t = static_cast<Tray*>(data);
        // At start-up the first appearance finds watcher_seen false and only sets it. After a
        // shell restart the flag is already true, so the icon is registered again. A failure here
        // has no caller to go to and is dropped; the next appearance tries again.
        if (t->watcher_seen) (void)register_with_watcher(*t);
        t->watcher_seen = true;
      },
      +[](GDBusConnection*, const gchar*, gpointer data) { static_cast<Tray*>(data)->watcher_seen = true; }, tray,
      nullptr);
  return {};
}

// Adds the host as the Application argument the public callbacks expect. The wrappers are stored
// in the Tray and capture this, so the host must live as long as the tray can deliver events.
VoidResult GtkHost::create_tray(const TraySpec& spec, std::function<void(Application&, const std::string&)> on_menu,
                                std::function<void(Application&, const TrayIconEvent&)> on_icon) {
  return create_status_notifier_tray(
      *this, spec, [this, on_menu](const std::string& id) { on_menu(*this, id); },
      [this, on_icon](const TrayIconEvent& e) { on_icon(*this, e); });
}

}  // namespace dezavu::host
