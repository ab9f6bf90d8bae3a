// File preparation against a real loopback HTTP server: sizes, hashes, statuses, redirects, stalls,
// cancellation, free space, and what the page's answer means.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "file_drag/drag_support.hpp"
#include "file_drag/http_server.hpp"
#include "file_drag/prepare.hpp"
#include "file_drag/texts.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"

namespace dezavu::file_drag {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// The cast matters because std::toupper is undefined for a negative char. The hash case below uses
// this to turn a lower-case digest into an upper-case one.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Serves /N (N bytes "x"), /status/C, /redirect/K (K more redirects, then /10), /to-ftp, /stall-head,
// /stall-body and /eof (body without a length, ended by closing).
HttpServer::Handler routes() {
  // The order of the tests matters: the last line takes whatever path is left as a number, so a
  // named route must be matched before it. A path such as /abc would make std::stoul throw.
  return [](const std::string& path, const HttpServer::Connection& c) {
    if (path.starts_with("/status/")) return c.send(HttpServer::response(std::stoi(path.substr(8)), "denied"));
    if (path.starts_with("/redirect/")) {
      // K counts the 302 answers still to come, this one included. /redirect/2 leads to
      // /redirect/1, which leads to /10, so the client follows two redirects before it gets the
      // ten bytes.
      const int left = std::stoi(path.substr(10));
      const std::string next = left > 1 ? "/redirect/" + std::to_string(left - 1) : "/10";
      return c.send(HttpServer::response(302, "moved", "Location: " + next + "\r\n"));
    }
    if (path == "/to-ftp") return c.send(HttpServer::response(301, "", "Location: ftp://127.0.0.1/x\r\n"));
    if (path == "/stall-head") return c.stall();
    if (path == "/stall-body") {
      // The head promises 100 bytes and only 5 follow, so the client has to keep waiting for the
      // other 95.
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n12345");
      return c.stall();
    }
    // With no Content-Length the client can't know the size in advance and learns of the end only
    // when the connection closes.
    if (path == "/eof") return c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(1234, 'e'));
    c.send(HttpServer::response(200, std::string(std::stoul(path.substr(1)), 'x')));
  };
}

// What one test shares between its cases: a temporary folder, the recorded status events and a
// running server. The events and the server's request list grow from case to case, so tests clear
// them or compare against an earlier count.
struct Fixture {
  TempDir tmp;
  Events events;
  HttpServer server{routes()};

  std::shared_ptr<DragSession> session(std::vector<Item> items) {
    auto s = make_session(events, tmp.path, std::move(items));
    // Short enough that the stall routes end quickly. A test that must not run into this timeout
    // sets its own value on the session afterwards.
    s->settings.read_timeout = 400ms;
    return s;
  }
  // Prepares entry 0 of a one-item session answered with this source.
  PathOrError prepare(Item it, Source source, std::shared_ptr<DragSession>* out = nullptr) {
    // Cases reuse the same folder and the same file name, so a file saved by one case would
    // otherwise be found by the next.
    fs::remove_all(tmp.path / "attachment-drag");
    auto s = session({std::move(it)});
    // The answer is stored before preparation starts, so the call doesn't wait for the page and
    // sends no "preparing" status.
    answer(*s, 0, std::move(source));
    auto r = prepare_drag_file(*s, 0);
    // Hands the session out so that the caller can look at its flags and its temporary folder
    // after the call.
    if (out) *out = s;
    return r;
  }
  // Lists the names of unfinished downloads of session "t1", the id that make_session gives when
  // the test names none. A folder that was never created gives an empty list, so a refusal before
  // any download also counts as leaving nothing behind.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    const auto dir = tmp.path / "attachment-drag" / "t1";
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".part") out.push_back(e.path().filename().string());
    return out;
  }
};

