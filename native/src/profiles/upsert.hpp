#pragma once
// Creating or updating a profile by its backend origin, and the profile's configuration copy
// <profilesRoot>/<id>/qz.cfg.yaml.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "config/record.hpp"
#include "profiles/records.hpp"

namespace dezavu::profiles {

// First 12 lowercase hexadecimal digits of the SHA-256 of the text.
std::string profile_id_digest(std::string_view text);
// "sha256:" and the 64-digit digest of the text exactly as given.
std::string content_hash(std::string_view text);

std::filesystem::path profile_config_path(const std::filesystem::path& profiles_dir, std::string_view id);

// Writes the YAML text of the configuration to <id>/qz.cfg.yaml (folder 0700, file 0600, replaced
// whole through a temporary file); answers the file's path.
std::expected<std::filesystem::path, std::string> write_profile_config(const std::filesystem::path& profiles_dir,
                                                                       std::string_view id,
                                                                       const config::DiZiritopConfig& config);

// Finds the profile whose origin equals the backend origin of `backend_origin` or appends a new
// one, writes its configuration copy and makes it active. On an error the index is unchanged.
std::expected<DiZiritopProfile, std::string> upsert_profile(const std::filesystem::path& profiles_dir,
                                                            DiZiritopProfileIndex& index,
                                                            std::string_view backend_origin,
                                                            const config::DiZiritopConfig& config,
                                                            const DiZiritopProfileSource& source);

}  // namespace dezavu::profiles
