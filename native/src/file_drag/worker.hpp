#pragma once
// The drag worker: one thread per drag, copy mode or drag mode, always exactly one final status.
#include <chrono>
#include <memory>

#include "file_drag/session_state.hpp"

namespace dezavu::file_drag {

// How long the worker keeps serving an asynchronous drop before it stops waiting for its end.
inline constexpr std::chrono::seconds kAsyncDropLimit{1900};

void run_drag_worker(const std::shared_ptr<DragSession>& session);

}  // namespace dezavu::file_drag