// Each case gets a new session and ends in one of two ways: the file is saved under its own name,
// or one error text appears in the return value, in the last event and as the session's failed
// flag.
TEST(DragPrepare, DownloadChecks) {
  Fixture f;
  // The digest of exactly what /10 serves, ten "x" characters.
  const std::string ten = util::sha256_hex(std::string(10, 'x'));
  struct Case {
    const char* what;
    Item item;
    Source source;
    std::string want;  // "" = saved
  };
  // A declared size of 10 separates the two mismatches: 11 bytes mean the file changed, 9 bytes
  // mean it is incomplete. The source's size replaces the item's, so item size 9 with source size
  // 10 accepts ten bytes. A hash of 40 or 0 characters is skipped, while one of SHA-256 length is
  // compared without regard to case. Five redirects are followed and the sixth is not. Silence
  // before the head and silence within the body give different texts.
  const std::vector<Case> cases = {
      {"exact size", item("0", "a.bin", 10), url_source(f.server.url("/10")), ""},
      {"one byte more", item("0", "a.bin", 10), url_source(f.server.url("/11")), std::string(texts::kSizeChanged)},
      {"one byte less", item("0", "a.bin", 10), url_source(f.server.url("/9")), std::string(texts::kIncomplete)},
      {"the source's size wins", item("0", "a.bin", 9), url_source(f.server.url("/10"), 10), ""},
      {"no size and no length", item("0", "a.bin"), url_source(f.server.url("/eof")), ""},
      {"upper-case hash", item("0", "a.bin", {}, upper(ten)), url_source(f.server.url("/10")), ""},
      {"wrong hash", item("0", "a.bin", {}, util::sha256_hex("other")), url_source(f.server.url("/10")),
       std::string(texts::kHashMismatch)},
      {"40-character hash is not checked", item("0", "a.bin", {}, std::string(40, '0')),
       url_source(f.server.url("/10")), ""},
      {"empty hash is not checked", item("0", "a.bin", {}, ""), url_source(f.server.url("/10")), ""},
      {"401", item("0", "a.bin"), url_source(f.server.url("/status/401")), std::string(texts::kNoAccess)},
      {"403", item("0", "a.bin"), url_source(f.server.url("/status/403")), std::string(texts::kNoAccess)},
      {"500", item("0", "a.bin"), url_source(f.server.url("/status/500")), std::string(texts::kServerRefused)},
      {"304", item("0", "a.bin"), url_source(f.server.url("/status/304")), std::string(texts::kServerRefused)},
      {"five redirects", item("0", "a.bin"), url_source(f.server.url("/redirect/5")), ""},
      {"six redirects", item("0", "a.bin"), url_source(f.server.url("/redirect/6")), std::string(texts::kNoResponse)},
      {"redirect to ftp", item("0", "a.bin"), url_source(f.server.url("/to-ftp")), std::string(texts::kNoResponse)},
      {"no head in time", item("0", "a.bin"), url_source(f.server.url("/stall-head")), std::string(texts::kNoResponse)},
      {"body stops", item("0", "a.bin"), url_source(f.server.url("/stall-body")), std::string(texts::kConnectionLost)},
  };
  for (const auto& c : cases) {
    // The first and last states are checked below, so events of the previous case must not remain.
    f.events.clear();
    std::shared_ptr<DragSession> s;
    auto r = f.prepare(c.item, c.source, &s);
    const auto states = f.events.states();
    if (c.want.empty()) {
      // The streamed message is evaluated only when the assertion fails, so error() is read only
      // from a result that holds an error. A failure here also leaves the test, which keeps the
      // dereference below from touching an empty result.
      ASSERT_TRUE(r) << c.what << ": " << r.error();
      EXPECT_EQ(*r, s->temp_dir / "a.bin") << c.what;
      EXPECT_EQ(states.front(), "downloading") << c.what;
      EXPECT_EQ(states.back(), "saved") << c.what;
      EXPECT_EQ(f.events.all().back()["path"], r->string()) << c.what;
      EXPECT_FALSE(s->failed) << c.what;
    } else {
      ASSERT_FALSE(r) << c.what;
      EXPECT_EQ(r.error(), c.want) << c.what;
      EXPECT_EQ(states.back(), "error") << c.what;
      EXPECT_EQ(f.events.all().back()["error"], c.want) << c.what;
      EXPECT_TRUE(s->failed) << c.what;
      // A failed download must not leave anything under the final name, where it could be taken
      // for a complete file.
      EXPECT_FALSE(fs::exists(s->temp_dir / "a.bin")) << c.what;
    }
    EXPECT_TRUE(f.leftovers().empty()) << c.what << ": no part file is left";
  }
}

