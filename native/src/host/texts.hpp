#pragma once
// Exact texts of start-up, the tray and the web view hooks, shared by the code and its tests.
#include <string_view>

namespace dezavu::host::texts {

inline constexpr std::string_view kRunFailed = "error while running DE Zavu desktop app";
inline constexpr std::string_view kTrayNotAvailable = "DE Zavu tray is not available: {}";
inline constexpr std::string_view kMainWindowMissing = "DE Zavu main window configuration missing";
inline constexpr std::string_view kMicrophoneNotInstalled = "DE Zavu: обработчик микрофона не установлен: {}";

inline constexpr std::string_view kTrayTooltip = "DE Zavu";
inline constexpr std::string_view kTrayShow = "Показать DE Zavu";
inline constexpr std::string_view kTrayHide = "Скрыть окно";
inline constexpr std::string_view kTrayQuit = "Выход";

inline constexpr std::string_view kChatDownloadEvent = "qz-chat-download";
// Emitted to the main window when the user clicks one of the page's notifications: {tag}.
inline constexpr std::string_view kNotificationClickEvent = "qz-notification-click";
// Emitted to the page whenever the window's inner size changes.
inline constexpr std::string_view kResizedEvent = "dezavu://resize";

}  // namespace dezavu::host::texts
