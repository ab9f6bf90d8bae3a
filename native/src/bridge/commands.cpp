/*
 * Turns a page's request into a call of a native command body. CommandRegistry::dispatch looks the
 * name up, read_arguments checks each declared argument against its ArgKind and stores the
 * accepted ones in Args, and the body then reads them through typed accessors that do no checking
 * of their own. The three switches over ArgKind belong together: whether a key may be missing,
 * which JSON values pass, and how a rejection words the expectation. Failures travel as error
 * strings in CommandResult, while an unknown name gives an empty optional.
 */
#include "bridge/commands.hpp"

#include <limits>
#include <stdexcept>

#include "util/text.hpp"

namespace dezavu::app {

namespace {

using K = ArgKind;

// A kind not listed here counts as required, so a new optional ArgKind must be added or requests
// that omit it are rejected.
bool is_optional(ArgKind kind) {
  switch (kind) {
    case K::OptText:
    case K::OptU64:
    case K::OptU16:
    case K::OptBool:
    case K::OptValue:
    case K::OptUser:
      return true;
    default:
      return false;
  }
}

const char* kind_name(ArgKind kind) {
  switch (kind) {
    case K::Text:
    case K::OptText:
      return "a string";
    case K::U64:
    case K::OptU64:
      return "an integer from 0 to 18446744073709551615";
    case K::OptU16:
      return "an integer from 0 to 65535";
    case K::OptBool:
      return "a boolean";
    case K::TextList:
      return "an array of strings";
    case K::ByteList:
      return "an array of integers from 0 to 255";
    case K::ValueList:
      return "an array";
    case K::Value:
    case K::OptValue:
      return "a JSON value";
    case K::OptUser:
      return "a user object";
  }
  return "a value";
}

// Parsed non-negative integers are stored as unsigned, but values built in C++ from signed ints
// are not, hence the second test. 5 passes either way; -1 and 5.0 do not.
bool is_u64(const json& v) { return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0); }

bool is_optional_text(const json& v) { return v.is_null() || v.is_string(); }

bool converts(const json& v, ArgKind kind) {
  switch (kind) {
    case K::Text:
    case K::OptText:
      return v.is_string();
    case K::U64:
    case K::OptU64:
      return is_u64(v);
    case K::OptU16:
      // The range is checked at 64 bits: 65535 passes, while 65536 is rejected here instead of
      // wrapping to 0 in opt_u16.
      return is_u64(v) && v.get<std::uint64_t>() <= std::numeric_limits<std::uint16_t>::max();
    case K::OptBool:
      return v.is_boolean();
    case K::TextList:
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!e.is_string()) return false;
      return true;
    case K::ByteList:
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!is_u64(e) || e.get<std::uint64_t>() > 255) return false;
      return true;
    case K::ValueList:
      return v.is_array();
    case K::Value:
    case K::OptValue:
      return true;
    case K::OptUser:
      if (!v.is_object()) return false;
      // Other members are ignored and null counts as unset: {"name": null, "id": 7} passes,
      // {"role": 1} does not.
      for (const char* field : {"name", "role", "avatar"})
        if (auto it = v.find(field); it != v.end() && !is_optional_text(*it)) return false;
      return true;
  }
  return false;
}

std::string rejection(std::string_view command, std::string_view key, std::string_view reason) {
  return util::fill("invalid args `{}` for command `{}`: {}", {key, command, reason});
}

}  // namespace

// Stored names must already be lower case, since only the name asked for is folded:
// header("X-Name") looks for "x-name".
std::optional<std::string> Request::header(std::string_view name) const {
  if (auto it = headers.find(util::ascii_lower(name)); it != headers.end()) return it->second;
  return std::nullopt;
}

const json* Args::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void Args::set(std::string_view key, json value) { values_.insert_or_assign(std::string(key), std::move(value)); }

// Dereferences without a test, so the key must be declared with a required text kind; an optional
// key skipped by read_arguments has no entry.
const std::string& Args::text(std::string_view key) const { return find(key)->get_ref<const std::string&>(); }

std::optional<std::string> Args::opt_text(std::string_view key) const {
  if (const json* v = find(key)) return v->get<std::string>();
  return std::nullopt;
}

