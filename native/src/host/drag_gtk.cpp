// Drag-out on GTK 3: the drag source and the clipboard the drag worker uses. Everything that touches
// GTK runs on the main loop; the worker thread waits for the answers.
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "file_drag/backend.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/uri_list.hpp"
#include "host/gtk_internal.hpp"

namespace dezavu::host {

namespace {

using file_drag::DragResult;
using file_drag::DragSession;
namespace fs = std::filesystem;

// The point of the preview picture that sits under the pointer, in pixels from its top left
// corner.
constexpr int kHotSpotX = 16, kHotSpotY = 20;
// The info numbers GTK hands back to the data callbacks, which choose the text format by them.
enum Target : guint { kUriList, kPlainText, kGnomeCopied };

// Runs `fn` on the main loop and waits for its answer; nothing when the loop does not answer in time.
template <class T>
std::optional<T> on_main(std::function<T()> fn, std::chrono::seconds limit) {
  // Shared with the posted function, so a late answer still has a promise to set after the wait
  // has timed out. For the same reason `fn` must own or outlive everything it captures.
  auto promise = std::make_shared<std::promise<T>>();
  auto answer = promise->get_future();
  post_to_main([promise, fn = std::move(fn)] { promise->set_value(fn()); });
  if (answer.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return answer.get();
}

// The one drag in progress (main thread only; the slot allows one drag at a time).
struct ActiveDrag {
  std::shared_ptr<DragSession> session;
  GtkWidget* source = nullptr;  // the calling window: the drag starts from it
  GtkWidget* view = nullptr;    // its web view, which must not take our own drop
  // Null until the drag has begun, then a reference of our own that finish_drag releases.
  GdkDragContext* context = nullptr;
  std::shared_ptr<std::promise<DragResult>> done;  // the worker waits on it
  // Each connected widget with its handler id, so that finish_drag can disconnect exactly these.
  std::vector<std::pair<GtkWidget*, gulong>> handlers;
  guint cancel_watch = 0;
  bool failed_signal = false;
  // Meaningful only when failed_signal is set.
  GtkDragResult failure = GTK_DRAG_RESULT_SUCCESS;
  bool cancel_requested = false;
  // Set by motion and drop over the web view, cleared when the drag leaves it.
  bool over_own_window = false;
};
ActiveDrag* active = nullptr;

// While the context is still null this is false, so signals raised before start has stored it are
// ignored.
bool ours(GdkDragContext* context) { return active && active->context && context == active->context; }

// Produces every file of the drag in entry order on a helper thread while the main loop keeps
// running, so the page's answers (and everything else) still get through.
std::vector<fs::path> produce_files(const std::shared_ptr<DragSession>& session) {
  struct State {
    std::atomic<bool> done{false};
    std::vector<fs::path> files;
  };
  // `done` is set after the last write to `files`, so the main thread reads the list only once it
  // is complete. An entry that cannot be prepared is left out and the others move up.
  auto state = std::make_shared<State>();
  std::thread([session, state] {
    for (std::size_t i = 0; i < session->entries.size(); ++i)
      if (auto file = file_drag::prepare_drag_file(*session, i)) state->files.push_back(*file);
    state->done = true;
    // The main loop may be asleep in a blocking iteration; without the wakeup it would not look at
    // `done` until some other event came.
    g_main_context_wakeup(nullptr);
  }).detach();
  while (!state->done) g_main_context_iteration(nullptr, TRUE);
  return state->files;
}

void on_data_get(GtkWidget*, GdkDragContext* context, GtkSelectionData* selection, guint info, guint, gpointer) {
  if (!ours(context)) return;
  // A reference of our own, because the nested main loop in produce_files can run other handlers,
  // and finish_drag among them would delete `active`.
  auto session = active->session;
  const auto files = produce_files(session);
  if (files.empty()) return;  // no data: the target sees the transfer fail
  const std::string data = info == kUriList ? file_drag::uri_list(files) : file_drag::plain_paths(files);
  // The 8 is the number of bits per unit: the data is plain bytes.
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(data.data()), gint(data.size()));
}

// Our own window refuses the drop, so releasing over it cancels the drag.
gboolean on_view_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  // Drags from other sources get FALSE and go on to the web view's own handling.
  if (!active || gtk_drag_get_source_widget(context) != active->source) return FALSE;
  active->over_own_window = true;
  // An empty action tells the source that nothing can be dropped here.
  gdk_drag_status(context, GdkDragAction(0), time);
  return TRUE;
}

void on_view_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  if (!active || gtk_drag_get_source_widget(context) != active->source) return;
  active->over_own_window = false;
  // Keeps the web view from handling the leave of a drag whose motion it was not given.
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_view_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!active || gtk_drag_get_source_widget(context) != active->source) return FALSE;
  // GTK emits drag-leave before drag-drop, which has just cleared the flag, so it is set again for
  // on_drag_end to see.
  active->over_own_window = true;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

