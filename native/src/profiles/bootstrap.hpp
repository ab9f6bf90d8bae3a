#pragma once
// Materialisation of the active profile and the two answers built from it:
// DesktopBootstrapResult and ProfileCommandResult.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/loading.hpp"
#include "config/runtime.hpp"
#include "profiles/index.hpp"
#include "profiles/records.hpp"

namespace dezavu::profiles {

// All four present or all four absent (no usable active profile).
struct ActiveProfileView {
  std::optional<DiZiritopProfile> profile;
  std::optional<std::string> source;  // display text of the profile's qz.cfg.yaml
  std::optional<config::DesktopRuntime> runtime;
  std::optional<config::DesktopConfigView> config;
};

// Re-resolves the active profile's configuration copy, moves a session token found in it into the
// saved session, rewrites the copy only when its text changes, and builds runtime and view. The
// index is only read.
std::expected<ActiveProfileView, std::string> materialize_active_profile(const ProfileStorage& storage,
                                                                         const DiZiritopProfileIndex& index);

// build_chat_runtime plus profileId and storageNamespace.
config::DesktopRuntime build_profile_runtime(std::string_view id, const config::DiZiritopConfig& config);
// Sets (or removes) sessionToken and authorizationToken from the saved session.
void inject_session_tokens(config::DesktopRuntime& runtime, const std::optional<DiZiritopProfileSession>& session);

// {install, profile, profiles, activeProfileId, activeRuntime, activeConfig, source}; materialises
// after the caller saved the index.
std::expected<ojson, std::string> build_profile_result(const ProfileStorage& storage,
                                                       const DiZiritopProfileIndex& index,
                                                       const DiZiritopProfile& profile);

// {install, profiles, activeProfileId, activeProfile, activeRuntime, activeConfig, source,
//  needsProfile, legacyMigrated}
ojson bootstrap_result(const ProfileStorage& storage, const DiZiritopProfileIndex& index, const ActiveProfileView& view,
                       bool legacy_migrated);

using AppConfigLoader = std::function<std::expected<config::LoadedAppConfig, std::string>()>;

// The body of qz_desktop_bootstrap: migrates a legacy qz.cfg.yaml (found by `load_legacy`) into a
// first profile when the index holds none, then answers the bootstrap record.
std::expected<ojson, std::string> desktop_bootstrap(const ProfileStorage& storage, const AppConfigLoader& load_legacy);

}  // namespace dezavu::profiles
