// Writing qz.cfg.yaml with libyaml's emitter. Every declared key is written (absent ones as plain
// null); the scalar style is chosen here so that each text reads back as the same text.
#include <yaml.h>

#include <memory>
#include <string>

#include "config/yaml.hpp"
#include "config/yaml_scalars.hpp"

namespace dezavu::config {

namespace {

namespace ys = yaml_scalars;

// Drives libyaml's emitter and gathers the output in out_. ok_ starts as the result of
// initialisation and then acts as a sticky error: after one failed step the later calls do
// nothing. A caller can therefore issue a whole document and test failed() once at the end.
class Emitter {
 public:
  Emitter() {
    ok_ = yaml_emitter_initialize(&emitter_) != 0;
    if (!ok_) return;
    yaml_emitter_set_output(&emitter_, &Emitter::write, &out_);
    yaml_emitter_set_encoding(&emitter_, YAML_UTF8_ENCODING);
    // Writes non-ASCII characters as they are instead of as escapes.
    yaml_emitter_set_unicode(&emitter_, 1);
    yaml_emitter_set_indent(&emitter_, 2);
    yaml_emitter_set_width(&emitter_, -1);  // never fold long lines
    yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);
  }
  ~Emitter() {
    if (ok_) yaml_emitter_delete(&emitter_);
  }
  // A copy would share libyaml's internal buffers and still append to the first object's out_,
  // whose address the emitter holds. Deleting the copies also rules out moves.
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  bool failed() const { return !ok_; }
  std::string error() const {
    if (!ok_ && emitter_.problem) return emitter_.problem;
    return "YAML writer error";
  }
  // Complete only after stream_end, since libyaml buffers what it writes. The reference is mutable
  // so that the caller can move the text out.
  std::string& output() { return out_; }

  // Has to be the first event, and each start needs its matching end: libyaml checks the order. It
  // also queues events to look ahead, so an error can surface at a later call than the one that
  // caused it.
  void stream_start() {
    yaml_event_t e;
    if (ok_ && yaml_stream_start_event_initialize(&e, YAML_UTF8_ENCODING))
      emit(e);
    else
      ok_ = false;
  }
  void stream_end() {
    yaml_event_t e;
    if (ok_ && yaml_stream_end_event_initialize(&e))
      emit(e);
    else
      ok_ = false;
  }
  void document_start() {
    yaml_event_t e;
    // The final 1 makes the start implicit, so no "---" line is written.
    if (ok_ && yaml_document_start_event_initialize(&e, nullptr, nullptr, nullptr, 1))
      emit(e);
    else
      ok_ = false;
  }
  void document_end() {
    yaml_event_t e;
    if (ok_ && yaml_document_end_event_initialize(&e, 1))
      emit(e);
    else
      ok_ = false;
  }
  // Callers ask for flow style just for empty mappings, which then appear as {} beside their key.
  void mapping_start(bool flow) {
    yaml_event_t e;
    if (ok_ && yaml_mapping_start_event_initialize(&e, nullptr, nullptr, 1,
                                                   flow ? YAML_FLOW_MAPPING_STYLE : YAML_BLOCK_MAPPING_STYLE))
      emit(e);
    else
      ok_ = false;
  }
  void mapping_end() {
    yaml_event_t e;
    if (ok_ && yaml_mapping_end_event_initialize(&e))
      emit(e);
    else
      ok_ = false;
  }
  void sequence_start(bool flow) {
    yaml_event_t e;
    if (ok_ && yaml_sequence_start_event_initialize(&e, nullptr, nullptr, 1,
                                                    flow ? YAML_FLOW_SEQUENCE_STYLE : YAML_BLOCK_SEQUENCE_STYLE))
      emit(e);
    else
      ok_ = false;
  }
  void sequence_end() {
    yaml_event_t e;
    if (ok_ && yaml_sequence_end_event_initialize(&e))
      emit(e);
    else
      ok_ = false;
  }
  // A scalar written in plain style (null, booleans, numbers).
  void plain(std::string_view text) { scalar(text, YAML_PLAIN_SCALAR_STYLE); }
  // A text: quoted where a plain scalar would read as something else, a literal block when it
  // holds a line break (libyaml falls back to double quotes where neither is possible).
  void text(std::string_view value, bool allow_block = true) {
    yaml_scalar_style_t style = YAML_PLAIN_SCALAR_STYLE;
    // An empty text resolves to null and "true" to a boolean, so they are written as '' and
    // 'true'.
    if (ys::needs_quotes(value))
      style = YAML_SINGLE_QUOTED_SCALAR_STYLE;
    else if (allow_block && value.find('\n') != std::string_view::npos)
      style = YAML_LITERAL_SCALAR_STYLE;
    // Plain is a request, not a guarantee: for a text such as "a: b" libyaml itself switches to
    // quotes.
    scalar(value, style);
  }
  // A present text "null" goes through text() and is quoted, which keeps it apart from an absent
  // value.
  void optional_text(const Text& value) {
    if (value)
      text(*value);
    else
      plain("null");
  }

