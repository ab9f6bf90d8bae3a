// Begin, resolve and cancel through the command bridge; the worker's decisions over a scripted backend.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "file_drag/drag_support.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/texts.hpp"
#include "file_drag/worker.hpp"
#include "main/commands.hpp"

namespace dezavu::file_drag {
namespace {

using namespace testing;
using nlohmann::json;

// Runs the real commands with a fake backend, a temporary cache folder and an event recorder.
// Accepted drags run on a worker thread, so a test has to wait for the slot to empty before it
// starts another drag or lets go of anything the worker uses.
struct Bridge {
  TempDir tmp;
  Events events;
  app::AppHandle app = app::default_app_handle();
  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();

  Bridge() {
    // The path is copied into the callback, so the handle doesn't point back into this object.
    app.app_cache_dir = [p = tmp.path] { return app::PathResult(p); };
    app.emit = events.sink();
    install_drag_backend(backend);
  }
  // Goes through the dispatcher by name, so decoding of the JSON payload is tested along with the
  // command. The result is dereferenced at once, so the name has to be one the dispatcher knows.
  app::CommandResult call(const std::string& name, json payload) {
    app::Request r;
    r.name = name;
    r.payload = std::move(payload);
    return *app::dispatch_command(r, app);
  }
  // The text of a refusal, or "null" for an accepted call.
  std::string outcome(const std::string& name, json payload) {
    auto r = call(name, std::move(payload));
    return r ? r->dump() : r.error();
  }
  // Polls until no session holds the slot. A poisoned slot ends the wait as well, since its
  // content can't be relied on.
  void wait_idle() {
    for (;;) {
      {
        // The guard lives in the inner block so that it is released before the yield. Held across
        // it, the lock would keep the worker from emptying the slot.
        auto slot = active_drag_slot().lock();
        if (slot.poisoned() || !*slot) return;
      }
      std::this_thread::yield();
    }
  }
};

// Keys run from "0" to n-1 and all names are equal, so begin has to accept duplicate names.
json items(std::size_t n) {
  json out = json::array();
  for (std::size_t i = 0; i < n; ++i) out.push_back({{"key", std::to_string(i)}, {"name", "f.txt"}});
  return out;
}

// The byte count is given separately from the dimensions so that a case can make them disagree. A
// matching preview has four bytes per pixel: 512 x 128 x 4 = 262144.
json preview(std::uint32_t w, std::uint32_t h, std::size_t bytes) {
  return {{"width", w}, {"height", h}, {"rgba", json(std::vector<int>(bytes, 7))}};
}

// Several cases carry two faults to fix the order of the checks. An empty id together with a
// malformed preview or item reports the preview or item, so decoding comes before the id check.
TEST(DragBegin, ValidationOrderAndTexts) {
  Bridge b;
  const std::string ok = "null";
  const json one = items(1);
  struct Case {
    const char* what;
    json args;
    std::string want;
  };
  // The oversized previews have the right byte count, 513 x 4 = 2052 and 129 x 4 = 516, so only
  // the dimension can be the reason. For 2 x 2 pixels 16 bytes are needed and 15 are refused.
  // Previews and items may also come as arrays of values in a fixed order, with exactly five
  // values for an item. In these literals nlohmann::json builds an object only if every element is
  // a pair starting with a string, and otherwise an array.
  const std::vector<Case> cases = {
      {"id of 80 bytes", {{"id", std::string(80, 'a')}, {"items", one}}, ok},
      {"id of 81 bytes", {{"id", std::string(81, 'a')}, {"items", one}}, std::string(texts::kBadId)},
      {"empty id", {{"id", ""}, {"items", one}}, std::string(texts::kBadId)},
      {"underscore", {{"id", "a_b"}, {"items", one}}, std::string(texts::kBadId)},
      {"non-ASCII letter", {{"id", "ä"}, {"items", one}}, std::string(texts::kBadId)},
      {"100 items", {{"id", "a-1"}, {"items", items(100)}}, ok},
      {"101 items", {{"id", "a"}, {"items", items(101)}}, std::string(texts::kBadCount)},
      {"no items", {{"id", "a"}, {"items", json::array()}}, std::string(texts::kBadCount)},
      {"largest preview", {{"id", "a"}, {"items", one}, {"preview", preview(512, 128, 262144)}}, ok},
      {"preview too wide",
       {{"id", "a"}, {"items", one}, {"preview", preview(513, 1, 2052)}},
       std::string(texts::kBadPreview)},
      {"preview too high",
       {{"id", "a"}, {"items", one}, {"preview", preview(1, 129, 516)}},
       std::string(texts::kBadPreview)},
      {"empty preview", {{"id", "a"}, {"items", one}, {"preview", preview(0, 10, 0)}}, std::string(texts::kBadPreview)},
      {"one byte short",
       {{"id", "a"}, {"items", one}, {"preview", preview(2, 2, 15)}},
       std::string(texts::kBadPreview)},
      {"null preview", {{"id", "a"}, {"items", one}, {"preview", nullptr}}, ok},
      {"preview as array", {{"id", "a"}, {"items", one}, {"preview", json::array({1, 1, {1, 2, 3, 4}})}}, ok},
      {"byte above 255",
       {{"id", "a"}, {"items", one}, {"preview", json::array({1, 1, {1, 2, 3, 256}})}},
       std::string(texts::kBadPreview)},
      {"string preview before the id", {{"id", ""}, {"items", one}, {"preview", "x"}}, std::string(texts::kBadPreview)},
      {"number item before the id", {{"id", ""}, {"items", {5}}}, std::string(texts::kBadItems)},
      {"item without name", {{"id", ""}, {"items", {{{"key", "0"}}}}}, std::string(texts::kBadItems)},
      {"item as five values", {{"id", "a"}, {"items", {{"0", "a.txt", 3, nullptr, nullptr}}}}, ok},
      {"item of four values", {{"id", "a"}, {"items", {{"0", "a.txt", 3, nullptr}}}}, std::string(texts::kBadItems)},
      {"item of six values",
       {{"id", "a"}, {"items", {{"0", "a.txt", 3, nullptr, nullptr, nullptr}}}},
       std::string(texts::kBadItems)},
      {"fractional size",
       {{"id", "a"}, {"items", {{{"key", "0"}, {"name", "a"}, {"size", 1.5}}}}},
       std::string(texts::kBadItems)},
      {"negative size",
       {{"id", "a"}, {"items", {{{"key", "0"}, {"name", "a"}, {"size", -1}}}}},
       std::string(texts::kBadItems)},
      {"key of 4096 bytes", {{"id", "a"}, {"items", {{{"key", std::string(4096, 'k')}, {"name", "a"}}}}}, ok},
      {"key of 4097 bytes",
       {{"id", "a"}, {"items", {{{"key", std::string(4097, 'k')}, {"name", "a"}}}}},
       std::string(texts::kBadKey)},
      {"empty key", {{"id", "a"}, {"items", {{{"key", ""}, {"name", "a"}}}}}, ok},
  };
  for (const auto& c : cases) {
    // Counts all events so far, because the recorder is not cleared between cases.
    const auto finals_before = b.events.all().size();
    EXPECT_EQ(b.outcome("qz_file_drag_begin", c.args), c.want) << c.what;
    if (c.want == ok) {
      // The next begin would be refused as busy while this worker still holds the slot. Waiting
      // also makes the count below reliable, as the final event goes out before the slot is freed.
      b.wait_idle();
      EXPECT_EQ(b.events.all().size(), finals_before + 1) << c.what;
    } else {
      EXPECT_EQ(b.events.all().size(), finals_before) << c.what << ": a refused begin sends nothing";
    }
  }
  // The folder belongs to downloading, and no case here gets that far.
  EXPECT_FALSE(fs::exists(b.tmp.path / "attachment-drag")) << "begin creates no folder";
}

TEST(DragBegin, WindowAndBackendFailures) {
  Bridge b;
  // No window handle is available, so begin must refuse before a worker starts.
  b.backend->window.reset();
  EXPECT_EQ(b.outcome("qz_file_drag_begin", {{"id", "a"}, {"items", items(1)}}), texts::kNoWindow);
  // The window is put back so that the missing cache folder is the only reason left for the second
  // refusal.
  b.backend->window = 7;
  b.app.app_cache_dir = [] { return app::PathResult(std::unexpected(std::string("no cache"))); };
  EXPECT_EQ(b.outcome("qz_file_drag_begin", {{"id", "a"}, {"items", items(1)}}), texts::kNoTempDir);
  // Both refusals reach the page as the command's return value and not as status events.
  EXPECT_TRUE(b.events.all().empty());
}

TEST(DragBegin, SecondBeginWaitsForTheFirst) {
  Bridge b;
  std::atomic<bool> release{false};
  // Keeps the worker inside its drag loop until the test sets release, so the following begins
  // surely meet an occupied slot.
  b.backend->drag = [&](const std::shared_ptr<DragSession>&) {
    while (!release) std::this_thread::yield();
    return DragResult{DragResult::Kind::Dropped, true};
  };
  ASSERT_EQ(b.outcome("qz_file_drag_begin", {{"id", "first"}, {"items", items(2)}}), "null");
  EXPECT_EQ(b.outcome("qz_file_drag_begin", {{"id", "second"}, {"items", items(1)}}), texts::kBusy);
  // The id makes no difference: repeating the running session's own id is refused too.
  EXPECT_EQ(b.outcome("qz_file_drag_begin", {{"id", "first"}, {"items", items(1)}}), texts::kBusy);
  release = true;
  ASSERT_TRUE(b.events.wait_final());
  b.wait_idle();
  EXPECT_EQ(b.events.states(), (std::vector<std::string>{"released", "completed"}));
  // The refused begin must leave no trace, so no event may carry its id.
  for (const auto& e : b.events.all()) EXPECT_EQ(e["id"], "first");
  EXPECT_EQ(b.events.windows(), (std::vector<std::string>{"main", "main"}));
  EXPECT_EQ(b.outcome("qz_file_drag_begin", {{"id", "second"}, {"items", items(1)}}), "null") << "the slot is free";
  // The second worker runs the same callback and reads release, so the test must not return and
  // destroy it before that worker is done.
  b.wait_idle();
}

// The drag loop is held open while answers come in, so the entries can be inspected between calls.
// An answer to an entry that already has one is accepted without an error and ignored.
TEST(DragResolve, TextsAndFirstAnswerWins) {
  Bridge b;
  TempDir files;
  std::ofstream(files.path / "local.bin") << "12345";
  std::atomic<bool> release{false};
  b.backend->drag = [&](const std::shared_ptr<DragSession>&) {
    while (!release) std::this_thread::yield();
    return DragResult{DragResult::Kind::Cancelled};
  };
  // Two entries share the key "k", one has a path to a 5-byte file with a claimed size of 99, and
  // one has a path that is a folder.
  json list = {{{"key", "k"}, {"name", "a"}},
               {{"key", "k"}, {"name", "b"}},
               {{"key", "p"}, {"name", "c"}, {"size", 99}, {"path", (files.path / "local.bin").string()}},
               {{"key", "d"}, {"name", "d"}, {"path", files.path.string()}}};
  ASSERT_EQ(b.outcome("qz_file_drag_begin", {{"id", "r1"}, {"items", list}}), "null");
  // Copies the shared pointer out and lets go of the lock at the end of the statement, so the
  // commands below can take it. The copy keeps the session readable after the worker has left the
  // slot.
  std::shared_ptr<DragSession> s = *active_drag_slot().lock();

  // An id that doesn't match the running session gets the same text as a session that is already
  // over.
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r2"}, {"key", "k"}, {"source", json::object()}}),
            texts::kFinished);
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "zz"}, {"source", json::object()}}),
            texts::kNoEntry);
  // A malformed source must not use up the entry. The "first" answer below is still stored after
  // these two refusals.
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "k"}, {"source", "text"}}), texts::kBadSource);
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "k"}, {"source", json::array({"/x", nullptr})}}),
            texts::kBadSource);
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "k"}, {"source", {{"error", "first"}}}}), "null");
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "k"}, {"source", {{"error", "second"}}}}), "null");
  // The entry took its source from the item's path at begin, so this error comes too late,
  // although the call itself is accepted.
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "p"}, {"source", {{"error", "late"}}}}), "null");
  EXPECT_EQ(*s->entries[0]->source.lock()->value().error, "first");
  EXPECT_FALSE(s->entries[1]->source.lock()->has_value()) << "only the first entry with the key is resolved";
  EXPECT_EQ(*s->entries[2]->source.lock()->value().path, (files.path / "local.bin").string());
  EXPECT_EQ(s->entries[2]->item.size, 5u) << "the file's length replaces the page's size";
  EXPECT_FALSE(s->entries[3]->source.lock()->has_value()) << "a folder leaves the entry unresolved";
  EXPECT_EQ(s->entries[0]->item.name, "a");

  // Cancelling an unknown id succeeds but must not touch the running session. Cancelling the right
  // one twice is just as harmless.
  EXPECT_EQ(b.outcome("qz_file_drag_cancel", {{"id", "other"}}), "null");
  EXPECT_FALSE(s->cancelled);
  EXPECT_EQ(b.outcome("qz_file_drag_cancel", {{"id", "r1"}}), "null");
  EXPECT_EQ(b.outcome("qz_file_drag_cancel", {{"id", "r1"}}), "null");
  EXPECT_TRUE(s->cancelled);
  // Set only after the checks on the entries, because a returned drag loop ends the session.
  release = true;
  ASSERT_TRUE(b.events.wait_final());
  b.wait_idle();
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "r1"}, {"key", "k"}, {"source", json::object()}}),
            texts::kFinished);
}

