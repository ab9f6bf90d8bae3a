#pragma once
// Local file services for the page: exists, stat, SHA-256, chunked read, open and reveal.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dezavu::lan {

struct FileHash {
  std::string sha256;      // 64 lower-case hex digits
  std::uint64_t size = 0;  // bytes read
};

// Streams the file through a 1 MiB buffer.
std::expected<FileHash, std::string> hash_file_sha256(const std::filesystem::path& path);

struct FileStat {
  std::string name;
  std::uint64_t size = 0;
};

nlohmann::ordered_json file_stat_to_json(const FileStat& stat);

inline constexpr std::uint64_t kMaxChunkBytes = 16'777'216;

// Command bodies; `path` is the page's text (trimmed by all but qz_local_file_exists).
std::expected<bool, std::string> qz_local_file_exists(std::string_view path);
std::expected<FileStat, std::string> qz_file_stat(std::string_view path);
std::expected<std::string, std::string> qz_file_sha256(std::string_view path);
std::expected<std::vector<std::uint8_t>, std::string> qz_file_read_chunk(std::string_view path, std::uint64_t offset,
                                                                         std::uint64_t length);
std::expected<void, std::string> qz_open_local_file(std::string_view path);
std::expected<void, std::string> qz_reveal_local_file(std::string_view path);

}  // namespace dezavu::lan
