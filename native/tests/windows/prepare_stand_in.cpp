// Stand-in for file preparation in the Windows test program (the real one downloads with libcurl). It keeps
// the contract the data object and the worker rely on: it waits for the page's answer (sending "preparing"),
// takes a local path where it is, keeps one outcome per entry, and reports a failure as the entry's "error"
// (and the session's `failed`) unless the session was cancelled. A URL "stand-in:TEXT" is "downloaded" by
// writing TEXT into the drag's folder under the entry's name; no network is used.
#include <fstream>

#include "file_drag/ole_formats.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/texts.hpp"

namespace dezavu::file_drag {

namespace fs = std::filesystem;

PathOrError prepare_drag_file(DragSession& session, std::size_t index) {
  DragEntry& entry = *session.entries[index];
  auto prepared = entry.prepared.lock();
  if (auto* ready = std::get_if<Ready>(&*prepared)) return ready->path;
  if (auto* failed = std::get_if<Failed>(&*prepared)) return std::unexpected(failed->message);

  PathOrError result = std::unexpected(std::string(texts::kPrepareFailed));
  std::optional<Source> source;
  {
    const auto start = std::chrono::steady_clock::now();
    auto guard = entry.source.lock();
    if (!*guard) emit_drag_status(session, index, texts::kPreparing, 0, entry.item.size);
    bool timed_out = false;
    while (!*guard && !session.cancelled.load()) {
      if (std::chrono::steady_clock::now() - start > session.settings.answer_wait) {
        timed_out = true;
        break;
      }
      guard.wait_for(entry.source_ready, session.settings.answer_slice);
    }
    if (timed_out)
      result = std::unexpected(std::string(texts::kAnswerTimeout));
    else if (session.cancelled.load())
      result = std::unexpected(std::string(texts::kTransferCancelled));
    else
      source = *guard;
  }
  if (source) {
    std::error_code ec;
    const std::string prefix = "stand-in:";
    if (source->error) {
      result = std::unexpected(*source->error);
    } else if (source->path) {
      const fs::path path = ole::path_from_utf8(*source->path);
      result = fs::is_regular_file(path, ec) ? PathOrError(path) : std::unexpected(std::string(texts::kFileGone));
    } else if (source->url && source->url->starts_with(prefix)) {
      fs::create_directories(session.temp_dir, ec);
      const fs::path path = session.temp_dir / ole::path_from_utf8(entry.item.name);
      std::ofstream(path, std::ios::binary) << source->url->substr(prefix.size());
      emit_drag_status(session, index, texts::kSaved, fs::file_size(path, ec));
      result = path;
    } else {
      result = std::unexpected(std::string(texts::kNoAddress));
    }
  }
  if (!result && !session.cancelled.load()) {
    session.failed.exchange(true);
    emit_drag_status(session, index, texts::kError, 0, std::nullopt, std::nullopt, result.error());
  }
  if (result)
    *prepared = Ready{*result};
  else
    *prepared = Failed{result.error()};
  return result;
}

}  // namespace dezavu::file_drag
