#pragma once
// The profile commands that change the index: creation from a link or configuration content,
// refresh, selection, deletion and the last user. Each loads the index, changes it, saves it whole
// and answers the materialised active profile.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "profiles/bootstrap.hpp"
#include "profiles/index.hpp"
#include "profiles/records.hpp"

namespace dezavu::profiles {

// The configuration of a profile made from a link alone.
config::DiZiritopConfig default_profile_config(std::string_view origin);

// ProfileCommandResult
std::expected<ojson, std::string> create_profile_from_url(const ProfileStorage& storage, std::string_view url,
                                                          const Text& config_content, const Text& source_url);
std::expected<ojson, std::string> create_profile_from_config_content(const ProfileStorage& storage,
                                                                     std::string_view source_name,
                                                                     std::string_view config_content);
std::expected<ojson, std::string> refresh_profile_from_config_content(const ProfileStorage& storage,
                                                                      std::string_view profile_id,
                                                                      std::string_view config_content,
                                                                      std::string_view source_url);
std::expected<ojson, std::string> set_active_profile(const ProfileStorage& storage, std::string_view profile_id);

// DesktopBootstrapResult (legacyMigrated false)
std::expected<ojson, std::string> delete_profile(const ProfileStorage& storage, std::string_view profile_id);
std::expected<ojson, std::string> update_profile_last_user(const ProfileStorage& storage, std::string_view profile_id,
                                                           const std::optional<DiZiritopProfileLastUser>& user);

// Sets the last user (null clears) and updatedAt of the first profile with that id.
std::expected<void, std::string> set_profile_last_user(std::vector<DiZiritopProfile>& profiles,
                                                       std::string_view profile_id,
                                                       const std::optional<DiZiritopProfileLastUser>& user);

}  // namespace dezavu::profiles
