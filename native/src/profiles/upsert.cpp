/*
 * Keeps one stored profile per backend origin: a configuration copy on disk and an entry in the
 * index the caller passes in. upsert_profile normalises the link and the configuration, looks the
 * origin up in the index, and either refreshes the entry found or appends a new one. Both branches
 * go through write_profile_config first and touch the index after it succeeds, so a failed write
 * cannot leave an entry pointing at a missing copy. The index is changed in memory here and not
 * saved.
 */
#include "profiles/upsert.hpp"

#include "config/endpoints.hpp"
#include "config/links.hpp"
#include "config/texts.hpp"
#include "config/yaml.hpp"
#include "profiles/index.hpp"
#include "profiles/texts.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::profiles {

namespace fs = std::filesystem;

namespace {

// Reaches the missing parent folders that create_dirs makes as well; a folder that already exists
// keeps its bits.
constexpr unsigned kProfileDirMode = 0700;
// The copy may hold a session token until the next materialisation moves it out.
constexpr unsigned kProfileConfigMode = 0600;

}  // namespace

// Twelve digits keep 48 of the 256 bits, so different texts can share a digest; upsert_profile
// therefore looks its first choice of id up in the index.
std::string profile_id_digest(std::string_view text) { return util::sha256_hex(text).substr(0, 12); }

std::string content_hash(std::string_view text) { return std::string(texts::kHashPrefix) + util::sha256_hex(text); }

fs::path profile_config_path(const fs::path& profiles_dir, std::string_view id) {
  return profiles_dir / std::string(id) / std::string(config::texts::kConfigFileName);
}

std::expected<fs::path, std::string> write_profile_config(const fs::path& profiles_dir, std::string_view id,
                                                          const config::DiZiritopConfig& config) {
  // The id becomes a folder name, and profile_config_path joins it unchecked, so the check comes
  // before anything is created.
  if (auto valid = validate_profile_id(id); !valid) return std::unexpected(valid.error());
  const fs::path dir = profiles_dir / std::string(id);
  if (auto made = util::create_dirs(dir, kProfileDirMode); !made)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(dir), made.error()}));
  auto yaml = config::config_to_yaml(config);
  if (!yaml) return std::unexpected(util::fill(config::texts::kSerializeFailed, {yaml.error()}));
  const fs::path path = profile_config_path(profiles_dir, id);
  if (auto written = util::write_file_atomic(path, *yaml, kProfileConfigMode); !written)
    return std::unexpected(util::fill(texts::kWriteFailed, {util::display_path(path), written.error()}));
  return path;
}

std::expected<DiZiritopProfile, std::string> upsert_profile(const fs::path& profiles_dir, DiZiritopProfileIndex& index,
                                                            std::string_view backend_origin,
                                                            const config::DiZiritopConfig& config,
                                                            const DiZiritopProfileSource& source) {
  // Read once, so a new profile gets equal created_at and updated_at.
  const std::string now = now_millis_text();
  auto link = config::normalize_link(backend_origin);
  if (!link) return std::unexpected(link.error());
  const std::string& origin = link->origin;
  auto normalized = config::normalize_profile_endpoints(config, origin);
  if (!normalized) return std::unexpected(normalized.error());
  const std::string title = config::profile_title_for(*normalized, origin);

  // The lookup compares normalised origins, so different spellings of a link that normalise alike
  // meet the same entry. The pointer stays valid because this branch adds nothing to the vector.
  if (DiZiritopProfile* existing = [&]() -> DiZiritopProfile* {
        for (auto& p : index.profiles)
          if (p.origin == origin) return &p;
        return nullptr;
      }()) {
    // The existing id is reused, so the copy is replaced in its folder and created_at stays as it
    // was.
    if (auto written = write_profile_config(profiles_dir, existing->id, *normalized); !written)
      return std::unexpected(written.error());
    existing->title = title;
    existing->origin = origin;
    existing->source = source;
    existing->updated_at = now;
    index.active_profile_id = existing->id;
    return *existing;
  }

  // Origin and source URL give a repeatable id. If it is already taken, the time replaces the URL
  // in the digest.
  std::string id = std::string(texts::kProfileIdPrefix) + profile_id_digest(origin + ":" + source.url.value_or(""));
  if (find_profile(index, id)) id = std::string(texts::kProfileIdPrefix) + profile_id_digest(origin + ":" + now);
  if (auto written = write_profile_config(profiles_dir, id, *normalized); !written)
    return std::unexpected(written.error());
  DiZiritopProfile profile;
  profile.id = id;
  profile.title = title;
  profile.origin = origin;
  profile.source = source;
  profile.created_at = now;
  profile.updated_at = now;
  index.profiles.push_back(profile);
  index.active_profile_id = id;
  return profile;
}

}  // namespace dezavu::profiles
