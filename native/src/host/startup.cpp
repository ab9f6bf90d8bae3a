#include "host/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/texts.hpp"
#include "lan/addresses.hpp"
#include "lan/housekeeping.hpp"
#include "profiles/housekeeping.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

// One write, so the line cannot be split by another process writing to the same stream.
void print_error_line(std::string_view text) {
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The window-event handler is installed before the application exists; it reaches it through this.
Application* g_app = nullptr;

}  // namespace

Builder& Builder::single_instance(SecondInstanceHook hook) {
  parts_.single_instance = std::move(hook);
  return *this;
}
Builder& Builder::facility(Facility f) {
  parts_.facilities.push_back(f);
  return *this;
}
Builder& Builder::invoke_handler(Dispatcher dispatcher, std::vector<std::string> command_names) {
  parts_.dispatcher = std::move(dispatcher);
  parts_.command_names = std::move(command_names);
  return *this;
}
Builder& Builder::setup(SetupHook hook) {
  parts_.setup = std::move(hook);
  return *this;
}
Builder& Builder::on_window_event(WindowEventHook hook) {
  parts_.window_event = std::move(hook);
  return *this;
}
std::expected<int, std::string> Builder::run(app::AppContext context, const Options& options) {
  return run_gtk(std::move(parts_), std::move(context), options);
}

json download_payload(const DownloadEvent& event) {
  // nlohmann::json keeps object members in byte order of their names.
  json payload = json::object();
  payload["url"] = util::lossy_utf8(event.url);
  if (event.kind == DownloadEvent::Kind::Requested) {
    payload["phase"] = "started";
  } else {
    payload["phase"] = "finished";
    payload["success"] = event.success;
    payload["path"] = event.path ? json(util::lossy_utf8(*event.path)) : json(nullptr);
  }
  return payload;
}

bool handle_download_event(Application& app, Window& window, const DownloadEvent& event) {
  // Every listener of the application: the only window is the main one.
  app.emit(window.label(), std::string(texts::kChatDownloadEvent), download_payload(event));
  return true;
}

void show_main_window(Application& app) {
  if (Window* w = app.window(kMainWindowLabel)) {
    (void)w->unminimize();
    (void)w->show();
    (void)w->set_focus();
  }
}

void hide_main_window(Application& app) {
  if (Window* w = app.window(kMainWindowLabel)) (void)w->hide();
}

void handle_window_event(Window& window, WindowEvent& event, Application& app) {
  if (event.kind != WindowEventKind::CloseRequested) return;
  DesktopTrayState* tray = app.state().get<DesktopTrayState>();
  if (tray && tray->available.load()) {
    event.prevent_close = true;
    (void)window.hide();
  }
}

void handle_tray_menu_event(Application& app, const std::string& id) {
  if (id == "show")
    show_main_window(app);
  else if (id == "hide")
    hide_main_window(app);
  else if (id == "quit")
    app.exit(0);
}

void handle_tray_icon_event(Application& app, const TrayIconEvent& event) {
  if (event.kind == TrayIconEvent::Kind::Click && event.button == MouseButton::Left && event.state == ButtonState::Up)
    show_main_window(app);
}

void handle_second_instance(Application& app, const std::vector<std::string>&, const std::string&) {
  show_main_window(app);
}

VoidResult create_tray(Application& app) {
  TraySpec spec;
  spec.tooltip = std::string(texts::kTrayTooltip);
  spec.icon = app.context().default_window_icon;
  spec.menu = {{"show", std::string(texts::kTrayShow)},
               {"hide", std::string(texts::kTrayHide)},
               {"quit", std::string(texts::kTrayQuit)}};
  spec.menu_on_left_click = false;
  return app.create_tray(spec, handle_tray_menu_event, handle_tray_icon_event);
}

VoidResult setup_app(Application& app) {
  // 1. Start-up housekeeping on a detached thread of its own.
  try {
    std::thread([handle = app.handle()] {
      lan::run_startup_housekeeping(handle);
      profiles::run_startup_housekeeping(handle);
    }).detach();
  } catch (const std::system_error& e) {
    return std::unexpected(util::fill("the housekeeping thread cannot be started: {}", {e.what()}));
  }
  // 2.
  auto& tray_state = app.state().manage(std::make_shared<DesktopTrayState>());
  // 3. Everything but visibility.
  if (auto r = app.register_window_state(app::WindowStateFlags(app::kStateAll & ~app::kStateVisible)); !r) return r;
  // 4.
  if (auto r = create_tray(app))
    tray_state.available.store(true);
  else
    print_error_line(util::fill(texts::kTrayNotAvailable, {r.error()}));
  // 5.
  const app::WindowConfig* config = app.context().window(kMainWindowLabel);
  if (!config) return std::unexpected(std::string(texts::kMainWindowMissing));
  // 6.
  auto window = app.create_window(
      *config, [&app](Window& w, const DownloadEvent& e) { return handle_download_event(app, w, e); });
  if (!window) return std::unexpected(window.error());
  // 7.
  if (Window* main = app.window(kMainWindowLabel)) {
    VoidResult installed;
    auto scheduled = app.with_web_view(
        *main, [&installed](NativeWebView view) { installed = install_microphone_permission_handler(view); });
    if (!scheduled)
      print_error_line(util::fill(texts::kMicrophoneNotInstalled, {scheduled.error()}));
    else if (!installed)
      print_error_line(util::fill(texts::kMicrophoneNotInstalled, {installed.error()}));
  }
  // 8.
  show_main_window(app);
  return {};
}

int run_app(int argc, char** argv, app::AppContext context, Dispatcher dispatcher,
            std::vector<std::string> command_names) {
  Options options;
  for (int i = 0; i < argc; ++i) {
    options.args.emplace_back(argv[i]);
    if (i > 0 && std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  // Whole-app tests give each LAN peer its own loopback address (comma-separated); never outside automation.
  if (const char* pinned = std::getenv("DEZAVU_TEST_LAN_ADDRESSES"); options.automation && pinned && *pinned) {
    std::vector<std::string> addresses;
    std::string_view rest = pinned;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const auto piece = util::trim_ws(rest.substr(0, comma));
      if (!piece.empty()) addresses.emplace_back(piece);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    lan::set_local_addresses_override(std::move(addresses));
  }

  Builder builder;
  builder.single_instance(handle_second_instance)
      .facility(Facility::Notifications)
      .facility(Facility::Updater)
      .facility(Facility::WebSocket)
      .invoke_handler(std::move(dispatcher), std::move(command_names))
      .setup([](Application& app) {
        g_app = &app;
        return setup_app(app);
      })
      .on_window_event([](Window& window, WindowEvent& event) {
        if (g_app) handle_window_event(window, event, *g_app);
      });

  auto result = builder.run(std::move(context), options);
  std::fflush(nullptr);
  if (!result) {
    print_error_line(util::fill("{}: {}", {texts::kRunFailed, result.error()}));
    return 101;
  }
  return *result;
}

}  // namespace dezavu::host
