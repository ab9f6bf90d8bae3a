#pragma once
// Program start-up and the handlers it installs: main window, tray, close-to-tray, second launch,
// downloads and microphone permission.
#include <atomic>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace dezavu::host {

// True once the tray icon was built at start; closing the main window then only hides it.
struct DesktopTrayState {
  std::atomic<bool> available{false};
};

inline constexpr const char* kMainWindowLabel = "main";

// The program's main routine: builds the application from its description, runs commands through
// `dispatcher` (which handles `command_names`) and runs the event loop; answers the exit code.
int run_app(int argc, char** argv, app::AppContext context, Dispatcher dispatcher,
            std::vector<std::string> command_names = {});

VoidResult setup_app(Application& app);

void show_main_window(Application& app);
void hide_main_window(Application& app);
void handle_window_event(Window& window, WindowEvent& event, Application& app);
VoidResult create_tray(Application& app);
void handle_tray_menu_event(Application& app, const std::string& id);
void handle_tray_icon_event(Application& app, const TrayIconEvent& event);
void handle_second_instance(Application& app, const std::vector<std::string>& args, const std::string& cwd);
bool handle_download_event(Application& app, Window& window, const DownloadEvent& event);

// Payload of "qz-chat-download" for one download event (members in byte order).
json download_payload(const DownloadEvent& event);

}  // namespace dezavu::host
