#include "file_drag/headless_backend.hpp"

#include <cstdlib>

#include "file_drag/prepare.hpp"
#include "file_drag/uri_list.hpp"
#include "util/files.hpp"

namespace dezavu::file_drag {

namespace {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

class HeadlessBackend final : public DragBackend {
 public:
  std::optional<NativeWindow> native_window(const std::string&) override { return 1; }

  DragResult run_drag(const std::shared_ptr<DragSession>& session) override {
    const char* dir = env("DEZAVU_DROP_DIR");
    if (!dir) return {DragResult::Kind::NotStarted};
    // A drop target that accepts a copy and reads the files one after another.
    for (std::size_t i = 0; i < session->entries.size(); ++i) {
      auto file = prepare_drag_file(*session, i);
      if (!file) continue;
      std::error_code ec;
      std::filesystem::copy_file(*file, std::filesystem::path(dir) / session->entries[i]->item.name,
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    // A target whose reads were refused because the drag was cancelled gives the drop up.
    if (session->cancelled.load()) return {DragResult::Kind::Cancelled};
    return {DragResult::Kind::Dropped, true};
  }

  bool set_clipboard_files(const DragSession&, const std::vector<std::filesystem::path>& files) override {
    const char* target = env("DEZAVU_CLIPBOARD_FILE");
    return target && util::write_file_atomic(target, uri_list(files)).has_value();
  }
};

}  // namespace

std::shared_ptr<DragBackend> make_headless_backend() { return std::make_shared<HeadlessBackend>(); }

}  // namespace dezavu::file_drag
