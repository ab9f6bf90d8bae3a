#pragma once
// Names and places of the LAN feature's files: safe file names, the time tag and hash prefixes that name new
// files and folders, and the temporary offers folder (bytes offered or staged by the page live there).
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace dezavu::lan {

// Replaces control characters (bidirectional controls included) and "*/:<>?\| with '_'.
std::string replace_unsafe_file_name_chars(std::string_view name);
// A name usable as a file name: unsafe characters replaced, dots and spaces trimmed at both ends,
// "file" when nothing remains, cut to `max_chars` characters.
std::string safe_file_name(std::string_view name, std::size_t max_chars);

// The first `n` lower-case hex digits of the SHA-256 of `text`.
std::string sha256_hex_prefix(std::string_view text, std::size_t n);
// "<unix ms>-<pid>": names new temporary and download folders.
std::string time_pid_tag();

// $TMPDIR/dezavu-<uid>/dezavu-p2p-offers (the path only; nothing is created).
std::filesystem::path temp_offers_dir();
// Creates the offers folder (and its per-user parent) with mode 0700 without following links, checking
// that both are this user's own folders. Answers the folder.
std::expected<std::filesystem::path, std::string> ensure_temp_offers_dir();
// Creates a new folder named by a time tag inside the offers folder (0700). Error: "Не удалось создать {}: {}".
std::expected<std::filesystem::path, std::string> create_temp_offer_subdir();
// True when `path`, resolved to its canonical form, lies inside the canonical offers folder.
bool is_temp_offer_file(const std::filesystem::path& path);
// Deletes an offer file made by the offer or staging code (inside the offers folder) and its folder when empty.
// Any other path is left alone.
void remove_temp_offer_file(const std::filesystem::path& path);

}  // namespace dezavu::lan