// A source with only a null path is well formed, so resolve accepts it. The failure shows later,
// when the worker prepares the entry and finds neither an error, a path nor a URL. Copy mode is
// used because its worker prepares the files by itself, with no drop needed.
TEST(DragResolve, EmptySourceIsStoredAndHasNoAddress) {
  Bridge b;
  ASSERT_EQ(b.outcome("qz_file_drag_begin", {{"id", "e1"}, {"items", items(1)}, {"copy", true}}), "null");
  // Shows that the worker is already waiting for this entry, so the empty answer is what wakes it.
  ASSERT_TRUE(b.events.wait_state("preparing"));
  EXPECT_EQ(b.outcome("qz_file_drag_resolve", {{"id", "e1"}, {"key", "0"}, {"source", {{"path", nullptr}}}}), "null");
  ASSERT_TRUE(b.events.wait_final());
  EXPECT_EQ(b.events.states(), (std::vector<std::string>{"preparing", "error", "failed"}));
  EXPECT_EQ(b.events.all()[1]["error"], texts::kNoAddress);
  b.wait_idle();
}

// A fault while holding the slot poisons it for the rest of the process, so this runs in a child.
TEST(DragSlot, PoisonedLock) {
  // The child reports through its exit code, one bit per check: 1 for begin, 2 for resolve, 4 for
  // cancel and 8 for an unexpected event. A code of 5 would mean that begin and cancel gave the
  // wrong text, and 0 means all four held.
  EXPECT_EXIT(
      {
        int wrong = 0;
        {  // The bridge (and its temporary folder) is gone before the child ends without static clean-up.
          Bridge b;
          try {
            // The exception unwinds through the live guard, and that is what marks the slot as
            // poisoned.
            auto guard = active_drag_slot().lock();
            throw std::runtime_error("fault while holding the slot");
          } catch (const std::runtime_error&) {
          }
          wrong |= b.outcome("qz_file_drag_begin", {{"id", "a"}, {"items", items(1)}}) != texts::kStartFailed;
          wrong |= (b.outcome("qz_file_drag_resolve", {{"id", "a"}, {"key", "0"}, {"source", json::object()}}) !=
                    texts::kUnavailable)
                   << 1;
          wrong |= (b.outcome("qz_file_drag_cancel", {{"id", "a"}}) != texts::kUnavailable) << 2;
          wrong |= (!b.events.all().empty()) << 3;
        }
        std::_Exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
}

// Events are compared as text, which fixes the order of the keys and makes sure that absent values
// are sent as null and not left out.
TEST(DragStatusEvents, AllKeysAndOneFinal) {
  TempDir tmp;
  Events events;
  auto s = make_session(events, tmp.path, {item("first", "a"), item("second", "b")});
  emit_drag_status(*s, 1, "saved", 10, 20, std::string("/p"));
  // The session has entries 0 and 1 only. An index past the end gives an empty key instead of a
  // fault.
  emit_drag_status(*s, 9, "error", 0, std::nullopt, std::nullopt, std::string("e"));
  // The first report decides the outcome and the second one, though it says otherwise, sends
  // nothing. The final event carries the key of the first entry.
  report_drag_finished(*s, true);
  report_drag_finished(*s, false);
  const auto all = events.all();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].dump(),
            R"({"id":"t1","key":"second","state":"saved","received":10,"total":20,"path":"/p","error":null})");
  EXPECT_EQ(all[1].dump(), R"({"id":"t1","key":"","state":"error","received":0,"total":null,"path":null,"error":"e"})");
  EXPECT_EQ(all[2].dump(),
            R"({"id":"t1","key":"first","state":"completed","received":0,"total":null,"path":null,"error":null})");
}

