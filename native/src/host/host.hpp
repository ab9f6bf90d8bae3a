#pragma once
// The desktop host: an application object with windows built from window records, the page bridge
// (invoke / emit), tray, single instance, window state and the page facilities. Start-up code talks
// to this interface only; gtk_*.cpp implement it on GTK 3 + WebKitGTK 4.1.
#include <any>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "bridge/commands.hpp"
#include "host/app_context.hpp"
#include "host/window_state.hpp"

namespace dezavu::host {

using json = nlohmann::json;
using VoidResult = std::expected<void, std::string>;

struct Options {
  // Driven by WebKitWebDriver: automation allowed, no single-instance guard, the driver's
  // session gets the main web view, mock capture devices.
  bool automation = false;
  // The program's argument list, handed to the single-instance guard and reused for a restart.
  std::vector<std::string> args;
};

enum class WindowEventKind { CloseRequested, Resized, Moved, Focused, Other };

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Other;
  bool prevent_close = false;  // set by the handler of a close request
};

struct DownloadEvent {
  enum class Kind { Requested, Finished };
  Kind kind = Kind::Requested;
  std::string url;
  std::optional<std::string> path;  // finished: the saved file, when the web view reports one
  bool success = false;             // finished: the web view reports the download as completed
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual VoidResult show() = 0;
  virtual VoidResult hide() = 0;
  virtual VoidResult unminimize() = 0;
  virtual VoidResult set_focus() = 0;
};

// Answers whether the download may go on.
using DownloadHandler = std::function<bool(Window&, const DownloadEvent&)>;

struct TrayMenuItem {
  std::string id;
  std::string text;
};

struct TraySpec {
  std::string tooltip;
  std::optional<app::RgbaIcon> icon;
  std::vector<TrayMenuItem> menu;
  bool menu_on_left_click = false;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

class Application;

// Engine object handed to hooks that need the native web view (the microphone hook).
struct NativeWebView {
  void* view = nullptr;
};

// A small registry of application-wide state, keyed by type.
class StateRegistry {
 public:
  template <class T>
  T& manage(std::shared_ptr<T> value) {
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)), value);
    return *std::any_cast<std::shared_ptr<T>&>(it->second);
  }
  template <class T>
  T* get() {
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : std::any_cast<std::shared_ptr<T>&>(it->second).get();
  }

 private:
  std::unordered_map<std::type_index, std::any> values_;
};

class Application {
 public:
  virtual ~Application() = default;
  virtual app::AppHandle& handle() = 0;
  virtual const app::AppContext& context() const = 0;
  virtual StateRegistry& state() = 0;

  virtual Window* window(std::string_view label) = 0;
  // Builds a window and its web view from the record, with the download handler attached.
  virtual std::expected<Window*, std::string> create_window(const app::WindowConfig& config,
                                                            DownloadHandler downloads) = 0;
  // Runs `fn` on the main thread with the window's native web view.
  virtual VoidResult with_web_view(Window& window, std::function<void(NativeWebView)> fn) = 0;

  virtual VoidResult register_window_state(app::WindowStateFlags flags) = 0;
  virtual VoidResult create_tray(const TraySpec& spec, std::function<void(Application&, const std::string& id)> on_menu,
                                 std::function<void(Application&, const TrayIconEvent&)> on_icon) = 0;

  // Sends an event to the page of one window; any thread.
  virtual void emit(const std::string& window, const std::string& event, const json& payload) = 0;
  // Ends the event loop; the process ends with `code`.
  virtual void exit(int code) = 0;
};

using SetupHook = std::function<VoidResult(Application&)>;
using WindowEventHook = std::function<void(Window&, WindowEvent&)>;
using SecondInstanceHook =
    std::function<void(Application&, const std::vector<std::string>& args, const std::string& cwd)>;
using Dispatcher = std::function<std::optional<app::CommandResult>(const app::Request&, app::AppHandle&)>;

enum class Facility { Notifications, Updater, WebSocket };

// Collects what run_app registers, in its order; run() builds the engine's application from it.
class Builder {
 public:
  Builder& single_instance(SecondInstanceHook hook);
  Builder& facility(Facility f);
  // `command_names`: every name the dispatcher handles, when known; the page's bridge then rejects a call to any
  // other name itself, with the dispatcher's own text, instead of a round trip to the shell.
  Builder& invoke_handler(Dispatcher dispatcher, std::vector<std::string> command_names = {});
  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventHook hook);

  // Runs the event loop; answers the exit code, or the error that stopped the run
  // (including an error answered by the setup hook).
  std::expected<int, std::string> run(app::AppContext context, const Options& options);

  struct Parts {
    std::optional<SecondInstanceHook> single_instance;
    std::vector<Facility> facilities;
    Dispatcher dispatcher;
    std::vector<std::string> command_names;
    SetupHook setup;
    WindowEventHook window_event;
  };

 private:
  Parts parts_;
};

// Engine entry (gtk_app.cpp).
std::expected<int, std::string> run_gtk(Builder::Parts parts, app::AppContext context, const Options& options);

// Grants microphone requests of our own pages in this web view (gtk_hooks.cpp).
VoidResult install_microphone_permission_handler(NativeWebView view);

}  // namespace dezavu::host
