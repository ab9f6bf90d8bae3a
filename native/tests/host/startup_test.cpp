// Start-up order, close-to-tray, tray and second-launch handlers and the download payload, against a
// recording stand-in for the host application.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/startup.hpp"
#include "host/texts.hpp"

namespace dezavu::host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct FakeWindow final : Window {
  FakeWindow(std::string label, std::vector<std::string>& log) : label_(std::move(label)), log_(log) {}
  const std::string& label() const override { return label_; }
  VoidResult show() override { return record("show"); }
  VoidResult hide() override { return record("hide"); }
  VoidResult unminimize() override { return record("unminimize"); }
  VoidResult set_focus() override { return record("focus"); }

  VoidResult record(const std::string& what) {
    log_.push_back(what);
    if (fail_ops) return std::unexpected(what + " failed");
    return {};
  }
  std::string label_;
  std::vector<std::string>& log_;
  bool fail_ops = false;
  DownloadHandler downloads;
};

struct FakeApp final : Application {
  FakeApp() {
    handle_.app_config_dir = [] { return app::PathResult(std::unexpected("no folders in this test")); };
    handle_.app_cache_dir = handle_.app_config_dir;
    handle_.resource_dir = handle_.app_config_dir;
    context_.windows.push_back(main_config("DE Zavu"));
    context_.default_window_icon = app::RgbaIcon{1, 1, {}};
  }
  static app::WindowConfig main_config(std::string title) {
    app::WindowConfig c;
    c.label = "main";
    c.title = std::move(title);
    return c;
  }

  app::AppHandle& handle() override { return handle_; }
  const app::AppContext& context() const override { return context_; }
  StateRegistry& state() override { return state_; }
  Window* window(std::string_view label) override { return main_ && main_->label() == label ? main_.get() : nullptr; }
  std::expected<Window*, std::string> create_window(const app::WindowConfig& config,
                                                    DownloadHandler downloads) override {
    log.push_back("create_window " + config.label + " " + config.title);
    if (fail_create) return std::unexpected("no display");
    main_ = std::make_unique<FakeWindow>(config.label, log);
    main_->downloads = std::move(downloads);
    return main_.get();
  }
  VoidResult with_web_view(Window&, std::function<void(NativeWebView)>) override {
    log.push_back("with_web_view");
    if (refuse_web_view) return std::unexpected("refused");
    return {};
  }
  VoidResult register_window_state(app::WindowStateFlags flags) override {
    log.push_back("register_window_state");
    state_flags = flags;
    if (fail_window_state) return std::unexpected("state folder missing");
    return {};
  }
  VoidResult create_tray(const TraySpec& spec, std::function<void(Application&, const std::string&)> on_menu,
                         std::function<void(Application&, const TrayIconEvent&)> on_icon) override {
    log.push_back("create_tray");
    tray = spec;
    menu = std::move(on_menu);
    icon = std::move(on_icon);
    if (fail_tray) return std::unexpected("no tray here");
    return {};
  }
  void emit(const std::string& window, const std::string& event, const json& payload) override {
    emitted.push_back(window + " " + event + " " + payload.dump());
  }
  void exit(int code) override { exit_code = code; }

  bool tray_flag() {
    auto* s = state_.get<DesktopTrayState>();
    return s && s->available.load();
  }

  std::vector<std::string> log;
  std::vector<std::string> emitted;
  bool fail_tray = false, fail_window_state = false, fail_create = false, refuse_web_view = false;
  std::uint32_t state_flags = 0;
  std::optional<int> exit_code;
  TraySpec tray;
  std::function<void(Application&, const std::string&)> menu;
  std::function<void(Application&, const TrayIconEvent&)> icon;
  app::AppHandle handle_;
  app::AppContext context_;
  StateRegistry state_;
  std::unique_ptr<FakeWindow> main_;
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The housekeeping thread sweeps the temporary folder: give it one of its own.
    tmp_ = std::filesystem::temp_directory_path() / ("dezavu-startup-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(tmp_, ec);
  }
  std::filesystem::path tmp_;
};

TEST_F(StartupTest, SetUpRunsInOrderAndShowsTheWindow) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  EXPECT_THAT(app.log, ElementsAre("register_window_state", "create_tray", "create_window main DE Zavu",
                                   "with_web_view", "unminimize", "show", "focus"));
  EXPECT_EQ(app.state_flags, app::kStateSize | app::kStatePosition | app::kStateMaximized | app::kStateDecorations |
                                 app::kStateFullscreen);
  EXPECT_TRUE(app.tray_flag());

  EXPECT_EQ(app.tray.tooltip, "DE Zavu");
  EXPECT_FALSE(app.tray.menu_on_left_click);
  EXPECT_TRUE(app.tray.icon.has_value());
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& i : app.tray.menu) items.emplace_back(i.id, i.text);
  EXPECT_THAT(items, ElementsAre(std::pair<std::string, std::string>{"show", "Показать DE Zavu"},
                                 std::pair<std::string, std::string>{"hide", "Скрыть окно"},
                                 std::pair<std::string, std::string>{"quit", "Выход"}));
}

TEST_F(StartupTest, WithTheTrayACloseRequestHidesTheWindow) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  app.log.clear();
  WindowEvent close{WindowEventKind::CloseRequested};
  handle_window_event(*app.main_, close, app);
  EXPECT_TRUE(close.prevent_close);
  EXPECT_THAT(app.log, ElementsAre("hide"));

  WindowEvent resized{WindowEventKind::Resized};
  handle_window_event(*app.main_, resized, app);
  EXPECT_FALSE(resized.prevent_close);
  EXPECT_THAT(app.log, ElementsAre("hide"));
}

