#include "file_drag/session_state.hpp"

#include "file_drag/texts.hpp"

namespace dezavu::file_drag {

DragSlot& active_drag_slot() {
  static DragSlot slot;
  return slot;
}

PrepareSettings& default_prepare_settings() {
  static PrepareSettings settings;
  return settings;
}

void cancel_session(DragSession& session) {
  session.cancelled.exchange(true);
  for (auto& entry : session.entries) entry->source_ready.notify_all();
}

void release_drag_slot(const DragSession& session) {
  auto slot = active_drag_slot().lock();
  if (slot.poisoned()) return;
  if (*slot && (*slot)->id == session.id) slot->reset();
}

void emit_drag_status(const DragSession& session, std::size_t index, std::string_view state, std::uint64_t received,
                      std::optional<std::uint64_t> total, std::optional<std::string> path,
                      std::optional<std::string> error) {
  DragStatus status{.id = session.id,
                    .key = index < session.entries.size() ? session.entries[index]->item.key : std::string(),
                    .state = std::string(state),
                    .received = received,
                    .total = total,
                    .path = std::move(path),
                    .error = std::move(error)};
  if (!session.app.emit) return;
  try {
    session.app.emit(session.window_label, std::string(texts::kEvent), to_json(status));
  } catch (...) {
    // Delivery is best effort: the drag goes on without this status.
  }
}

void report_drag_finished(DragSession& session, bool success) {
  if (session.final_reported.exchange(true)) return;
  const std::string_view state = success                 ? texts::kCompleted
                                 : session.failed.load() ? texts::kFailed
                                                         : texts::kCancelled;
  emit_drag_status(session, 0, state, 0);
}

}  // namespace dezavu::file_drag