// The worker's table: what the drag loop returned, whether a file failed first, what the page sees.
TEST(DragWorker, OutcomesOfTheDragLoop) {
  using K = DragResult::Kind;
  // The inputs are the drag loop's result, whether a file had failed by then and whether the
  // backend's set-up worked. The last field is the full list of states in order.
  struct Case {
    const char* what;
    DragResult result;
    bool file_failed;
    bool enter_ok;
    std::vector<std::string> want;
  };
  // "released" is sent once the loop has really run, so it is missing when the button was already
  // up or set-up failed. A failed file turns any outcome into "failed", even an accepted copy. In
  // the last case the prepared result of an accepted copy must have no effect.
  const std::vector<Case> cases = {
      {"button already up", {K::NotStarted}, false, true, {"cancelled"}},
      {"button already up after a failure", {K::NotStarted}, true, true, {"failed"}},
      {"cancelled or released over our window", {K::Cancelled}, false, true, {"released", "cancelled"}},
      {"drag loop failed", {K::Failed}, false, true, {"released", "failed"}},
      {"drop accepted as a copy", {K::Dropped, true}, false, true, {"released", "completed"}},
      {"drop accepted nothing", {K::Dropped, false}, false, true, {"released", "cancelled"}},
      {"copy after a failed file", {K::Dropped, true}, true, true, {"released", "failed"}},
      {"cancel after a failed file", {K::Cancelled}, true, true, {"released", "failed"}},
      {"worker set-up failed", {K::Dropped, true}, false, false, {"failed"}},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    Events events;
    auto backend = std::make_shared<FakeBackend>();
    backend->enter_ok = c.enter_ok;
    // Sets the flag from inside the loop, as a file that fails during the drag would, and then
    // returns the scripted result.
    backend->drag = [&](const std::shared_ptr<DragSession>& s) {
      if (c.file_failed) s->failed = true;
      return c.result;
    };
    auto s = make_session(events, tmp.path, {item("0", "a")});
    s->backend = backend;
    *active_drag_slot().lock() = s;
    // The worker function runs on the test's own thread here, so its events are complete when it
    // returns.
    run_drag_worker(s);
    EXPECT_EQ(events.states(), c.want) << c.what;
    // The session is marked as cancelled at the end whatever the outcome, so a preparation still
    // waiting for the page has a reason to stop.
    EXPECT_TRUE(s->cancelled) << c.what;
    EXPECT_FALSE(*active_drag_slot().lock()) << c.what << ": the slot is released";
  }
}

