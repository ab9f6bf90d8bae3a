#include "lan/staging.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lan/clock.hpp"
#include "lan/offer_files.hpp"
#include "lan/transfer_texts.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

bool is_visible_header_value(std::string_view value) {
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (!(b == 0x09 || (b >= 0x20 && b <= 0x7E))) return false;
  }
  return true;
}

std::expected<void, std::string> append_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string(std::strerror(errno)));
    }
    if (n == 0) return std::unexpected(std::string(std::strerror(EIO)));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

StagingRegistry& init_staging_registry() {
  static StagingRegistry registry;
  return registry;
}

void purge_stale_stages(StagingMap& stages, std::uint64_t now_ms) {
  std::erase_if(stages, [now_ms](const auto& item) {
    const std::uint64_t created = item.second.created_ms;
    const std::uint64_t age = now_ms > created ? now_ms - created : 0;
    return age >= kStageMaxAgeMs;
  });
}

std::expected<std::string, std::string> qz_stage_file_begin(StagingRegistry& registry, std::string_view file_name) {
  const std::string name = safe_file_name(file_name, kStageFileNameChars);
  auto folder = create_temp_offer_subdir();
  if (!folder) return std::unexpected(folder.error());
  const std::filesystem::path path = *folder / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(path), std::strerror(errno)}));
  ::close(fd);
  const std::string id = sha256_hex_prefix(util::fill("stage:{}:{}", {util::display_path(path), time_pid_tag()}), 32);

  auto stages = registry.lock();
  if (stages.poisoned()) {
    // An id that no later call would know is useless to the page; say so and drop the empty file.
    stages.unlock();
    remove_temp_offer_file(path);
    return std::unexpected(std::string(texts::kStageRegistryFailed));
  }
  const std::uint64_t now = now_unix_ms();
  purge_stale_stages(*stages, now);
  (*stages)[id] = StagedFile{path, now};
  return id;
}

std::expected<std::uint64_t, std::string> qz_stage_file_append_raw(StagingRegistry& registry,
                                                                   const app::Request& request) {
  const auto header = request.header(texts::kStageIdHeader);
  if (!header || !is_visible_header_value(*header)) return std::unexpected(std::string(texts::kStageIdMissing));
  const std::string id(util::trim_ws(*header));

  std::filesystem::path path;
  {
    auto stages = registry.lock();
    const auto it = stages.poisoned() ? stages->end() : stages->find(id);
    if (it == stages->end()) return std::unexpected(std::string(texts::kStageIdUnknown));
    path = it->second.path;
  }
  if (!request.raw) return std::unexpected(std::string(texts::kStageExpectedRaw));

  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return std::unexpected(util::fill(texts::kOpenFailed, {util::display_path(path), std::strerror(errno)}));
  auto written = append_all(fd, request.body);
  ::close(fd);
  if (!written)
    return std::unexpected(util::fill(texts::kStageAppendFailed, {util::display_path(path), written.error()}));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> qz_stage_file_path(StagingRegistry& registry, std::string_view id) {
  auto stages = registry.lock();
  if (stages.poisoned()) return std::nullopt;
  const auto it = stages->find(std::string(util::trim_ws(id)));
  if (it == stages->end()) return std::nullopt;
  return util::display_path(it->second.path);
}

}  // namespace dezavu::lan
