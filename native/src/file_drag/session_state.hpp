#pragma once
// One drag-out's state: its entries with their answers and outcomes, the shared flags, the single active-drag
// slot, and the status events. What the worker, preparation, the backends and the OLE formats work on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/app_handle.hpp"
#include "file_drag/records.hpp"
#include "util/poisonable.hpp"

namespace dezavu::file_drag {

class DragBackend;

struct NotPrepared {};
struct Ready {
  std::filesystem::path path;
};
struct Failed {
  std::string message;
};
using PrepareState = std::variant<NotPrepared, Ready, Failed>;

struct DragEntry {
  Item item;
  util::Poisonable<std::optional<Source>> source;
  std::condition_variable source_ready;
  util::Poisonable<PrepareState> prepared;
};

// Timeouts of file preparation; tests shorten them.
struct PrepareSettings {
  std::chrono::milliseconds answer_wait{120'000};
  std::chrono::milliseconds answer_slice{250};
  std::chrono::milliseconds connect_timeout{20'000};
  std::chrono::milliseconds read_timeout{15'000};
  std::chrono::milliseconds total_timeout{1'800'000};
  long max_redirects = 5;
  std::chrono::milliseconds progress_interval{150};
};

// The native window a drag belongs to; 0 is none.
using NativeWindow = std::uintptr_t;

struct DragSession {
  app::AppHandle app;
  std::string id;
  std::string window_label;
  NativeWindow window_handle = 0;
  std::vector<std::unique_ptr<DragEntry>> entries;
  std::filesystem::path temp_dir;
  std::optional<Preview> preview;
  bool copy = false;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> async_mode{true};
  std::atomic<bool> in_async_operation{false};
  std::atomic<bool> failed{false};
  std::atomic<bool> final_reported{false};

  std::shared_ptr<DragBackend> backend;
  PrepareSettings settings;
};

using DragSlot = util::Poisonable<std::shared_ptr<DragSession>>;
DragSlot& active_drag_slot();

// Settings every new session starts with.
PrepareSettings& default_prepare_settings();

using VoidResult = std::expected<void, std::string>;

void emit_drag_status(const DragSession& session, std::size_t index, std::string_view state, std::uint64_t received,
                      std::optional<std::uint64_t> total = std::nullopt, std::optional<std::string> path = std::nullopt,
                      std::optional<std::string> error = std::nullopt);
void report_drag_finished(DragSession& session, bool success);

// Sets `cancelled` and wakes every preparation waiting for the page.
void cancel_session(DragSession& session);
// Empties the slot when it still holds this session (same id); a poisoned slot is left alone.
void release_drag_slot(const DragSession& session);

}  // namespace dezavu::file_drag
