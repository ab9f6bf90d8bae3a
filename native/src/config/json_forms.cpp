/*
 * Converts the configuration record and its kept YAML values to JSON. Sections are built from
 * their declared fields, with text_or_null turning unset text into null, and add_extra then adds
 * kept keys through the recursive to_json_value. The template parameter J picks the member order:
 * nlohmann::json sorts members, ordered_json keeps insertion order. An error from a kept value,
 * such as a mapping key with no text form, ends the whole conversion and reaches the caller.
 */
#include "config/json_forms.hpp"

#include <cmath>

#include "config/yaml_scalars.hpp"

namespace dezavu::config {

namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

template <class J>
J text_or_null(const Text& t) {
  return t ? J(*t) : J(nullptr);
}

// Different YAML keys can end as the same name: the integer 1 and the string "1" both give "1",
// and in to_json_value the later entry then replaces the earlier one.
std::expected<std::string, std::string> member_name(const YamlValue& key) {
  switch (key.kind) {
    case YamlValue::Kind::String:
      return key.text;
    case YamlValue::Kind::Bool:
      return std::string(key.boolean ? "true" : "false");
    case YamlValue::Kind::Int:
      return std::to_string(key.integer);
    case YamlValue::Kind::UInt:
      return std::to_string(key.uinteger);
    case YamlValue::Kind::Float:
      return yaml_scalars::format_float(key.number);
    default:
      return std::unexpected(std::string("key must be a string"));
  }
}

// Kept values nest at most as deep as the reader allows, so recursion is bounded.
template <class J>
std::expected<J, std::string> to_json_value(const YamlValue& v) {
  switch (v.kind) {
    case YamlValue::Kind::Null:
      return J(nullptr);
    case YamlValue::Kind::Bool:
      return J(v.boolean);
    case YamlValue::Kind::Int:
      return J(v.integer);
    case YamlValue::Kind::UInt:
      return J(v.uinteger);
    case YamlValue::Kind::Float:
      // JSON has no infinity or NaN, so those become null instead of failing the conversion.
      return std::isfinite(v.number) ? J(v.number) : J(nullptr);
    case YamlValue::Kind::String:
      return J(v.text);
    case YamlValue::Kind::Seq: {
      J out = J::array();
      for (const auto& item : v.items) {
        auto j = to_json_value<J>(item);
        if (!j) return j;
        out.push_back(std::move(*j));
      }
      return out;
    }
    case YamlValue::Kind::Map: {
      // Members are always sorted here, even inside an ordered section form.
      json sorted = json::object();
      for (const auto& e : v.entries) {
        auto name = member_name(e.key);
        if (!name) return std::unexpected(name.error());
        // Values below a mapping are built as sorted json whatever J is; the conversion to J at
        // the end copies the members in that sorted order.
        auto j = to_json_value<json>(e.value);
        if (!j) return std::unexpected(j.error());
        sorted[*name] = std::move(*j);
      }
      return J(std::move(sorted));
    }
  }
  return J(nullptr);
}

// Assignment through operator[] means a kept key equal to a declared one would replace its value.
// An ordered object appends new keys in the order extra yields them. A failure can leave object
// partly filled, so callers drop it.
template <class J>
std::expected<void, std::string> add_extra(J& object, const Extra& extra) {
  for (const auto& [key, value] : extra) {
    auto j = to_json_value<J>(value);
    if (!j) return std::unexpected(j.error());
    object[key] = std::move(*j);
  }
  return {};
}

}  // namespace

