#pragma once
// The profile index <profilesRoot>/index.json and the services every profile operation shares.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/app_handle.hpp"
#include "config/storage.hpp"
#include "platform/secret_store.hpp"
#include "profiles/records.hpp"

namespace dezavu::profiles {

// Where profiles and sessions live, and the key that protects saved tokens.
struct ProfileStorage {
  config::DesktopStorageLayout layout;
  platform::SecretStore secrets;
};

// The layout of this process and the token protection of the user (key in the per-user
// configuration folder of the handle).
std::expected<ProfileStorage, std::string> open_profile_storage(const app::AppHandle& app);

// Creates the profiles root, then the sessions root (0700), with missing parents.
std::expected<void, std::string> ensure_profile_dirs(const config::DesktopStorageLayout& layout);

std::filesystem::path profile_index_path(const config::DesktopStorageLayout& layout);

// A missing index (or a folder of that name) reads as {1, null, []} and nothing is written.
std::expected<DiZiritopProfileIndex, std::string> load_profile_index(const config::DesktopStorageLayout& layout);
// Replaces index.json whole (temporary file and rename), so a crash leaves the old or the new index.
std::expected<void, std::string> save_profile_index(const config::DesktopStorageLayout& layout,
                                                    const DiZiritopProfileIndex& index);

// 4 to 80 bytes of ASCII letters, digits, '-' and '_'.
std::expected<void, std::string> validate_profile_id(std::string_view id);

// Unix time in milliseconds as decimal text; "0" before 1970.
std::string now_millis_text();
std::string millis_text(std::chrono::system_clock::time_point at);

// Removes every profile whose id equals `id` byte for byte; the rest keep their order.
void remove_profiles_with_id(std::vector<DiZiritopProfile>& profiles, std::string_view id);

// The first profile with that id, or null.
DiZiritopProfile* find_profile(DiZiritopProfileIndex& index, std::string_view id);
const DiZiritopProfile* find_profile(const DiZiritopProfileIndex& index, std::string_view id);

}  // namespace dezavu::profiles
