// Reading qz.cfg.yaml. libyaml's event parser gives what the rules need: scalar styles, tags,
// document boundaries and marks. Events are first loaded into a node arena (so the whole stream is
// checked for syntax and for a second document before anything is interpreted), then the records
// are read from the arena.
#include <yaml.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/texts.hpp"
#include "config/yaml.hpp"
#include "config/yaml_scalars.hpp"
#include "util/text.hpp"
#include "util/utf8.hpp"

namespace dezavu::config {

namespace {

namespace ys = yaml_scalars;

// Deepest nesting allowed, with the root collection counted as level 1. The loader applies it to
// collections as written, and the reader applies it again because following aliases can nest
// deeper than the text does.
constexpr int kMaxDepth = 128;
// Full forms of the core tags: libyaml expands the !! shorthand, so a scalar written with !!null
// arrives with this text and has to be compared against it.
constexpr const char* kTagNull = "tag:yaml.org,2002:null";
constexpr const char* kTagBool = "tag:yaml.org,2002:bool";
constexpr const char* kTagInt = "tag:yaml.org,2002:int";
constexpr const char* kTagFloat = "tag:yaml.org,2002:float";
constexpr const char* kTagStr = "tag:yaml.org,2002:str";

// Position counted from zero; position() adds one for display. An index of zero means the very
// start of the text.
struct Mark {
  std::size_t index = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

// One entry of the arena. Nodes refer to each other by index, not by pointer, because the vector
// holding them moves its elements as it grows.
struct Node {
  enum class Kind { Scalar, Seq, Map, Alias };
  Kind kind = Kind::Scalar;
  Mark start;
  std::string value;  // scalar text
  // True only for unquoted scalars. This separates the word null, which may mean "no value", from
  // the quoted "null", which is text.
  bool plain = false;
  // Empty when the scalar carries no tag. It is filled for scalars only; tags on sequences and
  // mappings are not kept.
  std::string tag;
  std::vector<int> children;  // sequence items, or mapping key, value, key, value...
  // Never points at another alias, since only scalars, sequences and mappings are entered as
  // anchors. One hop is therefore enough to resolve it.
  int target = -1;            // alias: the anchored node
};

// Thrown by fail() from any reading depth and turned into an error result in parse_config_yaml, so
// it does not leave this source file.
struct ReadError {
  std::string text;
};

std::string position(const Mark& m) {
  if (m.index == 0) return {};
  return util::fill(" at line {} column {}", {std::to_string(m.line + 1), std::to_string(m.column + 1)});
}

[[noreturn]] void fail(const std::string& path, const std::string& problem, const Mark& m) {
  throw ReadError{(path.empty() ? std::string() : path + ": ") + problem + position(m)};
}

// Texts inside messages: double-quoted with backslash escapes.
std::string debug_quoted(std::string_view s) {
  std::string out = "\"";
  // The unsigned type matters: bytes of multi-byte UTF-8 characters are 0x80 or more and must not
  // compare as below 0x20, or they would be escaped instead of copied.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          static constexpr char hex[] = "0123456789abcdef";
          out += "\\u{";
          if (c >= 0x10) out += hex[c >> 4];
          out += hex[c & 0xF];
          out += '}';
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// ---------------------------------------------------------------------------------------------
// Loading

struct Loaded {
  // Index order is the order in which nodes start in the text, so a container comes before its
  // children.
  std::vector<Node> nodes;
  // Stays -1 when the stream holds no document; read_root then returns a default record.
  int root = -1;
  std::size_t documents = 0;
};

Mark mark_of(const yaml_mark_t& m) { return Mark{m.index, m.line, m.column}; }

// libyaml reports reader errors (bad UTF-8, control characters) by byte offset only.
Mark mark_at_offset(std::string_view text, std::size_t offset) {
  // Rebuilds line and column by walking the text up to the offset. Only lead bytes move the
  // column: for "я: " followed by a bad byte the offset is 4, but the column is 3, shown as column
  // 4.
  Mark m;
  m.index = offset;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++m.line;
      m.column = 0;
    } else if (!util::utf8::is_continuation(c)) {
      ++m.column;
    }
  }
  return m;
}

// The context, when libyaml gives one, says what was being parsed when the problem appeared, and
// it is added with its own position. Reader errors return early because their place is known only
// as an offset.
std::string syntax_error(const yaml_parser_t& p, std::string_view text) {
  const std::string problem = p.problem ? p.problem : "unknown YAML error";
  if (p.error == YAML_READER_ERROR) return problem + position(mark_at_offset(text, p.problem_offset));
  std::string out = problem + position(mark_of(p.problem_mark));
  if (p.context) out += ", " + std::string(p.context) + position(mark_of(p.context_mark));
  return out;
}

// Key path of the next child of the innermost open container, as the reader would show it.
std::string open_path(const std::vector<Node>& nodes, const std::vector<int>& open) {
  // Must run before the new node is added, because the innermost container's size is taken as the
  // index of the coming entry. With a root mapping whose key a holds a sequence of one item, level
  // 0 gives "a" and level 1 gives "[1]", so the path is "a[1]".
  std::string path;
  for (std::size_t level = 0; level < open.size(); ++level) {
    const Node& c = nodes[open[level]];
    // Inner levels: the child is the container's last entry; innermost: the entry being added.
    const bool innermost = level + 1 == open.size();
    // An outer container already holds the child that is open inside it, so its size is at least
    // one and the subtraction cannot wrap.
    const std::size_t n = innermost ? c.children.size() : c.children.size() - 1;
    if (c.kind == Node::Kind::Seq) {
      path += "[" + std::to_string(n) + "]";
      continue;
    }
    if (n % 2 == 0) continue;  // the child is a key: keys share their mapping's path
    const Node* key = &nodes[c.children[n - 1]];
    // A key written as an alias is shown by the text of its anchored scalar; a key that is a
    // collection is shown as "?".
    if (key->kind == Node::Kind::Alias) key = &nodes[key->target];
    const std::string part = key->kind == Node::Kind::Scalar ? key->value : "?";
    path = path.empty() ? part : path + "." + part;
  }
  return path;
}

// Runs the parser to the end of the stream and fills the arena. A syntax error or a second
// document ends it at once, while an unknown anchor is held back until the stream has ended.
std::expected<Loaded, std::string> load(std::string_view text) {
  yaml_parser_t parser;
  if (!yaml_parser_initialize(&parser)) return std::unexpected(std::string("out of memory"));
  // Created only after initialization succeeded, so each later return frees the parser exactly
  // once.
  std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> guard(&parser, yaml_parser_delete);
  // The parser reads from the caller's buffer, which therefore has to stay alive and unchanged
  // until loading ends.
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // Fixing the encoding turns off libyaml's own detection from a byte order mark, so the input is
  // always decoded as UTF-8.
  yaml_parser_set_encoding(&parser, YAML_UTF8_ENCODING);

  Loaded out;
  // Works as a stack: the last index is the container that receives the next node, and an empty
  // stack means the next node is the root.
  std::vector<int> open;  // containers being filled
  // Maps a name to its latest node. When an anchor name is used again, later aliases get the new
  // node, while earlier ones keep the target they already resolved to.
  std::map<std::string, int> anchors;
  // Holds the first unknown anchor only. Reporting it late gives syntax errors and second
  // documents precedence, even when they come further down.
  std::optional<std::string> alias_error;

  auto add = [&](Node node, const yaml_char_t* anchor) {
    const int idx = static_cast<int>(out.nodes.size());
    out.nodes.push_back(std::move(node));
    // Registered before a container's contents are loaded, so an alias inside a collection can
    // point back to that same collection. Such a cycle loads without trouble and is stopped by the
    // reader's depth and repetition limits.
    if (anchor) anchors[reinterpret_cast<const char*>(anchor)] = idx;
    if (open.empty())
      out.root = idx;
    else
      out.nodes[open.back()].children.push_back(idx);
    return idx;
  };

  // Remembers whether the last document was closed by a written "...", which is needed to
  // interpret the parse failure that may follow.
  bool explicit_end = false;
  for (;;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      // libyaml refuses a bare document after "..." as a syntax error; it is a second document.
      if (explicit_end && parser.problem && std::strcmp(parser.problem, "did not find expected <document start>") == 0)
        return std::unexpected(std::string(texts::kYamlMoreThanOneDocument));
      return std::unexpected(syntax_error(parser, text));
    }
    // The event owns its strings, so it is freed at the end of each round; values must be copied
    // into the node before that.
    std::unique_ptr<yaml_event_t, void (*)(yaml_event_t*)> event_guard(&event, yaml_event_delete);
    switch (event.type) {
      case YAML_STREAM_END_EVENT:
        if (alias_error) return std::unexpected(*alias_error);
        return out;
      case YAML_DOCUMENT_START_EVENT:
        // Stop at once: nothing in a second document can change the outcome.
        if (++out.documents > 1) return std::unexpected(std::string(texts::kYamlMoreThanOneDocument));
        break;
      case YAML_DOCUMENT_END_EVENT:
        explicit_end = !event.data.document_end.implicit;
        break;
      case YAML_SCALAR_EVENT: {
        Node n;
        n.kind = Node::Kind::Scalar;
        n.start = mark_of(event.start_mark);
        // Copied by length because a double-quoted scalar may contain a zero byte, which would cut
        // short a copy made as a C string.
        n.value.assign(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        n.plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        if (event.data.scalar.tag) n.tag = reinterpret_cast<const char*>(event.data.scalar.tag);
        add(std::move(n), event.data.scalar.anchor);
      } break;
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        const bool seq = event.type == YAML_SEQUENCE_START_EVENT;
        Node n;
        n.kind = seq ? Node::Kind::Seq : Node::Kind::Map;
        n.start = mark_of(event.start_mark);
        // Refused here, before libyaml goes on: its scanner slows down quadratically with the
        // number of open flow collections.
        if (open.size() >= static_cast<std::size_t>(kMaxDepth)) {
          // Reached when 128 collections are already open, so the 129th is refused. The path is
          // taken now, while the new node is not yet part of the arena.
          const std::string path = open_path(out.nodes, open);
          return std::unexpected((path.empty() ? std::string() : path + ": ") + "recursion limit exceeded" +
                                 position(n.start));
        }
        const yaml_char_t* anchor = seq ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
        // Added first and opened second: the other way round, open.back() would not yet name the
        // parent that should receive the node.
        open.push_back(add(std::move(n), anchor));
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        if (!open.empty()) open.pop_back();
        break;
      case YAML_ALIAS_EVENT: {
        Node n;
        n.kind = Node::Kind::Alias;
        n.start = mark_of(event.start_mark);
        // Looked up when the alias appears, so an anchor defined only later in the text counts as
        // unknown.
        const auto it = anchors.find(reinterpret_cast<const char*>(event.data.alias.anchor));
        if (it == anchors.end()) {
          if (!alias_error) alias_error = "unknown anchor" + position(n.start);
          // Stand in an empty scalar so the arena stays well-formed until the error is reported.
          n.kind = Node::Kind::Scalar;
          n.plain = true;
          add(std::move(n), nullptr);
        } else {
          n.target = it->second;
          add(std::move(n), nullptr);
        }
      } break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Interpretation

std::string join_key(const std::string& path, std::string_view key) {
  // The root path is empty, so top-level keys get no leading dot: "" with ws gives "ws", and "ws"
  // with url gives "ws.url".
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Words the "found" half of a type or value error. Scalars are shown with their value, collections
// only by kind.
std::string describe(const YamlValue& v) {
  switch (v.kind) {
    case YamlValue::Kind::Null:
      return "unit value";
    case YamlValue::Kind::Bool:
      return std::string("boolean `") + (v.boolean ? "true" : "false") + "`";
    case YamlValue::Kind::Int:
      return "integer `" + std::to_string(v.integer) + "`";
    case YamlValue::Kind::UInt:
      return "integer `" + std::to_string(v.uinteger) + "`";
    case YamlValue::Kind::Float: {
      // The formatter yields YAML spellings for the special numbers, which are replaced here by
      // plain words for the message.
      std::string f = ys::format_float(v.number);
      if (f == ".nan")
        f = "NaN";
      else if (f == ".inf")
        f = "inf";
      else if (f == "-.inf")
        f = "-inf";
      return "floating point `" + f + "`";
    }
    case YamlValue::Kind::String:
      return "string " + debug_quoted(v.text);
    case YamlValue::Kind::Seq:
      return "sequence";
    case YamlValue::Kind::Map:
      return "map";
  }
  return "value";
}

// Key used to find repeated keys of a kept mapping quickly; complex keys are compared directly.
std::optional<std::string> scalar_identity(const YamlValue& v) {
  // The leading letter keeps kinds apart: integer 1 becomes "i1" and text "1" becomes "s1", so
  // both may be keys of one mapping. Sequences and mappings give no identity and leave the caller
  // to compare them directly.
  switch (v.kind) {
    case YamlValue::Kind::Null:
      return "n";
    case YamlValue::Kind::Bool:
      return v.boolean ? "b1" : "b0";
    case YamlValue::Kind::Int:
      return "i" + std::to_string(v.integer);
    case YamlValue::Kind::UInt:
      return "u" + std::to_string(v.uinteger);
    case YamlValue::Kind::Float:
      // NaN does not equal itself, so it gets one fixed identity and a second NaN key still counts
      // as repeated.
      if (v.number != v.number) return "fnan";
      // Matches both 0.0 and -0.0, which compare equal but could be formatted differently.
      if (v.number == 0) return "f0";
      return "f" + ys::format_float(v.number);
    case YamlValue::Kind::String:
      return "s" + v.text;
    default:
      return std::nullopt;
  }
}

std::string duplicate_entry_text(const YamlValue& key) {
  std::string out = "duplicate entry ";
  switch (key.kind) {
    case YamlValue::Kind::Null:
      return out + "with null key";
    case YamlValue::Kind::Bool:
      return out + "with key `" + (key.boolean ? "true" : "false") + "`";
    case YamlValue::Kind::Int:
      return out + "with key " + std::to_string(key.integer);
    case YamlValue::Kind::UInt:
      return out + "with key " + std::to_string(key.uinteger);
    case YamlValue::Kind::Float:
      return out + "with key " + ys::format_float(key.number);
    case YamlValue::Kind::String:
      return out + "with key " + debug_quoted(key.text);
    default:
      return out + "in YAML map";
  }
}

// One declared key of a record. The callback gets the index of the value before any alias is
// followed, the value's own path and its depth.
struct Field {
  std::string_view key;
  std::string_view alias;  // empty: none
  std::function<void(int node, const std::string& path, int depth)> read;
};

class Reader {
 public:
  // Keeps a reference to the arena, so the Loaded object must outlive the reader. The limit grows
  // with the input: 500 nodes allow 10 * 500 + 10000 = 15000 visits.
  explicit Reader(const Loaded& loaded) : nodes_(loaded.nodes), visit_limit_(10 * loaded.nodes.size() + 10000) {}

  DiZiritopConfig read_root(int root) {
    DiZiritopConfig c;
    // An empty stream is not an error; every section keeps its defaults.
    if (root < 0) return c;
    read_record(
        root, "", 1, texts::kStructConfig,
        {
            {"app", "", [&](int n, const std::string& p, int d) { read_app(n, p, d, c.app); }},
            {"backend", "", [&](int n, const std::string& p, int d) { read_backend(n, p, d, c.backend); }},
            {"chat", "", [&](int n, const std::string& p, int d) { read_chat(n, p, d, c.chat); }},
            {"profile", "", [&](int n, const std::string& p, int d) { read_profile(n, p, d, c.profile); }},
            {"ws", "", [&](int n, const std::string& p, int d) { read_ws(n, p, d, c.ws); }},
            {"desktop", "", [&](int n, const std::string& p, int d) { read_desktop(n, p, d, c.desktop); }},
            {"telephony", "", [&](int n, const std::string& p, int d) { read_telephony(n, p, d, c.telephony); }},
        },
        &c.extra);
    return c;
  }

 private:
  const std::vector<Node>& nodes_;
  // Shared by all sections of one read, so repeated expansion in several places adds up against
  // the same limit.
  std::size_t visits_ = 0;
  const std::size_t visit_limit_;

  // Follows an alias to its anchored node; every node reached counts against the repetition limit
  // so that nested aliases cannot expand without bound.
  const Node& deref(int idx, const std::string& path) {
    const Node* n = &nodes_[idx];
    if (n->kind == Node::Kind::Alias) n = &nodes_[n->target];
    if (++visits_ > visit_limit_) fail(path, "repetition limit exceeded", n->start);
    return *n;
  }

  static void check_depth(const Node& n, const std::string& path, int depth) {
    // Only collections are checked, and depth 128 itself still passes. This is also what ends a
    // collection that contains an alias to itself.
    if (depth > kMaxDepth) fail(path, "recursion limit exceeded", n.start);
  }

  static std::string found(const Node& n) {
    if (n.kind == Node::Kind::Seq) return "sequence";
    if (n.kind == Node::Kind::Map) return "map";
    // If the scalar's tag does not fit its text, as with !!int on abc, it is described as a
    // string, so that building one error message cannot raise another.
    auto v = scalar_value(n);
    return v ? describe(*v) : describe(YamlValue::of_string(n.value));
  }

  [[noreturn]] static void invalid_type(const Node& n, const std::string& path, std::string_view expected) {
    fail(path, "invalid type: " + found(n) + ", expected " + std::string(expected), n.start);
  }

  // A scalar as a kept value: explicit core tags first, then quoted = text, then the plain rules.
  static std::expected<YamlValue, std::string> scalar_value(const Node& n) {
    const auto invalid = [&](const char* expected) {
      return std::unexpected("invalid value: " + describe(YamlValue::of_string(n.value)) + ", expected " + expected);
    };
    // An explicit string tag wins over the look of the text: !!str true stays the text "true".
    if (n.tag == kTagStr || n.tag == "!") return YamlValue::of_string(n.value);
    if (n.tag == kTagNull) {
      if (ys::is_null_word(n.value)) return YamlValue::null();
      return invalid("null");
    }
    if (n.tag == kTagBool) {
      if (auto b = ys::parse_bool(n.value)) return YamlValue::of_bool(*b);
      return invalid("a boolean");
    }
    if (n.tag == kTagInt) {
      if (auto i = ys::parse_int(n.value)) return *i;
      return invalid("an integer");
    }
    if (n.tag == kTagFloat) {
      if (auto f = ys::parse_float(n.value)) return YamlValue::of_float(*f);
      // An integer spelling is accepted under the float tag, so !!float 3 becomes 3.0.
      if (auto i = ys::parse_int(n.value))
        return YamlValue::of_float(i->kind == YamlValue::Kind::Int ? static_cast<double>(i->integer)
                                                                   : static_cast<double>(i->uinteger));
      return invalid("a float");
    }
    // Other tags (local ones included) are dropped; the scalar resolves as if untagged.
    if (!n.plain) return YamlValue::of_string(n.value);
    // Only unquoted scalars get this far, so a quoted "5" stays text while a bare 5 can become a
    // number.
    return ys::resolve_plain(n.value);
  }

  // Generic record: a mapping read entry by entry against declared fields; unknown keys go to
  // `extra` when the record keeps them, else they are skipped.
  void read_record(int idx, const std::string& path, int depth, std::string_view expected, std::vector<Field> fields,
                   Extra* extra) {
    const Node& n = deref(idx, path);
    if (n.kind == Node::Kind::Scalar) {
      // A section key with nothing after it leaves the section at its defaults. A written ~ or
      // null is not empty text and fails as an invalid type, unlike in text fields.
      if (n.plain && n.value.empty()) return;
      invalid_type(n, path, expected);
    }
    if (n.kind != Node::Kind::Map) invalid_type(n, path, expected);
    check_depth(n, path, depth);
    // Indexed by field, not by spelling, so ws_url and wsUrl in one mapping count as the same
    // field given twice.
    std::vector<bool> seen(fields.size(), false);
    for (std::size_t i = 0; i + 1 < n.children.size(); i += 2) {
      const Node& key = deref(n.children[i], path);
      if (key.kind != Node::Kind::Scalar) invalid_type(key, path, texts::kExpectedFieldIdentifier);
      const std::string child_path = join_key(path, key.value);
      std::size_t f = 0;
      // Keys are matched by their text, quoted or not. The check for an empty alias stops an empty
      // key from matching a field that has no second spelling.
      while (f < fields.size() && key.value != fields[f].key &&
             (fields[f].alias.empty() || key.value != fields[f].alias))
        ++f;
      if (f < fields.size()) {
        // The message names the main spelling even if the alias was written, and its position is
        // the start of the mapping.
        if (seen[f]) fail(path, "duplicate field `" + std::string(fields[f].key) + "`", n.start);
        seen[f] = true;
        fields[f].read(n.children[i + 1], child_path, depth + 1);
      } else if (extra) {
        (*extra)[key.value] = read_kept(n.children[i + 1], child_path, depth + 1);
      } else {
        skip(n.children[i + 1], child_path, depth + 1);
      }
    }
  }

  void read_text(int idx, const std::string& path, Text& out) {
    const Node& n = deref(idx, path);
    if (n.kind != Node::Kind::Scalar) invalid_type(n, path, texts::kExpectedString);
    // Empty or null values leave the field as it was. Quoted "null" is stored as text, since only
    // plain scalars are tested.
    if (n.plain && n.tag.empty() && (n.value.empty() || ys::is_null_word(n.value))) return;
    if (n.plain && n.tag == kTagNull) {
      if (ys::is_null_word(n.value)) return;
      fail(path, "invalid value: " + describe(YamlValue::of_string(n.value)) + ", expected null", n.start);
    }
    // Stores the spelling from the file with no number or boolean conversion, so 1.10 does not
    // turn into 1.1.
    out = n.value;
  }

  void read_bool(int idx, const std::string& path, std::optional<bool>& out) {
    const Node& n = deref(idx, path);
    if (n.kind == Node::Kind::Scalar && n.plain && n.tag != kTagStr) {
      // Null leaves the optional untouched, which keeps "not given" distinct from false.
      if (n.tag.empty() && (n.value.empty() || ys::is_null_word(n.value))) return;
      if (n.tag == kTagNull) {
        if (ys::is_null_word(n.value)) return;
        fail(path, "invalid value: " + describe(YamlValue::of_string(n.value)) + ", expected null", n.start);
      }
      // Quoted scalars never get here, so "true" in quotes falls through to the type error below.
      if (auto b = ys::parse_bool(n.value)) {
        out = b;
        return;
      }
    }
    invalid_type(n, path, texts::kExpectedBoolean);
  }

  // Header names and values are texts exactly as written (a value ~ is the text "~").
  void read_headers(int idx, const std::string& path, int depth, std::map<std::string, std::string>& out) {
    const Node& n = deref(idx, path);
    // An empty headers key adds nothing, whereas an empty value of a single header is stored as
    // empty text further down.
    if (n.kind == Node::Kind::Scalar && n.plain && n.value.empty()) return;
    if (n.kind != Node::Kind::Map) invalid_type(n, path, texts::kExpectedMap);
    check_depth(n, path, depth);
    for (std::size_t i = 0; i + 1 < n.children.size(); i += 2) {
      const Node& key = deref(n.children[i], path);
      if (key.kind != Node::Kind::Scalar) invalid_type(key, path, texts::kExpectedString);
      const std::string child_path = join_key(path, key.value);
      const Node& value = deref(n.children[i + 1], child_path);
      if (value.kind != Node::Kind::Scalar) invalid_type(value, child_path, texts::kExpectedString);
      // Assigned by name, so when a header is repeated the later value replaces the earlier one.
      out[key.value] = value.value;
    }
  }

  // Builds a full value tree for keys the records do not declare. Aliases are expanded into
  // copies, and each copy counts as visits again, which is why deref keeps a limit.
  YamlValue read_kept(int idx, const std::string& path, int depth) {
    const Node& n = deref(idx, path);
    if (n.kind == Node::Kind::Scalar) {
      auto v = scalar_value(n);
      if (!v) fail(path, v.error(), n.start);
      return std::move(*v);
    }
    check_depth(n, path, depth);
    YamlValue out;
    if (n.kind == Node::Kind::Seq) {
      out.kind = YamlValue::Kind::Seq;
      out.items.reserve(n.children.size());
      for (std::size_t i = 0; i < n.children.size(); ++i)
        out.items.push_back(read_kept(n.children[i], path + "[" + std::to_string(i) + "]", depth + 1));
      return out;
    }
    out.kind = YamlValue::Kind::Map;
    // Finds repeated scalar keys without comparing each pair; only sequence and mapping keys need
    // the loop over earlier entries.
    std::map<std::string, bool> scalar_keys;
    for (std::size_t i = 0; i + 1 < n.children.size(); i += 2) {
      YamlValue key = read_kept(n.children[i], path, depth + 1);
      const auto identity = scalar_identity(key);
      bool repeated = false;
      if (identity) {
        repeated = !scalar_keys.emplace(*identity, true).second;
      } else {
        for (const auto& e : out.entries)
          if (e.key == key) repeated = true;
      }
      if (repeated) fail(path, duplicate_entry_text(key), n.start);
      // An identity exists only for scalar keys, so reading the node's text is valid here. The
      // path shows the key as it is spelled in the file, not its resolved value.
      const std::string child_path = identity ? join_key(path, nodes_key_text(n.children[i])) : join_key(path, "?");
      YamlValue value = read_kept(n.children[i + 1], child_path, depth + 1);
      // Entries are appended in file order. Both parts are moved, so the duplicate check and the
      // path must come before this line.
      out.entries.push_back(YamlEntry{std::move(key), std::move(value)});
    }
    return out;
  }

  // Reads the node without counting a visit, because read_kept has already counted this key.
  std::string nodes_key_text(int idx) const {
    const Node* n = &nodes_[idx];
    if (n->kind == Node::Kind::Alias) n = &nodes_[n->target];
    return n->value;
  }

  // Skipped values are only checked for nesting depth; aliases inside them are not followed.
  void skip(int idx, const std::string& path, int depth) {
    // Reads the arena directly instead of through deref, so an alias ends the walk here and no
    // visits are counted. Tagged scalars are not validated either: !!int abc is accepted under a
    // skipped key but fails under a kept one.
    const Node& n = nodes_[idx];
    if (n.kind != Node::Kind::Seq && n.kind != Node::Kind::Map) return;
    check_depth(n, path, depth);
    if (n.kind == Node::Kind::Seq) {
      for (std::size_t i = 0; i < n.children.size(); ++i)
        skip(n.children[i], path + "[" + std::to_string(i) + "]", depth + 1);
      return;
    }
    for (std::size_t i = 0; i + 1 < n.children.size(); i += 2) {
      // A key can itself be a collection, so its nesting is checked too, under the path of its
      // mapping.
      skip(n.children[i], path, depth + 1);
      const Node& key = nodes_[n.children[i]];
      skip(n.children[i + 1], join_key(path, key.kind == Node::Kind::Scalar ? key.value : "?"), depth + 1);
    }
  }

  // Sections

  void read_app(int idx, const std::string& path, int depth, QzAppSection& s) {
    // The callbacks write straight into the section by reference, and read_record runs them before
    // it returns. Undeclared keys are kept in the section's extra.
    read_record(idx, path, depth, texts::kStructApp,
                {{"name", "", [&](int n, const std::string& p, int) { read_text(n, p, s.name); }},
                 {"environment", "", [&](int n, const std::string& p, int) { read_text(n, p, s.environment); }}},
                &s.extra);
  }

  void read_backend(int idx, const std::string& path, int depth, QzBackendSection& s) {
    // Passing no extra means undeclared keys under backend are dropped, not kept for writing back.
    // Most fields accept a second, camel-case spelling.
    read_record(
        idx, path, depth, texts::kStructBackend,
        {{"host", "", [&](int n, const std::string& p, int) { read_text(n, p, s.host); }},
         {"api_base_url", "apiBaseUrl", [&](int n, const std::string& p, int) { read_text(n, p, s.api_base_url); }},
         {"api_prefix", "apiPrefix", [&](int n, const std::string& p, int) { read_text(n, p, s.api_prefix); }},
         {"chat_api_base_url", "chatApiBaseUrl",
          [&](int n, const std::string& p, int) { read_text(n, p, s.chat_api_base_url); }},
         {"ws_base_url", "wsBaseUrl", [&](int n, const std::string& p, int) { read_text(n, p, s.ws_base_url); }},
         {"ws_path", "wsPath", [&](int n, const std::string& p, int) { read_text(n, p, s.ws_path); }},
         {"ws_url", "wsUrl", [&](int n, const std::string& p, int) { read_text(n, p, s.ws_url); }}},
        nullptr);
  }

  void read_chat(int idx, const std::string& path, int depth, DeZavuSection& s) {
    // Only routes uses the depth it is given, because it is the one nested record here; the other
    // fields are scalars.
    read_record(
        idx, path, depth, texts::kStructChat,
        {{"api_base_url", "apiBaseUrl", [&](int n, const std::string& p, int) { read_text(n, p, s.api_base_url); }},
         {"api_prefix", "apiPrefix", [&](int n, const std::string& p, int) { read_text(n, p, s.api_prefix); }},
         {"chat_api_base_url", "chatApiBaseUrl",
          [&](int n, const std::string& p, int) { read_text(n, p, s.chat_api_base_url); }},
         {"session_token", "sessionToken", [&](int n, const std::string& p, int) { read_text(n, p, s.session_token); }},
         {"routes", "", [&](int n, const std::string& p, int d) { read_routes(n, p, d, s.routes); }}},
        nullptr);
  }

  void read_routes(int idx, const std::string& path, int depth, DeZavuRoutesSection& s) {
    read_record(idx, path, depth, texts::kStructRoutes,
                {{"api_base", "apiBase", [&](int n, const std::string& p, int) { read_text(n, p, s.api_base); }}},
                &s.extra);
  }

  void read_profile(int idx, const std::string& path, int depth, QzProfileSection& s) {
    read_record(idx, path, depth, texts::kStructProfile,
                {{"title", "", [&](int n, const std::string& p, int) { read_text(n, p, s.title); }},
                 {"name", "", [&](int n, const std::string& p, int) { read_text(n, p, s.name); }},
                 {"server_id", "serverId", [&](int n, const std::string& p, int) { read_text(n, p, s.server_id); }}},
                &s.extra);
  }

  void read_ws(int idx, const std::string& path, int depth, QzWsSection& s) {
    // Undeclared keys are dropped here as well, but names under headers are free and are collected
    // by read_headers.
    read_record(
        idx, path, depth, texts::kStructWs,
        {{"base_url", "baseUrl", [&](int n, const std::string& p, int) { read_text(n, p, s.base_url); }},
         {"path", "", [&](int n, const std::string& p, int) { read_text(n, p, s.path); }},
         {"url", "", [&](int n, const std::string& p, int) { read_text(n, p, s.url); }},
         {"transport", "", [&](int n, const std::string& p, int) { read_text(n, p, s.transport); }},
         {"session_mode", "sessionMode", [&](int n, const std::string& p, int) { read_text(n, p, s.session_mode); }},
         {"origin", "", [&](int n, const std::string& p, int) { read_text(n, p, s.origin); }},
         {"headers", "", [&](int n, const std::string& p, int d) { read_headers(n, p, d, s.headers); }}},
        nullptr);
  }

  void read_desktop(int idx, const std::string& path, int depth, DiZiritopSection& s) {
    read_record(
        idx, path, depth, texts::kStructDesktop,
        {{"ws_transport", "wsTransport", [&](int n, const std::string& p, int) { read_text(n, p, s.ws_transport); }}},
        &s.extra);
  }

  void read_telephony(int idx, const std::string& path, int depth, QzTelephonySection& s) {
    // These fields have no second spelling, so apiPrefix under telephony is treated as undeclared
    // and goes to extra, although backend accepts it.
    read_record(idx, path, depth, texts::kStructTelephony,
                {{"enabled", "", [&](int n, const std::string& p, int) { read_bool(n, p, s.enabled); }},
                 {"host", "", [&](int n, const std::string& p, int) { read_text(n, p, s.host); }},
                 {"api_prefix", "", [&](int n, const std::string& p, int) { read_text(n, p, s.api_prefix); }},
                 {"ws_path", "", [&](int n, const std::string& p, int) { read_text(n, p, s.ws_path); }}},
                &s.extra);
  }
};

}  // namespace

std::expected<DiZiritopConfig, std::string> parse_config_yaml(std::string_view text) {
  // The whole stream is loaded before any field is read, so a syntax error near the end is
  // reported ahead of a wrong type near the start.
  auto loaded = load(text);
  if (!loaded) return std::unexpected(loaded.error());
  try {
    // The record is built inside the reader and returned only on success, so a failure halfway
    // never hands the caller a partly filled one.
    return Reader(*loaded).read_root(loaded->root);
  } catch (const ReadError& e) {
    return std::unexpected(e.text);
  }
}

}  // namespace dezavu::config