// The target must be http or https and must not step down from https to http. The scheme is
// compared without regard to case. A user name, a password or both in the target are refused, and
// so is an empty target.
TEST(DragPrepare, RedirectTargets) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  for (const auto& c : std::vector<Case>{{"http://a/x", "http://b/y", true},
                                         {"http://a/x", "https://b/y", true},
                                         {"https://a/x", "https://b/y", true},
                                         {"https://a/x", "HTTPS://b/y", true},
                                         {"https://a/x", "http://b/y", false},
                                         {"http://a/x", "ftp://b/y", false},
                                         {"http://a/x", "file:///etc/passwd", false},
                                         {"http://a/x", "http://user:secret@b/y", false},
                                         {"http://a/x", "http://user@b/y", false},
                                         {"http://a/x", "https://:secret@b/y", false},
                                         {"http://a/x", "", false}})
    EXPECT_EQ(redirect_allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

// A redirect to an address with a user name or password goes nowhere: libcurl would send them to that host
// as Basic credentials. The same redirect without them is followed.
TEST(DragPrepare, RedirectWithCredentialsIsNotFollowed) {
  Fixture f;
  // A second server with its own request list shows whether a redirect was really followed, which
  // the returned error alone would not prove.
  HttpServer other{routes()};
  // Despite its name this keeps the port and the path /10 as well. Only the scheme is cut off, so
  // that credentials can be put in front of the host.
  const std::string host = other.url("/10").substr(std::string_view("http://").size());
  struct Case {
    const char* what;
    std::string location;
    bool followed;
  };
  // The last location has no scheme and takes http from the redirecting address, so credentials
  // must be noticed after the target is resolved as well as in a full URL.
  const std::vector<Case> cases = {
      {"no credentials", "http://" + host, true},          {"user and password", "http://user:secret@" + host, false},
      {"user only", "http://user@" + host, false},         {"password only", "http://:secret@" + host, false},
      {"scheme-relative", "//user:secret@" + host, false},
  };
  for (const auto& c : cases) {
    // Gives the same redirect for every path. The location is copied into the handler, which
    // therefore doesn't depend on the case list.
    HttpServer redirecting{[location = c.location](const std::string&, const HttpServer::Connection& conn) {
      conn.send(HttpServer::response(302, "moved", "Location: " + location + "\r\n"));
    }};
    // The other server lives through all the cases, so its count is compared with the value before
    // this one: one more if followed, unchanged if not.
    const auto requests_before = other.paths().size();
    const auto r = f.prepare(item("0", "a.bin"), url_source(redirecting.url("/file")));
    if (c.followed) {
      EXPECT_TRUE(r) << c.what << ": " << r.error();
      EXPECT_EQ(other.paths().size(), requests_before + 1) << c.what;
    } else {
      // A download that succeeds by mistake turns into an empty string here and fails the
      // comparison, without calling error() on a result that holds a path.
      EXPECT_EQ(r ? "" : r.error(), texts::kNoResponse) << c.what;
      EXPECT_EQ(other.paths().size(), requests_before) << c.what << ": the other host got a request";
    }
    EXPECT_TRUE(f.leftovers().empty()) << c.what;
  }
}

// Two entries in one session are downloaded one after the other, then asked for again to show that
// an outcome is stored per entry.
TEST(DragPrepare, SavedFileAndProgress) {
  Fixture f;
  auto s = f.session({item("0", "a.bin", 2'000'000), item("1", "b.bin")});
  // With no interval between reports, the check for progress above zero doesn't depend on how fast
  // the loopback transfer runs.
  s->settings.progress_interval = 0ms;
  answer(*s, 0, url_source(f.server.url("/2000000")));
  answer(*s, 1, url_source(f.server.url("/3")));
  auto first = prepare_drag_file(*s, 0);
  auto second = prepare_drag_file(*s, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(fs::file_size(*first), 2'000'000u);
  EXPECT_EQ(second->filename(), "b.bin");
  const auto all = f.events.all();
  EXPECT_EQ(all.front()["state"], "downloading");
  EXPECT_EQ(all.front()["received"], 0);
  EXPECT_EQ(all.front()["total"], 2'000'000);
  // Received counts of entry 0 may repeat but never fall. The first report is 0, so ending above 0
  // needs at least one later report with data.
  std::uint64_t last = 0;
  for (const auto& e : all)
    if (e["key"] == "0" && e["state"] == "downloading") {
      EXPECT_GE(e["received"].get<std::uint64_t>(), last);
      last = e["received"];
    }
  EXPECT_GT(last, 0u) << "progress was reported while the body arrived";
  // The outcome is kept: no second download, no new status.
  const auto before = f.events.all().size();
  // The whole result is compared, so the repeated call must return the same path and not merely
  // succeed.
  EXPECT_EQ(prepare_drag_file(*s, 0), first);
  cancel_session(*s);
  EXPECT_EQ(prepare_drag_file(*s, 1), second) << "a prepared file is still served after a cancel";
  EXPECT_EQ(f.events.all().size(), before);
  // Four calls to prepare_drag_file caused two requests, one per entry.
  EXPECT_EQ(f.server.paths().size(), 2u);
}

// An error in the answer beats a path, and a path beats a URL. A local file is returned where it
// lies, without a copy into the drag folder, and a URL is refused before any request if it isn't
// plain http or https or if it carries a user name.
TEST(DragPrepare, WhatTheAnswerMeans) {
  Fixture f;
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is used.
  std::ofstream(f.tmp.path / "here.txt") << "here";
  const std::string here = (f.tmp.path / "here.txt").string();
  Source error_and_path, path_and_url, gone, empty, ftp, user;
  error_and_path.error = "Страница не смогла";
  error_and_path.path = here;
  path_and_url.path = here;
  // This address would work, so a download started by mistake would show up in the server's
  // request list.
  path_and_url.url = f.server.url("/10");
  gone.path = (f.tmp.path / "gone.txt").string();
  ftp.url = "ftp://127.0.0.1/file";
  user.url = "http://someone@127.0.0.1/file";
  struct Case {
    const char* what;
    Source source;
    PathOrError want;
  };
  const std::vector<Case> cases = {
      {"error wins over path", error_and_path, std::unexpected("Страница не смогла")},
      {"path wins over url", path_and_url, fs::path(here)},
      {"path no longer there", gone, std::unexpected(std::string(texts::kFileGone))},
      {"nothing in the answer", empty, std::unexpected(std::string(texts::kNoAddress))},
      {"ftp", ftp, std::unexpected(std::string(texts::kBadUrl))},
      {"user name", user, std::unexpected(std::string(texts::kBadUrl))},
      {"not a URL", url_source("not a url"), std::unexpected(std::string(texts::kBadUrl))},
  };
  for (const auto& c : cases) {
    f.events.clear();
    EXPECT_EQ(f.prepare(item("0", "a"), c.source), c.want) << c.what;
    if (c.want)
      EXPECT_TRUE(f.events.all().empty()) << c.what << ": a local path sends nothing";
    else
      EXPECT_EQ(f.events.states(), std::vector<std::string>{"error"}) << c.what;
  }
  EXPECT_TRUE(f.server.paths().empty()) << "nothing was downloaded";
  EXPECT_FALSE(fs::exists(f.tmp.path / "attachment-drag")) << "no folder for refused URLs";
}

// The free space the shared check reads in this test, or its failure.
std::optional<std::uint64_t> g_free;
// Stands in for the system query. An empty g_free plays a failed reading, which must lead to its
// own text and not to "no space".
std::expected<std::uint64_t, std::string> fake_free_space(const fs::path&) {
  if (!g_free) return std::unexpected(std::string("statvfs failed"));
  return *g_free;
}

// A download needs its own size plus the margin. For 10 bytes, free space of margin + 9 is refused
// and margin + 10 is enough.
TEST(DragPrepare, FreeSpaceBoundary) {
  Fixture f;
  // The replacement is process-wide and must be taken back at the end, or later tests would read
  // g_free too. The checks in between are EXPECT, which don't leave the test early, so the reset
  // is reached.
  util::set_free_space_source_for_tests(fake_free_space);
  const std::uint64_t size = 10;
  for (const auto& [free, want] : std::vector<std::pair<std::optional<std::uint64_t>, std::string>>{
           {size + util::kFreeSpaceMargin - 1, std::string(texts::kNoSpace)},
           {size + util::kFreeSpaceMargin, ""},
           {std::nullopt, std::string(texts::kFreeSpaceUnknown)}}) {
    g_free = free;
    auto s = f.session({item("0", "a.bin", size)});
    answer(*s, 0, url_source(f.server.url("/10")));
    auto r = prepare_drag_file(*s, 0);
    EXPECT_EQ(r ? "" : r.error(), want);
  }
  // The largest 64-bit need plus the margin is held at the largest value. That equals the free
  // space reported here, and an exact fit is accepted.
  g_free = ~0ull;
  EXPECT_EQ(ensure_free_space("/", ~0ull), VoidResult()) << "need plus margin saturates";
  util::set_free_space_source_for_tests(nullptr);
}

// Three ways the wait for an answer can end: the time runs out, the session is cancelled, or the
// answer arrives and the same call goes on to download.
TEST(DragPrepare, WaitingForThePage) {
  Fixture f;
  {
    auto s = f.session({item("0", "a", 42)});
    // The whole wait is 300 ms, room for six slices of 50 ms.
    s->settings.answer_wait = 300ms;
    s->settings.answer_slice = 50ms;
    EXPECT_EQ(prepare_drag_file(*s, 0).error(), texts::kAnswerTimeout);
    EXPECT_EQ(f.events.states(), (std::vector<std::string>{"preparing", "error"}));
    // The size known from the item is already reported while the page's answer is awaited.
    EXPECT_EQ(f.events.all()[0]["total"], 42);
    EXPECT_EQ(prepare_drag_file(*s, 0).error(), texts::kAnswerTimeout) << "kept";
    EXPECT_EQ(f.events.all().size(), 2u) << "nothing is sent again";
  }
  {
    f.events.clear();
    auto s = f.session({item("0", "a")});
    // The thread holds back until "preparing" is seen, so the cancel arrives while the main thread
    // is inside the call and not before it.
    std::thread page([&] {
      f.events.wait_state("preparing");
      cancel_session(*s);
    });
    EXPECT_EQ(prepare_drag_file(*s, 0).error(), texts::kTransferCancelled);
    page.join();
    EXPECT_EQ(f.events.states(), std::vector<std::string>{"preparing"}) << "no error status once cancelled";
    // A cancel must not count as a failed file, because the worker ends a session with this flag
    // set as "failed" instead of "cancelled".
    EXPECT_FALSE(s->failed);
  }
  {
    f.events.clear();
    auto s = f.session({item("0", "a")});
    std::thread page([&] {
      f.events.wait_state("preparing");
      answer(*s, 0, url_source(f.server.url("/10")));
    });
    EXPECT_TRUE(prepare_drag_file(*s, 0));
    // The thread uses locals of this block by reference, and destroying a std::thread that is
    // still joinable ends the process.
    page.join();
    EXPECT_EQ(f.events.states(), (std::vector<std::string>{"preparing", "downloading", "saved"}));
  }
}

TEST(DragPrepare, CancelStopsARunningDownload) {
  Fixture f;
  auto s = f.session({item("0", "a.bin")});
  // Far longer than the test should take, so the stalled body is ended by the cancel and not by a
  // read timeout, which would give another error text.
  s->settings.read_timeout = 60s;
  answer(*s, 0, url_source(f.server.url("/stall-body")));
  std::thread page([&] {
    f.events.wait_state("downloading");
    cancel_session(*s);
  });
  EXPECT_EQ(prepare_drag_file(*s, 0).error(), texts::kTransferCancelled);
  page.join();
  // A cancelled download ends silently: neither "error" nor "saved" follows the progress events.
  for (const auto& state : f.events.states()) EXPECT_EQ(state, "downloading");
  EXPECT_TRUE(f.leftovers().empty());
}

}  // namespace
}  // namespace dezavu::file_drag
