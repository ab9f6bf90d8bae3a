#pragma once
// Starting, answering and cancelling a drag-out: checks the page's request, builds the session, fills the
// single active-drag slot and starts the worker.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/app_handle.hpp"
#include "file_drag/records.hpp"
#include "file_drag/session_state.hpp"

namespace dezavu::file_drag {

VoidResult start_drag_session(const app::AppHandle& app, const std::string& window_label, const std::string& id,
                              std::vector<Item> items, std::optional<Preview> preview, bool copy);
// An entry for `item`; an item whose path names a regular file is answered (and sized) already.
std::unique_ptr<DragEntry> make_drag_entry(Item item);
VoidResult resolve_drag_item(const std::string& id, const std::string& key, Source source);
VoidResult cancel_drag(const std::string& id);

}  // namespace dezavu::file_drag