// A worker may empty the slot only if its own session is in it. Clearing it without that check
// would drop a session that another begin had put there.
TEST(DragWorker, ReleaseKeepsAnotherSessionInTheSlot) {
  TempDir tmp;
  Events events;
  auto backend = std::make_shared<FakeBackend>();
  auto mine = make_session(events, tmp.path, {item("0", "a")}, "mine");
  auto other = make_session(events, tmp.path, {item("0", "a")}, "other");
  mine->backend = backend;
  *active_drag_slot().lock() = other;
  run_drag_worker(mine);
  EXPECT_EQ(*active_drag_slot().lock(), other);
}

// Copy mode has no drag loop: the worker prepares every entry and then puts all the paths on the
// clipboard at once, or none of them.
TEST(DragWorker, CopyModeClipboard) {
  TempDir tmp;
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) std::ofstream(tmp.path / n) << n;
  {
    Events events;
    auto backend = std::make_shared<FakeBackend>();
    // The outer two entries have a path from the start, so only b.txt makes the worker wait. That
    // is why a single "preparing" is expected.
    auto s = make_session(events, tmp.path,
                          {item("0", "a.txt", {}, {}, (tmp.path / "a.txt").string()), item("1", "b.txt"),
                           item("2", "c.txt", {}, {}, (tmp.path / "c.txt").string())});
    s->backend = backend;
    s->copy = true;
    std::thread page([&] {
      events.wait_state("preparing");
      Source src;
      src.path = (tmp.path / "b.txt").string();
      answer(*s, 1, src);
    });
    run_drag_worker(s);
    page.join();
    EXPECT_EQ(events.states(), (std::vector<std::string>{"preparing", "completed"}));
    ASSERT_TRUE(backend->clipboard);
    // The order follows the entries, although b.txt got its path last.
    EXPECT_EQ(*backend->clipboard, (std::vector<fs::path>{tmp.path / "a.txt", tmp.path / "b.txt", tmp.path / "c.txt"}));
  }
  {
    Events events;
    auto backend = std::make_shared<FakeBackend>();
    auto s =
        make_session(events, tmp.path, {item("0", "a.txt", {}, {}, (tmp.path / "a.txt").string()), item("1", "b")});
    s->backend = backend;
    s->copy = true;
    // The refusal is stored before the worker starts, so the entry goes straight to "error"
    // without "preparing". The first file is fine, yet the copy as a whole fails.
    Source refused;
    refused.error = "Файл недоступен";
    answer(*s, 1, refused);
    run_drag_worker(s);
    EXPECT_EQ(events.states(), (std::vector<std::string>{"error", "failed"}));
    EXPECT_EQ(events.all()[0]["error"], "Файл недоступен");
    EXPECT_EQ(events.all()[0]["key"], "1");
    EXPECT_FALSE(backend->clipboard) << "the clipboard stays untouched";
  }
  {
    Events events;
    auto backend = std::make_shared<FakeBackend>();
    backend->clipboard_ok = false;
    auto s = make_session(events, tmp.path, {item("0", "a.txt", {}, {}, (tmp.path / "a.txt").string())});
    s->backend = backend;
    s->copy = true;
    run_drag_worker(s);
    // A local file sends no status of its own, so the clipboard's refusal shows only in the final
    // event.
    EXPECT_EQ(events.states(), (std::vector<std::string>{"failed"}));
  }
}

