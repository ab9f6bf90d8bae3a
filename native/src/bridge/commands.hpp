#pragma once
// The command bridge: the record of one native command, the argument readers and the registry that
// collects every area's commands and dispatches to them.
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"

namespace dezavu::app {

using json = nlohmann::json;
// Answers keep their members in the order they were built: records in declaration order,
// sorted JSON values (built as `json`) in ascending order.
using Value = nlohmann::ordered_json;
using CommandResult = std::expected<Value, std::string>;

enum class ArgKind {
  Text,
  OptText,
  U64,
  OptU64,
  OptU16,
  OptBool,
  TextList,
  ByteList,
  ValueList,
  Value,
  OptValue,
  OptUser
};

struct ArgSpec {
  std::string_view key;
  ArgKind kind;
};

// One invocation as the host delivers it: a JSON payload, or raw bytes with request headers.
struct Request {
  std::string name;
  bool raw = false;
  json payload;                                // used when !raw
  std::string body;                            // used when raw
  std::map<std::string, std::string> headers;  // header names in lower case
  std::string window = "main";                 // label of the calling window

  std::optional<std::string> header(std::string_view name) const;
};

// Arguments that passed their readers, by key. Accessors assume the command declared the key.
class Args {
 public:
  const std::string& text(std::string_view key) const;
  std::optional<std::string> opt_text(std::string_view key) const;
  std::uint64_t u64(std::string_view key) const;
  std::optional<std::uint64_t> opt_u64(std::string_view key) const;
  std::optional<std::uint16_t> opt_u16(std::string_view key) const;
  std::optional<bool> opt_bool(std::string_view key) const;
  std::vector<std::string> text_list(std::string_view key) const;
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  const json& values(std::string_view key) const;  // a JSON array
  const json& value(std::string_view key) const;   // any JSON value, null included
  std::optional<json> opt_value(std::string_view key) const;
  // A user object with optional text members name, role, avatar.
  std::optional<json> opt_user(std::string_view key) const;

  void set(std::string_view key, json value);

 private:
  const json* find(std::string_view key) const;
  std::map<std::string, json, std::less<>> values_;
};

struct CommandCall {
  AppHandle& app;
  const Request& request;
  const Args& args;
};

using CommandBody = std::function<CommandResult(CommandCall&)>;

// One native command as its area declares it, beside its body: the name the page calls, the arguments read
// before the body runs, and the body (none: the command is not available in this build).
struct Command {
  std::string_view name;
  std::vector<ArgSpec> args;
  CommandBody body;
};

// Every area's commands, collected by the composition root.
class CommandRegistry {
 public:
  // Adds an area's commands; a name that is already there throws std::logic_error.
  void add(const std::vector<Command>& commands);
  const Command* find(std::string_view name) const;
  // The names, in byte order.
  std::vector<std::string> names() const;

  // Runs one invocation: reads its arguments, then runs the body. Answers nothing when the name is not one
  // of the commands.
  std::optional<CommandResult> dispatch(const Request& request, AppHandle& app) const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// Reads the arguments of `command` from the request; the error names the key and the command.
std::expected<Args, std::string> read_arguments(const Command& command, const Request& request);

// The bridge's own rejection for a name that dispatch_command does not handle.
std::string command_not_found_text(std::string_view name);
std::string not_available_text(std::string_view name);

}  // namespace dezavu::app
