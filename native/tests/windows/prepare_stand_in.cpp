// Stand-in for fetching a URL in the Windows test program (the real one downloads with libcurl). A URL
// "stand-in:TEXT" is "downloaded" by writing TEXT into the drag's folder under the entry's name; no network is used.
#include <fstream>

#include "file_drag/ole_formats.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/texts.hpp"

namespace dezavu::file_drag {

namespace fs = std::filesystem;

PathOrError fetch_drag_url(DragSession& session, std::size_t index, const Source& source) {
  constexpr std::string_view kPrefix = "stand-in:";
  if (!source.url->starts_with(kPrefix)) return std::unexpected(std::string(texts::kBadUrl));
  const DragEntry& entry = *session.entries[index];
  std::error_code ec;
  fs::create_directories(session.temp_dir, ec);
  const fs::path path = session.temp_dir / ole::path_from_utf8(entry.item.name);
  std::ofstream(path, std::ios::binary) << source.url->substr(kPrefix.size());
  emit_drag_status(session, index, texts::kSaved, fs::file_size(path, ec));
  return path;
}

}  // namespace dezavu::file_drag