// The session is placed in the slot by hand because cancel_drag finds it there by its id.
TEST(DragWorker, CancelWhileCopyWaitsForThePage) {
  TempDir tmp;
  Events events;
  auto backend = std::make_shared<FakeBackend>();
  auto s = make_session(events, tmp.path, {item("0", "a.txt"), item("1", "b.txt")});
  s->backend = backend;
  s->copy = true;
  *active_drag_slot().lock() = s;
  // Cancels only after the worker has announced that it is waiting for a.txt.
  std::thread page([&] {
    events.wait_state("preparing");
    ASSERT_TRUE(cancel_drag("t1"));
  });
  run_drag_worker(s);
  page.join();
  // One "preparing" for two entries means that b.txt was not started after the cancel. The
  // interrupted a.txt gets no "error" either.
  EXPECT_EQ(events.states(), (std::vector<std::string>{"preparing", "cancelled"}));
  EXPECT_FALSE(backend->clipboard);
  EXPECT_EQ(prepare_drag_file(*s, 0).error(), texts::kTransferCancelled) << "the outcome is kept";
}

// A failure recorded before the cancel decides the final state, even though the user's cancel is
// the last thing that happens.
TEST(DragWorker, FailedFileThenCancelEndsFailed) {
  TempDir tmp;
  Events events;
  auto backend = std::make_shared<FakeBackend>();
  auto s = make_session(events, tmp.path, {item("0", "a.txt"), item("1", "b.txt")});
  s->backend = backend;
  // The callback plays the drop target: it asks for a file the page has refused, cancels the
  // session, then asks for another file.
  backend->drag = [&](const std::shared_ptr<DragSession>& session) {
    Source refused;
    refused.error = "нет";
    answer(*session, 0, refused);
    EXPECT_FALSE(prepare_drag_file(*session, 0));
    EXPECT_TRUE(cancel_drag("t1").has_value());
    // Entry 1 has no answer, so the call still announces "preparing" and then returns because the
    // session is cancelled. It adds no "error".
    EXPECT_EQ(prepare_drag_file(*session, 1).error(), texts::kTransferCancelled);
    return DragResult{DragResult::Kind::Cancelled};
  };
  *active_drag_slot().lock() = s;
  run_drag_worker(s);
  // The "error" belongs to entry 0 and the "preparing" to entry 1. Without the failed file the
  // same drag result would end in "cancelled".
  EXPECT_EQ(events.states(), (std::vector<std::string>{"error", "preparing", "released", "failed"}));
}

}  // namespace
}  // namespace dezavu::file_drag
