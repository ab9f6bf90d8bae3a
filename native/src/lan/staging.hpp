#pragma once
// Upload staging: the page streams a file into the temporary offers folder in raw slices
// and then offers the staged path.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/commands.hpp"
#include "util/poisonable.hpp"

namespace dezavu::lan {

struct StagedFile {
  std::filesystem::path path;
  std::uint64_t created_ms = 0;
};

using StagingMap = std::map<std::string, StagedFile>;
using StagingRegistry = util::Poisonable<StagingMap>;

inline constexpr std::uint64_t kStageMaxAgeMs = 3'600'000;
inline constexpr std::size_t kStageFileNameChars = 160;

// The process-wide registry, created on first use.
StagingRegistry& init_staging_registry();

// Drops entries registered `kStageMaxAgeMs` or more before `now_ms`; their files stay.
void purge_stale_stages(StagingMap& stages, std::uint64_t now_ms);

// Creates an empty file <offers folder>/<time tag>/<safe name> and registers it; answers its id.
std::expected<std::string, std::string> qz_stage_file_begin(StagingRegistry& registry, std::string_view file_name);
// Appends the raw body of `request` to the file named by its qz-stage-id header; answers the new length.
std::expected<std::uint64_t, std::string> qz_stage_file_append_raw(StagingRegistry& registry,
                                                                   const app::Request& request);
// The staged file's path, or nothing when the id is unknown or the registry unusable.
std::optional<std::string> qz_stage_file_path(StagingRegistry& registry, std::string_view id);

}  // namespace dezavu::lan