 private:
  // Output callback for libyaml, which may call it several times per document; returning 0 would
  // signal a write error.
  static int write(void* data, unsigned char* buffer, size_t size) {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
  }

  void scalar(std::string_view text, yaml_scalar_style_t style) {
    yaml_event_t e;
    // libyaml copies the bytes and does not modify them, hence the const_cast. It refuses text
    // that is not valid UTF-8, which ends in ok_ = false. The two 1s mark the tag as implicit for
    // plain and quoted styles alike, so no tag is written.
    if (ok_ && yaml_scalar_event_initialize(&e, nullptr, nullptr,
                                            reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.data())),
                                            static_cast<int>(text.size()), 1, 1, style))
      emit(e);
    else
      ok_ = false;
  }

  void emit(yaml_event_t& e) {
    if (!yaml_emitter_emit(&emitter_, &e)) ok_ = false;  // the emitter frees the event either way
  }

  yaml_emitter_t emitter_{};
  std::string out_;
  bool ok_ = false;
};

// Writes exactly one node for a value, recursing into sequences and mappings.
void write_value(Emitter& em, const YamlValue& v) {
  switch (v.kind) {
    case YamlValue::Kind::Null:
      em.plain("null");
      break;
    case YamlValue::Kind::Bool:
      em.plain(v.boolean ? "true" : "false");
      break;
    case YamlValue::Kind::Int:
      em.plain(std::to_string(v.integer));
      break;
    case YamlValue::Kind::UInt:
      em.plain(std::to_string(v.uinteger));
      break;
    case YamlValue::Kind::Float:
      // format_float keeps a whole number a float: 2.0 is written "2.0", not "2".
      em.plain(ys::format_float(v.number));
      break;
    case YamlValue::Kind::String:
      em.text(v.text);
      break;
    case YamlValue::Kind::Seq:
      em.sequence_start(v.items.empty());
      for (const auto& item : v.items) write_value(em, item);
      em.sequence_end();
      break;
    case YamlValue::Kind::Map:
      em.mapping_start(v.entries.empty());
      // libyaml pairs keys and values by order alone, so each entry must produce exactly two
      // nodes. A key that is itself a sequence or mapping goes through the same recursion.
      for (const auto& entry : v.entries) {
        // Keys are simple scalars where possible: never a literal block.
        if (entry.key.kind == YamlValue::Kind::String)
          em.text(entry.key.text, false);
        else
          write_value(em, entry.key);
        write_value(em, entry.value);
      }
      em.mapping_end();
      break;
  }
}

// Adds its pairs to whichever mapping is open, so it must be called before that mapping's
// mapping_end.
void write_extra(Emitter& em, const Extra& extra) {
  for (const auto& [key, value] : extra) {
    em.text(key, false);
    write_value(em, value);
  }
}

// The key skips the quoting check, so this suits only fixed names that are neither numbers nor
// reserved words. Keys that come from data go through text() instead.
void key_text(Emitter& em, std::string_view key, const Text& value) {
  em.plain(key);
  em.optional_text(value);
}

}  // namespace

