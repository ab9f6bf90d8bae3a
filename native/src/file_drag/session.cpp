#include "file_drag/session.hpp"

#include <pthread.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "file_drag/backend.hpp"
#include "file_drag/ole_formats.hpp"
#include "file_drag/texts.hpp"
#include "file_drag/worker.hpp"
#include "file_drag_names/names.hpp"

namespace dezavu::file_drag {

namespace {

constexpr std::size_t kMaxIdBytes = 80;
constexpr std::size_t kMaxItems = 100;
constexpr std::size_t kMaxKeyBytes = 4096;

bool valid_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

std::mutex backend_mutex;
std::shared_ptr<DragBackend>& installed_backend() {
  static std::shared_ptr<DragBackend> backend;
  return backend;
}

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

}  // namespace

void install_drag_backend(std::shared_ptr<DragBackend> backend) {
  std::lock_guard lock(backend_mutex);
  installed_backend() = std::move(backend);
}

std::shared_ptr<DragBackend> drag_backend() {
  std::lock_guard lock(backend_mutex);
  return installed_backend();
}

std::unique_ptr<DragEntry> make_drag_entry(Item item) {
  auto entry = std::make_unique<DragEntry>();
  std::error_code ec;
  if (item.path && std::filesystem::is_regular_file(ole::path_from_utf8(*item.path), ec)) {
    const auto length = std::filesystem::file_size(ole::path_from_utf8(*item.path), ec);
    item.size = ec ? std::nullopt : std::optional<std::uint64_t>(length);
    Source source;
    source.path = item.path;
    *entry->source.lock() = std::move(source);
  }
  entry->item = std::move(item);
  return entry;
}

VoidResult start_drag_session(const app::AppHandle& app, const std::string& window_label, const std::string& id,
                              std::vector<Item> items, std::optional<Preview> preview, bool copy) {
  if (!valid_id(id)) return fail(texts::kBadId);
  if (items.empty() || items.size() > kMaxItems) return fail(texts::kBadCount);
  if (preview && !preview_usable(*preview)) return fail(texts::kBadPreview);
  file_drag_names::TakenNames taken;
  for (Item& item : items) {
    item.name = file_drag_names::unique_drag_file_name(item.name, taken);
    if (item.key.size() > kMaxKeyBytes) return fail(texts::kBadKey);
  }
  auto cache = app.app_cache_dir ? app.app_cache_dir() : app::PathResult(std::unexpected(std::string()));
  if (!cache) return fail(texts::kNoTempDir);
  auto backend = drag_backend();
  std::optional<NativeWindow> window = backend ? backend->native_window(window_label) : std::nullopt;
  if (!window) return fail(texts::kNoWindow);

  auto session = std::make_shared<DragSession>();
  for (Item& item : items) session->entries.push_back(make_drag_entry(std::move(item)));
  session->app = app;
  session->id = id;
  session->window_label = window_label;
  session->window_handle = *window;
  session->temp_dir = *cache / texts::kFolderName / id;
  session->preview = std::move(preview);
  session->copy = copy;
  session->backend = std::move(backend);
  session->settings = default_prepare_settings();

  auto slot = active_drag_slot().lock();
  if (slot.poisoned()) return fail(texts::kStartFailed);
  if (*slot) return fail(texts::kBusy);
  *slot = session;
  try {
    std::thread worker([session]() mutable {
      pthread_setname_np(pthread_self(), std::string(texts::kThreadName).c_str());
      run_drag_worker(session);
    });
    worker.detach();
  } catch (const std::system_error&) {
    slot->reset();
    return fail(texts::kStartFailed);
  }
  return {};
}

VoidResult resolve_drag_item(const std::string& id, const std::string& key, Source source) {
  std::shared_ptr<DragSession> session;
  {
    auto slot = active_drag_slot().lock();
    if (slot.poisoned()) return fail(texts::kUnavailable);
    if (!*slot || (*slot)->id != id) return fail(texts::kFinished);
    session = *slot;
  }
  for (auto& entry : session->entries) {
    if (entry->item.key != key) continue;
    auto guard = entry->source.lock();
    if (guard.poisoned()) return fail(texts::kUnavailable);
    if (!*guard) {
      *guard = std::move(source);
      entry->source_ready.notify_all();
    }
    return {};
  }
  return fail(texts::kNoEntry);
}

VoidResult cancel_drag(const std::string& id) {
  auto slot = active_drag_slot().lock();
  if (slot.poisoned()) return fail(texts::kUnavailable);
  if (*slot && (*slot)->id == id) cancel_session(**slot);
  return {};
}

}  // namespace dezavu::file_drag