// Only records the reason. GTK emits drag-end afterwards, and on_drag_end turns the record into
// the result.
gboolean on_drag_failed(GtkWidget*, GdkDragContext* context, GtkDragResult result, gpointer) {
  if (!ours(context)) return FALSE;
  active->failed_signal = true;
  active->failure = result;
  return TRUE;  // no "drag failed" animation
}

// The one way out once `active` is set. `active` is cleared first so that later callbacks find no
// drag, and the promise is set after the cleanup, so the waiting worker wakes when the next drag
// can already start.
void finish_drag(DragResult result) {
  ActiveDrag* d = active;
  active = nullptr;
  for (auto [widget, id] : d->handlers) g_signal_handler_disconnect(widget, id);
  // Zero when the drag failed to begin, as the timer is added last.
  if (d->cancel_watch) g_source_remove(d->cancel_watch);
  if (d->context) g_object_unref(d->context);
  d->done->set_value(result);
  delete d;
}

// Releasing over our own window counts as a cancel, wherever GTK saw the pointer last.
bool released_over_own_window(ActiveDrag& d) {
  if (d.over_own_window) return true;
  GdkWindow* dest = gdk_drag_context_get_dest_window(d.context);
  // Compares top-level windows, so a child window of ours under the pointer counts too.
  return dest && gdk_window_get_toplevel(dest) == gtk_widget_get_window(d.source);
}

void on_drag_end(GtkWidget*, GdkDragContext* context, gpointer) {
  if (!ours(context)) return;
  ActiveDrag& d = *active;
  DragResult result{DragResult::Kind::Dropped, false};
  // Cancelling comes before the failure reason, since a refused or cancelled drag can also arrive
  // here with a failure recorded.
  if (d.cancel_requested || released_over_own_window(d)) {
    result = {DragResult::Kind::Cancelled};
  } else if (d.failed_signal) {
    switch (d.failure) {
      case GTK_DRAG_RESULT_USER_CANCELLED:
      case GTK_DRAG_RESULT_GRAB_BROKEN:
        result = {DragResult::Kind::Cancelled};
        break;
      case GTK_DRAG_RESULT_NO_TARGET:
        result = {DragResult::Kind::Dropped, false};  // released where nothing takes files
        break;
      default:
        result = {DragResult::Kind::Failed};
        break;
    }
  } else {
    // Stays false when the target settled on anything but a copy.
    result.copied = gdk_drag_context_get_selected_action(context) == GDK_ACTION_COPY;
  }
  finish_drag(result);
}

// The page may cancel while the user still drags.
gboolean watch_cancel(gpointer) {
  if (!active) return G_SOURCE_REMOVE;
  if (active->session->cancelled.load() && !active->cancel_requested) {
    // Set before the call because GTK may end the drag inside it, and on_drag_end reads the flag.
    // After the call `active` may be gone, so nothing below touches it.
    active->cancel_requested = true;
    gtk_drag_cancel(active->context);
  }
  return G_SOURCE_CONTINUE;
}

