#pragma once
// DiZiritopConfig: the in-memory form of qz.cfg.yaml. Every key is optional; sections are always
// present (all-absent when the document leaves them out).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dezavu::config {

// A value kept from the document as parsed (unknown keys of the records that keep them).
struct YamlEntry;
struct YamlValue {
  enum class Kind { Null, Bool, Int, UInt, Float, String, Seq, Map };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;        // Kind::Int
  std::uint64_t uinteger = 0;      // Kind::UInt: only values above INT64_MAX
  double number = 0;               // Kind::Float
  std::string text;                // Kind::String
  std::vector<YamlValue> items;    // Kind::Seq
  std::vector<YamlEntry> entries;  // Kind::Map, document order, keys unique

  static YamlValue null();
  static YamlValue of_bool(bool v);
  static YamlValue of_int(std::int64_t v);
  static YamlValue of_uint(std::uint64_t v);  // stored as Int when it fits
  static YamlValue of_float(double v);
  static YamlValue of_string(std::string v);

  bool operator==(const YamlValue&) const;
};

struct YamlEntry {
  YamlValue key;
  YamlValue value;
  bool operator==(const YamlEntry&) const = default;
};

using Text = std::optional<std::string>;
// Unknown keys in ascending byte order (std::string compares bytes as unsigned char). A key never
// equals a declared key or alias of the same record: the writer would produce that key twice.
using Extra = std::map<std::string, YamlValue>;

struct QzAppSection {
  Text name;
  Text environment;
  Extra extra;
  bool operator==(const QzAppSection&) const = default;
};

// Unknown keys are skipped.
struct QzBackendSection {
  Text host;
  Text api_base_url;
  Text api_prefix;
  Text chat_api_base_url;
  Text ws_base_url;
  Text ws_path;
  Text ws_url;
  bool operator==(const QzBackendSection&) const = default;
};

struct DeZavuRoutesSection {
  Text api_base;
  Extra extra;
  bool operator==(const DeZavuRoutesSection&) const = default;
};

// Unknown keys are skipped.
struct DeZavuSection {
  Text api_base_url;
  Text api_prefix;
  Text chat_api_base_url;
  Text session_token;
  DeZavuRoutesSection routes;
  bool operator==(const DeZavuSection&) const = default;
};

struct QzProfileSection {
  Text title;
  Text name;
  Text server_id;
  Extra extra;
  bool operator==(const QzProfileSection&) const = default;
};

// Unknown keys are skipped.
struct QzWsSection {
  Text base_url;
  Text path;
  Text url;
  Text transport;
  Text session_mode;
  Text origin;
  std::map<std::string, std::string> headers;  // never absent; names in ascending byte order
  bool operator==(const QzWsSection&) const = default;
};

struct DiZiritopSection {
  Text ws_transport;
  Extra extra;
  bool operator==(const DiZiritopSection&) const = default;
};

// No camelCase aliases in this section.
struct QzTelephonySection {
  std::optional<bool> enabled;
  Text host;
  Text api_prefix;
  Text ws_path;
  Extra extra;
  bool operator==(const QzTelephonySection&) const = default;
};

struct DiZiritopConfig {
  QzAppSection app;
  QzBackendSection backend;
  DeZavuSection chat;
  QzProfileSection profile;
  QzWsSection ws;
  DiZiritopSection desktop;
  QzTelephonySection telephony;
  Extra extra;
  bool operator==(const DiZiritopConfig&) const = default;
};

}  // namespace dezavu::config