// Writes the sections in a fixed order inside one root mapping. The result is the finished text or
// an error message, with no partial output on failure.
std::expected<std::string, std::string> config_to_yaml(const DiZiritopConfig& c) {
  Emitter em;
  if (em.failed()) return std::unexpected(em.error());
  em.stream_start();
  em.document_start();
  em.mapping_start(false);

  em.plain("app");
  em.mapping_start(false);
  key_text(em, "name", c.app.name);
  key_text(em, "environment", c.app.environment);
  write_extra(em, c.app.extra);
  em.mapping_end();

  em.plain("backend");
  em.mapping_start(false);
  key_text(em, "host", c.backend.host);
  key_text(em, "api_base_url", c.backend.api_base_url);
  key_text(em, "api_prefix", c.backend.api_prefix);
  key_text(em, "chat_api_base_url", c.backend.chat_api_base_url);
  key_text(em, "ws_base_url", c.backend.ws_base_url);
  key_text(em, "ws_path", c.backend.ws_path);
  key_text(em, "ws_url", c.backend.ws_url);
  em.mapping_end();

  em.plain("chat");
  em.mapping_start(false);
  key_text(em, "api_base_url", c.chat.api_base_url);
  key_text(em, "api_prefix", c.chat.api_prefix);
  key_text(em, "chat_api_base_url", c.chat.chat_api_base_url);
  key_text(em, "session_token", c.chat.session_token);
  em.plain("routes");
  em.mapping_start(false);
  key_text(em, "api_base", c.chat.routes.api_base);
  write_extra(em, c.chat.routes.extra);
  em.mapping_end();
  em.mapping_end();

  em.plain("profile");
  em.mapping_start(false);
  key_text(em, "title", c.profile.title);
  key_text(em, "name", c.profile.name);
  key_text(em, "server_id", c.profile.server_id);
  write_extra(em, c.profile.extra);
  em.mapping_end();

  em.plain("ws");
  em.mapping_start(false);
  key_text(em, "base_url", c.ws.base_url);
  key_text(em, "path", c.ws.path);
  key_text(em, "url", c.ws.url);
  key_text(em, "transport", c.ws.transport);
  key_text(em, "session_mode", c.ws.session_mode);
  key_text(em, "origin", c.ws.origin);
  em.plain("headers");
  em.mapping_start(c.ws.headers.empty());
  // Header names are data, unlike the fixed keys around them, so they take the quoting check but
  // not a literal block.
  for (const auto& [name, value] : c.ws.headers) {
    em.text(name, false);
    em.text(value);
  }
  em.mapping_end();
  em.mapping_end();

  em.plain("desktop");
  em.mapping_start(false);
  key_text(em, "ws_transport", c.desktop.ws_transport);
  write_extra(em, c.desktop.extra);
  em.mapping_end();

  em.plain("telephony");
  em.mapping_start(false);
  em.plain("enabled");
  // Three states: an unset flag is written as null, distinct from an explicit false.
  em.plain(!c.telephony.enabled ? "null" : *c.telephony.enabled ? "true" : "false");
  key_text(em, "host", c.telephony.host);
  key_text(em, "api_prefix", c.telephony.api_prefix);
  key_text(em, "ws_path", c.telephony.ws_path);
  write_extra(em, c.telephony.extra);
  em.mapping_end();

  // These pairs stand at the top level beside the sections, so they come after the last section
  // closes and before the root mapping does.
  write_extra(em, c.extra);
  em.mapping_end();
  em.document_end();
  em.stream_end();
  if (em.failed()) return std::unexpected(em.error());
  // libyaml closes the stream with "..." after a block scalar that keeps its trailing line breaks;
  // with a single document the marker is not needed and the text carries no document markers.
  std::string out = std::move(em.output());
  // The match is five characters and four are dropped, so the line break before the marker stays.
  // Content inside the root mapping is indented, so dots at the start of a line can only be the
  // marker.
  if (out.ends_with("\n...\n")) out.resize(out.size() - 4);
  return out;
}

}  // namespace dezavu::config
