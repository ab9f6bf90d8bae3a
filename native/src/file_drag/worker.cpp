#include "file_drag/worker.hpp"

#include <thread>
#include <vector>

#include "file_drag/backend.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/texts.hpp"

namespace dezavu::file_drag {

namespace {

void failure_path(DragSession& session) {
  if (!session.cancelled.load()) session.failed.exchange(true);
  report_drag_finished(session, false);
}

void copy_mode(DragSession& session, DragBackend& backend) {
  std::vector<std::filesystem::path> files;
  for (std::size_t i = 0; i < session.entries.size(); ++i) {
    auto file = prepare_drag_file(session, i);
    if (!file) return failure_path(session);  // the clipboard stays as it was
    files.push_back(std::move(*file));
  }
  if (!backend.set_clipboard_files(session, files)) return failure_path(session);
  report_drag_finished(session, true);
}

void drag_mode(const std::shared_ptr<DragSession>& session, DragBackend& backend) {
  const DragResult result = backend.run_drag(session);
  if (result.kind == DragResult::Kind::NotStarted) {
    report_drag_finished(*session, false);
    return;
  }
  emit_drag_status(*session, 0, texts::kReleased, 0);
  switch (result.kind) {
    case DragResult::Kind::Cancelled:
      cancel_session(*session);
      report_drag_finished(*session, false);
      break;
    case DragResult::Kind::Failed:
      session->failed.exchange(true);
      report_drag_finished(*session, false);
      break;
    default:
      // An asynchronous drop reports its own end; a finished one only succeeds when no file failed.
      if (!session->in_async_operation.load()) report_drag_finished(*session, result.copied && !session->failed.load());
      break;
  }
  const auto since = std::chrono::steady_clock::now();
  while (session->in_async_operation.load() && std::chrono::steady_clock::now() - since < kAsyncDropLimit) {
    backend.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

void run_drag_worker(const std::shared_ptr<DragSession>& session) {
  DragBackend* backend = session->backend.get();
  if (!backend || !backend->enter_worker()) {
    failure_path(*session);
  } else {
    if (session->copy)
      copy_mode(*session, *backend);
    else
      drag_mode(session, *backend);
    backend->leave_worker();
  }
  // End step: nothing keeps waiting for the page, one final status at the latest now, the slot is free.
  cancel_session(*session);
  report_drag_finished(*session, false);
  release_drag_slot(*session);
}

}  // namespace dezavu::file_drag
