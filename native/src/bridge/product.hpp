#pragma once
// Who this application is: its name, version and identifier, shared by every layer.
#include <string_view>

#include "generated/version.hpp"

namespace dezavu::app {

inline constexpr std::string_view kProductName = "DE Zavu";
inline constexpr std::string_view kVersion = kBuildVersion;
inline constexpr std::string_view kIdentifier = "com.tolvane.dezavu";

}  // namespace dezavu::app
