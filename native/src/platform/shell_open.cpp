#include "platform/shell_open.hpp"

#include <gio/gio.h>

namespace dezavu::platform {

namespace {

std::string take_error(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

std::string file_uri(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string out = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return out;
}

std::expected<void, std::string> launch_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::unexpected(take_error(error));
  return {};
}

}  // namespace

std::expected<void, std::string> open_with_default_handler(const std::filesystem::path& file) {
  return launch_uri(file_uri(file));
}

std::expected<void, std::string> reveal_in_file_manager(const std::filesystem::path& file) {
  GError* error = nullptr;
  if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
    const std::string uri = file_uri(file);
    const char* uris[] = {uri.c_str(), nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &error);
    g_object_unref(bus);
    if (reply) {
      g_variant_unref(reply);
      return {};
    }
  }
  if (error) g_error_free(error);
  // No file manager answers the call: open the folder that holds the file instead.
  return launch_uri(file_uri(file.parent_path()));
}

}  // namespace dezavu::platform