std::uint64_t Args::u64(std::string_view key) const { return find(key)->get<std::uint64_t>(); }

std::optional<std::uint64_t> Args::opt_u64(std::string_view key) const {
  if (const json* v = find(key)) return v->get<std::uint64_t>();
  return std::nullopt;
}

std::optional<std::uint16_t> Args::opt_u16(std::string_view key) const {
  if (const json* v = find(key)) return static_cast<std::uint16_t>(v->get<std::uint64_t>());
  return std::nullopt;
}

std::optional<bool> Args::opt_bool(std::string_view key) const {
  if (const json* v = find(key)) return v->get<bool>();
  return std::nullopt;
}

std::vector<std::string> Args::text_list(std::string_view key) const {
  return find(key)->get<std::vector<std::string>>();
}

// The cast loses nothing because converts has limited each element to 0 to 255.
std::vector<std::uint8_t> Args::bytes(std::string_view key) const {
  const json& arr = *find(key);
  std::vector<std::uint8_t> out;
  out.reserve(arr.size());
  for (const auto& e : arr) out.push_back(static_cast<std::uint8_t>(e.get<std::uint64_t>()));
  return out;
}

const json& Args::values(std::string_view key) const { return *find(key); }
const json& Args::value(std::string_view key) const { return *find(key); }

std::optional<json> Args::opt_value(std::string_view key) const {
  if (const json* v = find(key)) return *v;
  return std::nullopt;
}

std::optional<json> Args::opt_user(std::string_view key) const { return opt_value(key); }

void CommandRegistry::add(const std::vector<Command>& commands) {
  for (const Command& command : commands) {
    // emplace keeps the first entry and reports a duplicate through its bool. The name and
    // argument keys in the copied Command remain string_views, so their text must outlive the
    // registry.
    if (!commands_.emplace(std::string(command.name), command).second)
      throw std::logic_error(util::fill("command {} is declared twice", {command.name}));
  }
}

const Command* CommandRegistry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(commands_.size());
  for (const auto& [name, command] : commands_) out.push_back(name);
  return out;
}

std::expected<Args, std::string> read_arguments(const Command& command, const Request& request) {
  Args args;
  for (const ArgSpec& arg : command.args) {
    // This test sits inside the loop, so a command that declares no arguments still accepts a raw
    // body and can read it from the request.
    if (request.raw)
      return std::unexpected(rejection(command.name, arg.key, "expected a JSON object, got a raw request body"));
    const json* value = nullptr;
    if (request.payload.is_object()) {
      if (auto it = request.payload.find(std::string(arg.key)); it != request.payload.end()) value = &*it;
    }
    // Null counts as missing except for Value, where it is a legitimate argument. For OptValue,
    // opt_value therefore answers nothing both for a null and for a missing key.
    const bool absent = value == nullptr || (value->is_null() && arg.kind != K::Value);
    if (absent) {
      if (is_optional(arg.kind)) continue;
      return std::unexpected(rejection(command.name, arg.key, util::fill("missing required key {}", {arg.key})));
    }
    if (!converts(*value, arg.kind))
      return std::unexpected(rejection(command.name, arg.key, util::fill("expected {}", {kind_name(arg.kind)})));
    args.set(arg.key, *value);
  }
  return args;
}

std::optional<CommandResult> CommandRegistry::dispatch(const Request& request, AppHandle& app) const {
  const Command* command = find(request.name);
  if (!command) return std::nullopt;
  auto args = read_arguments(*command, request);
  if (!args) return CommandResult(std::unexpected(args.error()));
  // Tested after the arguments, so a command without a body still reports bad arguments first.
  if (!command->body) return CommandResult(std::unexpected(not_available_text(command->name)));
  // call only borrows args, which dies when dispatch returns; a body that defers work must copy
  // what it needs.
  CommandCall call{app, request, *args};
  try {
    return command->body(call);
  } catch (const std::exception& e) {
    // A body must never take the bridge down; report what broke instead.
    return CommandResult(std::unexpected(util::fill("command {} failed: {}", {command->name, e.what()})));
  }
}

std::string command_not_found_text(std::string_view name) { return util::fill("command {} not found", {name}); }

std::string not_available_text(std::string_view name) {
  return util::fill("command {} is not available in this build", {name});
}

}  // namespace dezavu::app
