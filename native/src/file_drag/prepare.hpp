#pragma once
// Turns one entry's answer from the page into a local file: a path used where it is, or a verified
// download into the drag's folder. Each entry is prepared once; its outcome is kept.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "file_drag/session_state.hpp"

namespace dezavu::file_drag {

using PathOrError = std::expected<std::filesystem::path, std::string>;

// Any thread; may block for minutes (waiting for the page, then downloading).
PathOrError prepare_drag_file(DragSession& session, std::size_t index);

// Fetches the answer's URL into the drag's folder (a verified download; a stand-in in the Windows test program).
PathOrError fetch_drag_url(DragSession& session, std::size_t index, const Source& source);

PathOrError download_drag_file(const std::string& url, DragEntry& entry, DragSession& session, std::size_t index,
                               std::optional<std::uint64_t> source_size, const std::filesystem::path& part_path,
                               const std::filesystem::path& final_path);

// Redirects are ours to follow: only to http or https, never from https down to http, and never to an address
// with a user name or password.
bool redirect_allowed(const std::string& from, const std::string& to);

inline constexpr std::uint64_t kUnknownSizeNeed = 1ull << 20;

// At least `need` plus the shared free-space margin (util::kFreeSpaceMargin, 64 MiB) must stay free in the
// folder's file system.
VoidResult ensure_free_space(const std::filesystem::path& folder, std::uint64_t need);

}  // namespace dezavu::file_drag