// The caller owns the returned picture. Rows are packed without padding, four bytes a pixel, so a
// width of 32 gives 128 bytes a row.
GdkPixbuf* preview_pixbuf(const file_drag::Preview& p) {
  // Copies the pixels, so the picture does not depend on the preview's lifetime.
  GBytes* bytes = g_bytes_new(p.rgba.data(), p.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(p.width), int(p.height), int(p.width) * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

// The same files written in three formats, made ahead so that a paste only has to pick one. The
// clipboard owns it until clipboard_clear.
struct ClipboardData {
  std::string uri_list, gnome_copied, plain;
};

void clipboard_get(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  const auto* d = static_cast<ClipboardData*>(data);
  const std::string& text = info == kUriList ? d->uri_list : info == kGnomeCopied ? d->gnome_copied : d->plain;
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(text.data()), gint(text.size()));
}

// GTK calls this when the clipboard gets other contents or another owner.
void clipboard_clear(GtkClipboard*, gpointer data) { delete static_cast<ClipboardData*>(data); }

class GtkDragBackend final : public file_drag::DragBackend {
 public:
  explicit GtkDragBackend(GtkHost& host) : host_(host) {}

  std::optional<file_drag::NativeWindow> native_window(const std::string& label) override {
    auto handle = on_main<file_drag::NativeWindow>(
        [this, label]() -> file_drag::NativeWindow {
          GtkHostWindow* w = host_.host_window(label);
          // A window that is not realized has no native window yet. It gives 0, which ends as no
          // value, just like a timeout.
          if (!w || !gtk_widget_get_realized(GTK_WIDGET(w->gtk_window()))) return 0;
          return reinterpret_cast<file_drag::NativeWindow>(w->gtk_window());
        },
        std::chrono::seconds(10));
    if (!handle || !*handle) return std::nullopt;
    return handle;
  }

  // Waits without a limit, since the drag lasts as long as the user holds it. The answer comes
  // from an early refusal in start or from finish_drag.
  DragResult run_drag(const std::shared_ptr<DragSession>& session) override {
    auto result = std::make_shared<std::promise<DragResult>>();
    auto answer = result->get_future();
    post_to_main([this, session, result] { start(session, result); });
    return answer.get();
  }

  bool set_clipboard_files(const DragSession&, const std::vector<fs::path>& files) override {
    auto data = std::make_shared<ClipboardData>(
        ClipboardData{file_drag::uri_list(files), file_drag::gnome_copied_files(files), file_drag::plain_paths(files)});
    auto ok = on_main<bool>(
        [data] {
          static const GtkTargetEntry targets[] = {
              {const_cast<gchar*>("text/uri-list"), 0, kUriList},
              {const_cast<gchar*>("x-special/gnome-copied-files"), 0, kGnomeCopied},
              {const_cast<gchar*>("text/plain"), 0, kPlainText}};
          // A separate copy under a raw pointer, as GTK's C callbacks need; `data` itself goes
          // when the posted function and the caller are done.
          auto* owned = new ClipboardData(*data);
          GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
          if (gtk_clipboard_set_with_data(clipboard, targets, G_N_ELEMENTS(targets), clipboard_get, clipboard_clear,
                                          owned))
            return true;
          // When the call fails GTK ignores both callbacks, so clipboard_clear will not free this.
          delete owned;
          return false;
        },
        std::chrono::seconds(10));
    return ok.value_or(false);
  }

 private:
  // Main thread: checks the button, starts the drag, and leaves the answer to the drag's end.
  void start(const std::shared_ptr<DragSession>& session, const std::shared_ptr<std::promise<DragResult>>& result) {
    GtkHostWindow* window = host_.host_window(session->window_label);
    GdkWindow* gdk_window = window ? gtk_widget_get_window(GTK_WIDGET(window->gtk_window())) : nullptr;
    // Refuses when the window is gone or not realized, or when another drag still runs.
    if (!gdk_window || active) return result->set_value({DragResult::Kind::Failed});
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(gdk_window)));
    gint x = 0, y = 0;
    GdkModifierType mask = GdkModifierType(0);
    if (pointer) gdk_window_get_device_position(gdk_window, pointer, &x, &y, &mask);
    // The user may have let go before this ran on the main loop. Without a pointer device the mask
    // stays 0 and ends here too.
    if (!(mask & GDK_BUTTON1_MASK)) return result->set_value({DragResult::Kind::NotStarted});

    auto* d = new ActiveDrag;
    d->session = session;
    d->done = result;
    d->source = GTK_WIDGET(window->gtk_window());
    d->view = GTK_WIDGET(window->web_view());
    auto connect = [d](GtkWidget* w, const char* signal, GCallback cb) {
      d->handlers.emplace_back(w, g_signal_connect(w, signal, cb, nullptr));
    };
    connect(d->source, "drag-data-get", G_CALLBACK(on_data_get));
    connect(d->source, "drag-failed", G_CALLBACK(on_drag_failed));
    connect(d->source, "drag-end", G_CALLBACK(on_drag_end));
    connect(d->view, "drag-motion", G_CALLBACK(on_view_motion));
    connect(d->view, "drag-leave", G_CALLBACK(on_view_leave));
    connect(d->view, "drag-drop", G_CALLBACK(on_view_drop));
    // Must be set before the drag begins, because finish_drag works on it when GTK returns no
    // context.
    active = d;

    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add(targets, gdk_atom_intern_static_string("text/uri-list"), 0, kUriList);
    gtk_target_list_add(targets, gdk_atom_intern_static_string("text/plain"), 0, kPlainText);
    GdkDragContext* context = gtk_drag_begin_with_coordinates(d->source, targets, GDK_ACTION_COPY, 1, nullptr, x, y);
    gtk_target_list_unref(targets);
    if (!context) return finish_drag({DragResult::Kind::Failed});
    // Keeps the context valid for the comparisons and the cancel timer until finish_drag.
    d->context = GDK_DRAG_CONTEXT(g_object_ref(context));
    if (session->preview) {
      if (GdkPixbuf* icon = preview_pixbuf(*session->preview)) {
        gtk_drag_set_icon_pixbuf(context, icon, kHotSpotX, kHotSpotY);
        g_object_unref(icon);
      }
    }
    d->cancel_watch = g_timeout_add(100, watch_cancel, nullptr);
  }

  GtkHost& host_;
};

}  // namespace

// The backend keeps a plain reference, so `host` must outlive it.
std::shared_ptr<file_drag::DragBackend> make_gtk_drag_backend(GtkHost& host) {
  return std::make_shared<GtkDragBackend>(host);
}

}  // namespace dezavu::host