std::expected<nlohmann::json, std::string> config_to_json_value(const DiZiritopConfig& c) {
  // nlohmann reads a brace list as an object when each element is a pair starting with a string,
  // so these nested lists become members, not arrays. Their order here has no effect, because json
  // sorts.
  json app = {{"name", text_or_null<json>(c.app.name)}, {"environment", text_or_null<json>(c.app.environment)}};
  if (auto r = add_extra(app, c.app.extra); !r) return std::unexpected(r.error());

  json backend = {{"host", text_or_null<json>(c.backend.host)},
                  {"api_base_url", text_or_null<json>(c.backend.api_base_url)},
                  {"api_prefix", text_or_null<json>(c.backend.api_prefix)},
                  {"chat_api_base_url", text_or_null<json>(c.backend.chat_api_base_url)},
                  {"ws_base_url", text_or_null<json>(c.backend.ws_base_url)},
                  {"ws_path", text_or_null<json>(c.backend.ws_path)},
                  {"ws_url", text_or_null<json>(c.backend.ws_url)}};

  json routes = {{"api_base", text_or_null<json>(c.chat.routes.api_base)}};
  if (auto r = add_extra(routes, c.chat.routes.extra); !r) return std::unexpected(r.error());
  json chat = {{"api_base_url", text_or_null<json>(c.chat.api_base_url)},
               {"api_prefix", text_or_null<json>(c.chat.api_prefix)},
               {"chat_api_base_url", text_or_null<json>(c.chat.chat_api_base_url)},
               {"session_token", text_or_null<json>(c.chat.session_token)},
               {"routes", std::move(routes)}};

  json profile = {{"title", text_or_null<json>(c.profile.title)},
                  {"name", text_or_null<json>(c.profile.name)},
                  {"server_id", text_or_null<json>(c.profile.server_id)}};
  if (auto r = add_extra(profile, c.profile.extra); !r) return std::unexpected(r.error());

  // Starting from an object makes a record without headers give {} instead of null.
  json headers = json::object();
  for (const auto& [name, value] : c.ws.headers) headers[name] = value;
  json ws = {{"base_url", text_or_null<json>(c.ws.base_url)},
             {"path", text_or_null<json>(c.ws.path)},
             {"url", text_or_null<json>(c.ws.url)},
             {"transport", text_or_null<json>(c.ws.transport)},
             {"session_mode", text_or_null<json>(c.ws.session_mode)},
             {"origin", text_or_null<json>(c.ws.origin)},
             {"headers", std::move(headers)}};

  json desktop = {{"ws_transport", text_or_null<json>(c.desktop.ws_transport)}};
  if (auto r = add_extra(desktop, c.desktop.extra); !r) return std::unexpected(r.error());

  auto telephony = telephony_section_json(c.telephony);
  if (!telephony) return std::unexpected(telephony.error());

  json root = json::object();
  root["app"] = std::move(app);
  root["backend"] = std::move(backend);
  root["chat"] = std::move(chat);
  root["profile"] = std::move(profile);
  root["ws"] = std::move(ws);
  root["desktop"] = std::move(desktop);
  // The shared telephony builder returns ordered JSON; converting it to json sorts its members
  // like the rest of the record.
  root["telephony"] = json(*telephony);
  if (auto r = add_extra(root, c.extra); !r) return std::unexpected(r.error());
  return root;
}

std::expected<nlohmann::ordered_json, std::string> app_section_json(const QzAppSection& app) {
  ordered_json out = ordered_json::object();
  // ordered_json writes members in the order of these assignments, so moving a line changes the
  // output.
  out["name"] = text_or_null<ordered_json>(app.name);
  out["environment"] = text_or_null<ordered_json>(app.environment);
  if (auto r = add_extra(out, app.extra); !r) return std::unexpected(r.error());
  return out;
}

std::expected<nlohmann::ordered_json, std::string> telephony_section_json(const QzTelephonySection& t) {
  ordered_json out = ordered_json::object();
  // An unset flag is written as null, which keeps it apart from an explicit false.
  out["enabled"] = t.enabled ? ordered_json(*t.enabled) : ordered_json(nullptr);
  out["host"] = text_or_null<ordered_json>(t.host);
  out["api_prefix"] = text_or_null<ordered_json>(t.api_prefix);
  out["ws_path"] = text_or_null<ordered_json>(t.ws_path);
  if (auto r = add_extra(out, t.extra); !r) return std::unexpected(r.error());
  return out;
}

}  // namespace dezavu::config
