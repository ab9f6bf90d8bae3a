// The frame of preparing one entry, shared by every build: the kept outcome, the wait for the page's answer, a
// local path taken where it is, and the failure report. Fetching a URL is fetch_drag_url's.
#include <chrono>

#include "file_drag/ole_formats.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/texts.hpp"

namespace dezavu::file_drag {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

// The page's answer for the entry, or why there is none: it never came in time, the drag was cancelled, or the
// entry's lock was poisoned.
std::expected<Source, std::string> wait_for_source(DragSession& session, std::size_t index) {
  DragEntry& entry = *session.entries[index];
  const auto start = Clock::now();
  auto guard = entry.source.lock();
  if (guard.poisoned()) return fail(texts::kPrepareFailed);
  if (!*guard) {
    emit_drag_status(session, index, texts::kPreparing, 0, entry.item.size);
    while (!*guard && !session.cancelled.load()) {
      if (Clock::now() - start > session.settings.answer_wait) return fail(texts::kAnswerTimeout);
      guard.wait_for(entry.source_ready, session.settings.answer_slice);
      if (guard.poisoned()) return fail(texts::kPrepareFailed);
    }
  }
  if (session.cancelled.load()) return fail(texts::kTransferCancelled);
  return **guard;
}

}  // namespace

PathOrError prepare_drag_file(DragSession& session, std::size_t index) {
  DragEntry& entry = *session.entries[index];
  auto prepared = entry.prepared.lock();
  if (prepared.poisoned()) return fail(texts::kPrepareFailed);
  if (auto* ready = std::get_if<Ready>(&*prepared)) return ready->path;
  if (auto* failed = std::get_if<Failed>(&*prepared)) return std::unexpected(failed->message);

  PathOrError result = fail(texts::kPrepareFailed);
  if (auto source = wait_for_source(session, index); !source) {
    result = std::unexpected(source.error());
  } else if (source->error) {
    result = std::unexpected(*source->error);
  } else if (source->path) {
    const fs::path path = ole::path_from_utf8(*source->path);
    std::error_code ec;
    result = fs::is_regular_file(path, ec) ? PathOrError(path) : fail(texts::kFileGone);
  } else if (source->url) {
    result = fetch_drag_url(session, index, *source);
  } else {
    result = fail(texts::kNoAddress);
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
