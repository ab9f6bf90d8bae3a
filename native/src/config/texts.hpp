#pragma once
// Exact texts of the configuration area, shared by the code and its tests.
#include <string_view>

namespace dezavu::config::texts {

// Storage layout
inline constexpr std::string_view kModePortable = "portable";
inline constexpr std::string_view kModeInstalled = "installed";
inline constexpr std::string_view kPortableMarker = "dezavu.portable";
inline constexpr std::string_view kPortableDataDir = "dezavu-data";
inline constexpr std::string_view kEnvInstallMode = "DEZAVU_INSTALL_MODE";
inline constexpr std::string_view kEnvHome = "DEZAVU_HOME";
inline constexpr std::string_view kAppConfigDirFailed = "Не удалось получить app_config_dir: {}";
}  // namespace dezavu::config::texts