TEST_F(StartupTest, WithoutATrayTheMessageIsPrintedAndClosingProceeds) {
  FakeApp app;
  app.fail_tray = true;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(setup_app(app));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "DE Zavu tray is not available: no tray here\n");
  EXPECT_FALSE(app.tray_flag());
  EXPECT_THAT(app.log, ::testing::Contains("show"));

  WindowEvent close{WindowEventKind::CloseRequested};
  handle_window_event(*app.main_, close, app);
  EXPECT_FALSE(close.prevent_close);
}

TEST_F(StartupTest, TheMainWindowIsTheFirstExactMainLabel) {
  FakeApp app;
  app.context_.windows.clear();
  for (const char* label : {"Main", " main", "main "}) {
    app::WindowConfig c = FakeApp::main_config("wrong");
    c.label = label;
    app.context_.windows.push_back(c);
  }
  auto missing = setup_app(app);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), texts::kMainWindowMissing);
  EXPECT_THAT(app.log, ::testing::Not(::testing::Contains(HasSubstr("create_window"))));

  FakeApp two;
  two.context_.windows.push_back(FakeApp::main_config("second"));
  ASSERT_TRUE(setup_app(two));
  EXPECT_THAT(two.log, ::testing::Contains("create_window main DE Zavu"));
}

TEST_F(StartupTest, FatalSetUpFailuresStopBeforeTheWindowIsShown) {
  FakeApp state;
  state.fail_window_state = true;
  auto r = setup_app(state);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "state folder missing");
  EXPECT_THAT(state.log, ElementsAre("register_window_state"));

  FakeApp create;
  create.fail_create = true;
  r = setup_app(create);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "no display");
  EXPECT_THAT(create.log, ::testing::Not(::testing::Contains("show")));
}

TEST_F(StartupTest, AMicrophoneHookThatCannotBeScheduledIsPrintedAndTheWindowStillShows) {
  FakeApp app;
  app.refuse_web_view = true;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(setup_app(app));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "DE Zavu: обработчик микрофона не установлен: refused\n");
  EXPECT_THAT(app.log, ::testing::Contains("show"));
}

TEST_F(StartupTest, ShowingGoesOnPastFailingSteps) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  app.main_->fail_ops = true;
  app.log.clear();
  show_main_window(app);
  EXPECT_THAT(app.log, ElementsAre("unminimize", "show", "focus"));
}

TEST_F(StartupTest, TrayMenuAndIconEvents) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  app.log.clear();

  app.menu(app, "hide");
  app.menu(app, "show");
  app.menu(app, "Show");
  app.menu(app, "other");
  EXPECT_THAT(app.log, ElementsAre("hide", "unminimize", "show", "focus"));
  EXPECT_FALSE(app.exit_code);
  app.menu(app, "quit");
  EXPECT_EQ(app.exit_code, 0);

  app.log.clear();
  using K = TrayIconEvent::Kind;
  for (TrayIconEvent ignored : {TrayIconEvent{K::Click, MouseButton::Left, ButtonState::Down},
                                TrayIconEvent{K::Click, MouseButton::Right, ButtonState::Up},
                                TrayIconEvent{K::Click, MouseButton::Middle, ButtonState::Up},
                                TrayIconEvent{K::DoubleClick, MouseButton::Left, ButtonState::Up},
                                TrayIconEvent{K::Enter}, TrayIconEvent{K::Move}, TrayIconEvent{K::Leave}})
    app.icon(app, ignored);
  EXPECT_TRUE(app.log.empty());
  app.icon(app, TrayIconEvent{K::Click, MouseButton::Left, ButtonState::Up});
  EXPECT_THAT(app.log, ElementsAre("unminimize", "show", "focus"));

  app.log.clear();
  handle_second_instance(app, {"dezavu", "--anything"}, "/elsewhere");
  EXPECT_THAT(app.log, ElementsAre("unminimize", "show", "focus"));
}

TEST_F(StartupTest, DownloadsAreReportedWithSortedKeysAndAlwaysProceed) {
  FakeApp app;
  ASSERT_TRUE(setup_app(app));
  DownloadHandler& downloads = app.main_->downloads;
  const std::string url = "blob:dezavu://dezavu.localhost/1";
  EXPECT_TRUE(downloads(*app.main_, {DownloadEvent::Kind::Requested, url, std::nullopt, false}));
  EXPECT_TRUE(downloads(*app.main_, {DownloadEvent::Kind::Finished, url, std::nullopt, false}));
  EXPECT_TRUE(downloads(*app.main_, {DownloadEvent::Kind::Finished, url, std::string("/tmp/a\xff.txt"), true}));
  EXPECT_THAT(app.emitted,
              ElementsAre("main qz-chat-download {\"phase\":\"started\",\"url\":\"" + url + "\"}",
                          "main qz-chat-download {\"path\":null,\"phase\":\"finished\",\"success\":false,\"url\":\"" +
                              url + "\"}",
                          "main qz-chat-download {\"path\":\"/tmp/a\xef\xbf\xbd.txt\",\"phase\":\"finished\","
                          "\"success\":true,\"url\":\"" +
                              url + "\"}"));
}

}  // namespace
}  // namespace dezavu::host
