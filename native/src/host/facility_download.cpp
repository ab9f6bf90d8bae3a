// The page's downloads. download|start({url, name}) saves a web address, or a blob address of our own origin (a file
// the page holds), into the downloads folder under the page's name (the server's or "download" when that is
// unusable; " (n)" beside a taken one), and the window's download hook reports the start and the end. The web view
// saves nothing else: GtkHost::download_started cancels every download this facility did not start (a frame's
// attachment, the context menu's, a link to a blob), and the main frame's attachments are refused with its other
// responses (gtk_window.cpp).
#include <cstdio>
#include <filesystem>
#include <set>

#include "host/download_names.hpp"
#include "host/gtk_internal.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

namespace fs = std::filesystem;

// The page's name for the file, set on the downloads this facility started.
constexpr const char* kPageDownloadKey = "dezavu-page-download";
constexpr const char* kDestinationKey = "dezavu-destination";

// The page's name of the download being started while webkit_web_view_download_uri runs, in case the web view
// reports it before the call returns.
const std::string* starting_name = nullptr;

// Destinations of running downloads: a second download of the same name must not pick a file not created yet.
std::set<fs::path>& taken() {
  static std::set<fs::path> paths;
  return paths;
}

// The desktop's downloads folder, else ~/Downloads.
fs::path downloads_folder() {
  const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return xdg && *xdg ? fs::path(xdg) : fs::path(g_get_home_dir()) / "Downloads";
}

bool is_free(const fs::path& path) {
  std::error_code ec;
  return !taken().contains(path) && fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const auto* wanted = static_cast<const char*>(g_object_get_data(G_OBJECT(download), kPageDownloadKey));
  std::string name = app::download_file_name(wanted ? wanted : "");
  if (name.empty()) name = app::download_file_name(suggested ? suggested : "");
  if (name.empty()) name = "download";
  const fs::path folder = downloads_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  fs::path path = folder / name;
  for (unsigned n = 1; !is_free(path) && n < 10000; ++n) path = folder / app::numbered_file_name(name, n);
  taken().insert(path);
  g_object_set_data_full(G_OBJECT(download), kDestinationKey, new fs::path(path), [](gpointer data) {
    auto* held = static_cast<fs::path*>(data);
    taken().erase(*held);
    delete held;
  });
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri) webkit_download_set_destination(download, uri);
  return TRUE;
}

void mark_page_download(WebKitDownload* download, const std::string& name) {
  g_object_set_data_full(G_OBJECT(download), kPageDownloadKey, g_strdup(name.c_str()), g_free);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

std::string text_of(const json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : "";
}

void start_call(FacilityCall& c) {
  if (!c.args.is_object()) return c.reply(std::unexpected("plugin:download|start: arguments must be an object"));
  const std::string url = text_of(c.args, "url");
  const std::string name = text_of(c.args, "name");
  if (!app::is_page_download_address(url, kOrigin))
    return c.reply(std::unexpected(util::fill("Invalid download URL: {}", {url})));
  if (!c.window.reports_downloads()) return c.reply(std::unexpected("this window does not take downloads"));
  starting_name = &name;
  WebKitDownload* download = webkit_web_view_download_uri(c.window.web_view(), url.c_str());
  starting_name = nullptr;
  if (!g_object_get_data(G_OBJECT(download), kPageDownloadKey)) mark_page_download(download, name);
  // Our reference lives until the download ends.
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer) { g_object_unref(d); }), nullptr);
  c.reply(json(nullptr));
}

}  // namespace

bool claim_page_download(WebKitDownload* download) {
  if (g_object_get_data(G_OBJECT(download), kPageDownloadKey)) return true;
  if (!starting_name) return false;
  mark_page_download(download, *starting_name);
  return true;
}

void log_refused_download(std::string_view uri) {
  std::fprintf(stderr, "DE Zavu: download refused (not started by the page): %s\n", loggable_address(uri).c_str());
}

void register_download_facility(FacilityTable& t) { t.emplace("plugin:download|start", start_call); }

}  // namespace dezavu::host
