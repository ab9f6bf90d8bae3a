// dezavu-invoke: runs native commands through the app's dispatcher without a window.
//   dezavu-invoke NAME [JSON]
//   dezavu-invoke --raw NAME [HEADER=VALUE...]     (standard input is the raw body)
//   dezavu-invoke --repl                           (lines "NAME JSON" or "@raw NAME FILE [HEADER=VALUE...]";
//                                                   events print as their own lines between the answers)
//   dezavu-invoke --housekeeping
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/app_handle.hpp"
#include "file_drag/headless_backend.hpp"
#include "file_drag/session_state.hpp"
#include "lan/housekeeping.hpp"
#include "main/commands.hpp"
#include "profiles/housekeeping.hpp"
#include "util/files.hpp"
#include "util/json_depth.hpp"
#include "util/text.hpp"

using dezavu::app::CommandResult;
using dezavu::app::Request;
using nlohmann::json;

namespace {

// Answers and events share standard output in --repl; each line is written whole.
std::mutex output_mutex;

void print_line(const std::string& line) {
  std::lock_guard lock(output_mutex);
  std::cout << line << '\n' << std::flush;  // the caller waits for each line
}

template <class Json>
std::string to_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

CommandResult run(Request& request, dezavu::app::AppHandle& app) {
  auto result = dezavu::app::dispatch_command(request, app);
  if (!result) return std::unexpected(dezavu::app::command_not_found_text(request.name));
  return *result;
}

std::expected<void, std::string> add_headers(Request& request, const std::vector<std::string>& pairs) {
  for (const auto& pair : pairs) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return std::unexpected("header must be NAME=VALUE: " + pair);
    request.headers[dezavu::util::ascii_lower(pair.substr(0, eq))] = pair.substr(eq + 1);
  }
  return {};
}

std::expected<Request, std::string> json_request(const std::string& name, std::string_view payload_text) {
  Request request;
  request.name = name;
  const auto trimmed = dezavu::util::trim_ws(payload_text);
  if (trimmed.empty()) {
    request.payload = json::object();
    return request;
  }
  if (dezavu::util::json_nesting_exceeds(trimmed))
    return std::unexpected("invalid JSON payload for command " + name + ": " + dezavu::util::json_too_deep_text());
  request.payload = json::parse(trimmed, nullptr, false);
  if (request.payload.is_discarded()) return std::unexpected("invalid JSON payload for command " + name);
  return request;
}

int print_one(const CommandResult& result) {
  if (result) {
    std::cout << to_text(*result) << '\n';
    return 0;
  }
  std::cerr << result.error() << '\n';
  return 1;
}

std::string repl_answer(const CommandResult& result) {
  using dezavu::app::Value;
  return result ? to_text(Value{{"ok", *result}}) : to_text(Value{{"error", result.error()}});
}

int repl(dezavu::app::AppHandle& app) {
  std::string line;
  while (std::getline(std::cin, line)) {
    const auto text = std::string(dezavu::util::trim_ws(line));
    if (text.empty()) continue;
    std::istringstream words(text);
    std::string name;
    words >> name;
    CommandResult result;
    if (name == "@raw") {
      std::string command, file;
      words >> command >> file;
      std::vector<std::string> headers{std::istream_iterator<std::string>(words), {}};
      Request request;
      request.name = command;
      request.raw = true;
      auto body = dezavu::util::read_file(file);
      auto ok = add_headers(request, headers);
      if (!body)
        result = std::unexpected("cannot read " + file + ": " + body.error());
      else if (!ok)
        result = std::unexpected(ok.error());
      else {
        request.body = std::move(*body);
        result = run(request, app);
      }
    } else {
      const std::string rest = text.substr(name.size());
      auto request = json_request(name, rest);
      result = request ? run(*request, app) : CommandResult(std::unexpected(request.error()));
    }
    print_line(repl_answer(result));
  }
  // A drag still running ends on its own (answers it waits for can no longer come: it then fails or
  // times out), and its last statuses are printed before we exit.
  std::shared_ptr<dezavu::file_drag::DragSession> running;
  if (auto slot = dezavu::file_drag::active_drag_slot().lock(); !slot.poisoned()) running = *slot;
  if (running) {
    for (;;) {
      if (auto slot = dezavu::file_drag::active_drag_slot().lock(); slot.poisoned() || *slot != running) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::cout.flush();
  // Detached drag threads may still hold process state; leave without running static destructors.
  std::_Exit(0);
}

int usage() {
  std::cerr << "usage: dezavu-invoke NAME [JSON] | --raw NAME [HEADER=VALUE...] | --repl | --housekeeping\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cerr.rdbuf(std::cout.rdbuf());  // asked for: the usage goes to standard output, and it is no error
    usage();
    return 0;
  }
  auto app = dezavu::app::default_app_handle();
  dezavu::file_drag::install_drag_backend(dezavu::file_drag::make_headless_backend());
  if (args[0] == "--repl") {
    app.emit = [](const std::string&, const std::string& event, const dezavu::app::Value& payload) {
      print_line(to_text(dezavu::app::Value{{"event", event}, {"payload", payload}}));
    };
    return repl(app);
  }
  app.emit = [](const std::string& window, const std::string& event, const dezavu::app::Value& payload) {
    std::cerr << "event " << event << ' ' << to_text(payload) << '\n';
  };
  if (args[0] == "--housekeeping") {
    dezavu::lan::run_startup_housekeeping(app);
    dezavu::profiles::run_startup_housekeeping(app);
    return 0;
  }
  if (args[0] == "--raw") {
    if (args.size() < 2) return usage();
    Request request;
    request.name = args[1];
    request.raw = true;
    if (auto ok = add_headers(request, {args.begin() + 2, args.end()}); !ok) {
      std::cerr << ok.error() << '\n';
      return 2;
    }
    request.body.assign(std::istreambuf_iterator<char>(std::cin), {});
    return print_one(run(request, app));
  }
  if (args[0].starts_with("--") || args.size() > 2) return usage();
  auto request = json_request(args[0], args.size() == 2 ? args[1] : "");
  if (!request) {
    std::cerr << request.error() << '\n';
    return 1;
  }
  return print_one(run(*request, app));
}
