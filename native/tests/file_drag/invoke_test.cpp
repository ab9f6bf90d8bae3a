// The whole road through dezavu-invoke --repl: answers in request order, events as their own lines.
#include <gtest/gtest.h>

#include <fstream>

#include "file_drag/drag_support.hpp"
#include "file_drag/http_server.hpp"
#include "support/invoke.hpp"

namespace dezavu::file_drag {
namespace {

using namespace testing;
using nlohmann::json;

// The three directory variables are set after `extra` is taken, so they win over entries of the
// same name, and what the program stores under cache, config or home lands in the temporary
// directory. The clipboard test relies on this when it looks for the download below `cache`.
std::map<std::string, std::string> env_for(const TempDir& tmp, std::map<std::string, std::string> extra = {}) {
  extra["XDG_CACHE_HOME"] = (tmp.path / "cache").string();
  extra["XDG_CONFIG_HOME"] = (tmp.path / "config").string();
  extra["HOME"] = tmp.path.string();
  return extra;
}

// `dump()` without an indent gives a single line, which the line-based REPL needs: one command,
// one line.
std::string begin_line(const std::string& id, const json& items, bool copy) {
  return "qz_file_drag_begin " + json{{"id", id}, {"items", items}, {"copy", copy}}.dump();
}

// Answers such as `{"ok":null}` carry no `event` and are dropped, so the result can be compared
// with a bare list of states in order of arrival. An event line must have a string at
// `payload.state`.
std::vector<std::string> states(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.contains("event")) out.push_back(l["payload"]["state"]);
  return out;
}

TEST(DragInvoke, RefusalsAndOneDragAtATime) {
  TempDir tmp;
  Repl repl(env_for(tmp));
  // All four commands are sent before the first answer is read, so the expectations below also pin
  // the order of the answers.
  repl.send(R"(qz_file_drag_begin {"id":"bad id","items":[{"key":"0","name":"a"}]})");
  repl.send(R"(qz_file_drag_begin {"id":"x","items":[]})");
  repl.send(R"(qz_file_drag_resolve {"id":"x","key":"0","source":{}})");
  // Cancelling an unknown id is answered as a success, while resolving one is an error.
  repl.send(R"(qz_file_drag_cancel {"id":"nothing"})");
  EXPECT_EQ(repl.line()->dump(), R"({"error":"Некорректная операция"})");
  EXPECT_EQ(repl.line()->dump(), R"({"error":"Выберите от 1 до 100 файлов"})");
  EXPECT_EQ(repl.line()->dump(), R"({"error":"Операция завершена"})");
  EXPECT_EQ(repl.line()->dump(), R"({"ok":null})");

  // A copy waits for the page's answer; a second begin meanwhile is refused and sends nothing.
  repl.send(begin_line("first", {{{"key", "k"}, {"name", "a.txt"}}}, true));
  repl.send(begin_line("second", {{{"key", "k"}, {"name", "b.txt"}}}, true));
  const auto lines = repl.until([](const json& l) { return l.contains("error"); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["error"], "Дождитесь завершения переноса");
  repl.send(R"(qz_file_drag_cancel {"id":"first"})");
  const auto rest = repl.until(is_final);
  // The two batches are joined before the states are checked, so it does not matter whether the
  // `preparing` event of `first` came before or after the refusal of `second`.
  std::vector<json> all = lines;
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(states(all), (std::vector<std::string>{"preparing", "cancelled"}));
  for (const auto& l : all) {
    if (l.contains("event")) {
      EXPECT_EQ(l["payload"]["id"], "first");
    }
  }
}

TEST(DragInvoke, CopyModeWritesTheClipboardForm) {
  TempDir tmp;
  std::ofstream(tmp.path / "one two.txt") << "1";
  std::ofstream(tmp.path / "two.txt") << "2";
  // The body is 5 bytes long, matching the `size` that the third item announces.
  HttpServer server(
      [](const std::string&, const HttpServer::Connection& c) { c.send(HttpServer::response(200, "three")); });
  const auto clipboard = tmp.path / "clipboard";
  Repl repl(env_for(tmp, {{"DEZAVU_CLIPBOARD_FILE", clipboard.string()}}));
  // The second item is a plain array, so fields given by position are covered next to the keyed
  // form. The third has no path and so has to be resolved by the page.
  repl.send(begin_line("c1",
                       {{{"key", "0"}, {"name", "one two.txt"}, {"path", (tmp.path / "one two.txt").string()}},
                        {"1", "two.txt", nullptr, nullptr, (tmp.path / "two.txt").string()},
                        {{"key", "2"}, {"name", "Три?.txt"}, {"size", 5}}},
                       true));
  auto lines = repl.until([](const json& l) { return l.contains("event") && l["payload"]["state"] == "preparing"; });
  EXPECT_EQ(lines.front().dump(), R"({"ok":null})");
  // The raw text is compared because a parsed `json` object sorts its keys; this way the field
  // order and the explicit nulls are checked too.
  EXPECT_EQ(repl.raw_lines().back(),
            R"({"event":"qz-file-drag","payload":{"id":"c1","key":"2","state":"preparing","received":0,"total":5,)"
            R"("path":null,"error":null}})");
  repl.send("qz_file_drag_resolve " + json{{"id", "c1"}, {"key", "2"}, {"source", {{"url", server.url("/f")}}}}.dump());
  lines = repl.until(is_final);
  EXPECT_EQ(states(lines), (std::vector<std::string>{"downloading", "saved", "completed"}));
  // The `?` of the requested name has become `_`, and the folder is named after the operation id.
  const fs::path saved = tmp.path / "cache/com.tolvane.dezavu/attachment-drag/c1/Три_.txt";
  std::ifstream in(clipboard, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Each file is one URI followed by CR LF, the last one included, in item order. A space becomes
  // `%20` and Cyrillic letters are escaped byte by byte: `Т` is D0 A2 in UTF-8. The temporary path
  // is inserted unescaped, so it must not contain characters that need escaping.
  EXPECT_EQ(text, "file://" + tmp.path.string() + "/one%20two.txt\r\nfile://" + tmp.path.string() +
                      "/two.txt\r\nfile://" + tmp.path.string() +
                      "/cache/com.tolvane.dezavu/attachment-drag/c1/%D0%A2%D1%80%D0%B8_.txt\r\n");
  EXPECT_TRUE(fs::exists(saved));
}

TEST(DragInvoke, CopyWithoutAClipboardFails) {
  TempDir tmp;
  std::ofstream(tmp.path / "a.txt") << "a";
  Repl repl(env_for(tmp));
  repl.send(begin_line("c2", {{{"key", "0"}, {"name", "a.txt"}, {"path", (tmp.path / "a.txt").string()}}}, true));
  // The file is local, so no `preparing` comes first; the missing clipboard variable alone leads
  // to the single state.
  EXPECT_EQ(states(repl.until(is_final)), std::vector<std::string>{"failed"});
}

TEST(DragInvoke, DropTargetFolder) {
  TempDir tmp;
  std::ofstream(tmp.path / "a.txt") << "a";
  const auto drop = tmp.path / "drop";
  fs::create_directories(drop);
  {
    Repl repl(env_for(tmp, {{"DEZAVU_DROP_DIR", drop.string()}}));
    repl.send(begin_line(
        "d1",
        {{{"key", "0"}, {"name", "x.txt"}, {"path", (tmp.path / "a.txt").string()}}, {{"key", "1"}, {"name", "y.txt"}}},
        false));
    // The lines up to `preparing` are discarded here, which is why that state is absent from the
    // list checked below.
    repl.until([](const json& l) { return l.contains("event") && l["payload"]["state"] == "preparing"; });
    repl.send(R"(qz_file_drag_resolve {"id":"d1","key":"1","source":{"error":"Нет файла"}})");
    // One failed item does not stop the drop: `released` still comes, and the operation as a whole
    // then ends as `failed`.
    EXPECT_EQ(states(repl.until(is_final)), (std::vector<std::string>{"error", "released", "failed"}));
  }
  // The dropped file takes the item's name, `x.txt`, not the name of its source, `a.txt`.
  EXPECT_TRUE(fs::exists(drop / "x.txt"));
  EXPECT_FALSE(fs::exists(drop / "y.txt"));
  {
    Repl repl(env_for(tmp));
    repl.send(begin_line("d2", {{{"key", "0"}, {"name", "x.txt"}, {"path", (tmp.path / "a.txt").string()}}}, false));
    EXPECT_EQ(states(repl.until(is_final)), std::vector<std::string>{"cancelled"}) << "no drop target: no released";
  }
}

}  // namespace
}  // namespace dezavu::file_drag
