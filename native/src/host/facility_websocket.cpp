// WebSocket connections opened by the page inside the host (libsoup 3), so they can carry request headers.
// connect({url, headers, event}) answers the connection id; text frames and the close arrive as the page's
// event `event`: {type: "Text", data}, {type: "Close", data: {code, reason}}. Binary frames are dropped (the
// page's protocols are text), and a frame over 4 MiB closes the connection (1009), which the page sees as a close.
// send({id, message}) takes {type: "Text", data} or {type: "Close", data: {code, reason}} (the page's disconnect).
#include <cstdio>

#include <libsoup/soup.h>

#include "host/gtk_internal.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

// The largest incoming frame (or message of fragments) the page is handed.
constexpr guint64 kMaxFrameMiB = 4;
constexpr guint64 kMaxFrameBytes = kMaxFrameMiB << 20;

// Owns one reference of a GObject.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectRef = std::unique_ptr<T, GObjectUnref>;

struct Connection {
  GtkHost* host = nullptr;
  std::uint64_t id = 0;
  std::string window;
  std::string event;
  GObjectRef<SoupWebsocketConnection> ws;
  bool binary_logged = false;
};

struct Registry {
  SoupSession* session = nullptr;
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, std::unique_ptr<Connection>> open;
};

Registry& registry() {
  // Lives for the whole process: connections may still close while the program ends.
  static Registry* r = [] {
    auto* reg = new Registry;
    reg->session = soup_session_new();
    soup_session_set_timeout(reg->session, 0);
    return reg;
  }();
  return *r;
}

std::string text_of(const json& args, const char* key) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : "";
}

bool is_ws_url(std::string_view url) {
  return util::istarts_with_ascii(url, "ws://") || util::istarts_with_ascii(url, "wss://");
}

void close_connection(Connection& c) {
  if (c.ws && soup_websocket_connection_get_state(c.ws.get()) == SOUP_WEBSOCKET_STATE_OPEN)
    soup_websocket_connection_close(c.ws.get(), SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
}

void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
  if (type != SOUP_WEBSOCKET_DATA_TEXT) {
    // Said once per connection: a server that sends nothing else must not flood the log.
    if (!c->binary_logged)
      std::fprintf(stderr, "DE Zavu: WebSocket connection %llu: binary frames are dropped (first: %llu bytes)\n",
                   static_cast<unsigned long long>(c->id), static_cast<unsigned long long>(size));
    c->binary_logged = true;
    return;
  }
  json frame = {{"type", "Text"}, {"data", util::lossy_utf8(std::string_view(bytes, size))}};
  c->host->emit(c->window, c->event, frame);
}

// libsoup closes the connection after each of these; the close reaches the page through on_closed.
void on_error(SoupWebsocketConnection*, GError* error, gpointer data) {
  const auto id = static_cast<unsigned long long>(static_cast<Connection*>(data)->id);
  if (g_error_matches(error, SOUP_WEBSOCKET_ERROR, SOUP_WEBSOCKET_CLOSE_TOO_BIG))
    std::fprintf(stderr, "DE Zavu: WebSocket connection %llu closed: a frame is larger than %llu MiB\n", id,
                 static_cast<unsigned long long>(kMaxFrameMiB));
  else
    std::fprintf(stderr, "DE Zavu: WebSocket connection %llu: %s\n", id, error ? error->message : "error");
}

void on_closed(SoupWebsocketConnection* ws, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  const char* reason = soup_websocket_connection_get_close_data(ws);
  json frame = {
      {"type", "Close"},
      {"data",
       {{"code", soup_websocket_connection_get_close_code(ws)}, {"reason", util::lossy_utf8(reason ? reason : "")}}}};
  std::uint64_t id = c->id;
  c->host->emit(c->window, c->event, frame);
  // Dropped from the main loop, after libsoup is done with this signal.
  post_to_main([id] { registry().open.erase(id); });
}

// Copies the page's headers ([[name, value], …] or {name: value}) onto the handshake request; false
// when a name or value could smuggle further header lines into it.
bool add_request_headers(const json& args, SoupMessageHeaders* request_headers) {
  bool bad_header = false;
  auto add = [&](const json& name, const json& value) {
    if (!name.is_string() || !value.is_string()) return;
    const std::string& n = name.get_ref<const std::string&>();
    const std::string& v = value.get_ref<const std::string&>();
    if (n.empty() || n.find_first_of("\r\n:\0 ", 0, 5) != std::string::npos ||
        v.find_first_of("\r\n\0", 0, 3) != std::string::npos) {
      bad_header = true;
      return;
    }
    soup_message_headers_replace(request_headers, n.c_str(), v.c_str());
  };
  if (auto h = args.find("headers"); h != args.end()) {
    if (h->is_array()) {
      for (const json& pair : *h)
        if (pair.is_array() && pair.size() == 2) add(pair[0], pair[1]);
    } else if (h->is_object()) {
      for (const auto& [k, v] : h->items()) add(json(k), v);
    }
  }
  return !bad_header;
}

// What a connect call waits with until the handshake ends.
struct PendingConnect {
  GtkHost* host;
  std::string window;
  std::uint64_t page;
  std::string event;
  std::function<void(app::CommandResult)> reply;
};

// Takes over an open connection: its frames and its close go to the page's event.
std::uint64_t adopt_connection(const PendingConnect& p, GObjectRef<SoupWebsocketConnection> ws) {
  soup_websocket_connection_set_max_incoming_payload_size(ws.get(), kMaxFrameBytes);
  auto& reg = registry();
  auto conn = std::make_unique<Connection>();
  conn->id = reg.next_id++;
  conn->window = p.window;
  conn->event = p.event;
  conn->host = p.host;
  conn->ws = std::move(ws);
  g_signal_connect(conn->ws.get(), "message", G_CALLBACK(on_message), conn.get());
  g_signal_connect(conn->ws.get(), "closed", G_CALLBACK(on_closed), conn.get());
  g_signal_connect(conn->ws.get(), "error", G_CALLBACK(on_error), conn.get());
  const std::uint64_t id = conn->id;
  reg.open.emplace(id, std::move(conn));
  return id;
}

void on_connected(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<PendingConnect> p(static_cast<PendingConnect*>(data));
  g_autoptr(GError) error = nullptr;
  GObjectRef<SoupWebsocketConnection> ws(soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error));
  if (!ws) return p->reply(std::unexpected(std::string(error ? error->message : "connection failed")));
  // The page that asked may have been replaced meanwhile; its connection must not outlive it.
  GtkHostWindow* window = p->host->host_window(p->window);
  if (!window || window->page_generation() != p->page) {
    soup_websocket_connection_close(ws.get(), SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
    return p->reply(std::unexpected("the page that opened the WebSocket connection is gone"));
  }
  p->reply(json(adopt_connection(*p, std::move(ws))));
}

void connect_call(FacilityCall& c) {
  if (!c.args.is_object()) return c.reply(std::unexpected("plugin:websocket|connect: arguments must be an object"));
  std::string url = text_of(c.args, "url");
  std::string event = text_of(c.args, "event");
  if (!is_ws_url(url)) return c.reply(std::unexpected(util::fill("Invalid WebSocket URL: {}", {url})));
  if (event.empty()) return c.reply(std::unexpected("plugin:websocket|connect: event must name the page's listener"));
  g_autoptr(SoupMessage) msg = soup_message_new("GET", url.c_str());
  if (!msg) return c.reply(std::unexpected(util::fill("Invalid WebSocket URL: {}", {url})));
  if (!add_request_headers(c.args, soup_message_get_request_headers(msg)))
    return c.reply(std::unexpected("plugin:websocket|connect: invalid header name or value"));

  GtkHostWindow& window = c.window;
  if (!window.on_page_reset) {
    // A new page in the window drops the connections the old page opened.
    window.on_page_reset = [label = window.label()] {
      for (auto& [id, conn] : registry().open)
        if (conn->window == label) close_connection(*conn);
    };
  }
  auto pending = std::make_unique<PendingConnect>(
      PendingConnect{&c.host, window.label(), window.page_generation(), std::move(event), c.reply});
  soup_session_websocket_connect_async(registry().session, msg, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
                                       on_connected, pending.release());
}

// The page's close: normal closure or an application code, with an optional reason.
std::expected<void, std::string> send_close(SoupWebsocketConnection* ws, const json& message) {
  gushort code = SOUP_WEBSOCKET_CLOSE_NORMAL;
  std::string reason;
  if (message.contains("data") && message["data"].is_object()) {
    const json& d = message["data"];
    if (d.contains("code")) {
      const std::uint64_t v = d["code"].is_number_unsigned() ? d["code"].get<std::uint64_t>() : 0;
      if (v != 1000 && (v < 3000 || v > 4999))
        return std::unexpected("plugin:websocket|send: close code must be 1000 or in 3000-4999");
      code = gushort(v);
    }
    if (d.contains("reason") && d["reason"].is_string()) reason = d["reason"].get<std::string>();
  }
  soup_websocket_connection_close(ws, code, reason.empty() ? nullptr : reason.c_str());
  return {};
}

void send_call(FacilityCall& c) {
  if (!c.args.is_object() || !c.args.contains("id") || !c.args["id"].is_number_unsigned())
    return c.reply(std::unexpected("plugin:websocket|send: id must be a connection id"));
  auto& reg = registry();
  auto it = reg.open.find(c.args["id"].get<std::uint64_t>());
  if (it == reg.open.end() || it->second->window != c.window.label())
    return c.reply(std::unexpected("WebSocket connection not found"));
  SoupWebsocketConnection* ws = it->second->ws.get();
  if (soup_websocket_connection_get_state(ws) != SOUP_WEBSOCKET_STATE_OPEN)
    return c.reply(std::unexpected("WebSocket connection is not open"));
  const json message = c.args.value("message", json::object());
  std::string type = message.is_object() ? message.value("type", "") : "";
  if (type == "Text" || type == "text") {
    if (!message.contains("data") || !message["data"].is_string())
      return c.reply(std::unexpected("plugin:websocket|send: Text data must be a string"));
    // As bytes: a text frame may carry U+0000.
    const auto& text = message["data"].get_ref<const std::string&>();
    g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
    soup_websocket_connection_send_message(ws, SOUP_WEBSOCKET_DATA_TEXT, bytes);
  } else if (type == "Binary" || type == "binary") {
    std::vector<unsigned char> bytes;
    if (message.contains("data") && message["data"].is_array())
      for (const json& b : message["data"])
        if (b.is_number_unsigned() && b.get<unsigned>() < 256) bytes.push_back(b.get<unsigned char>());
    soup_websocket_connection_send_binary(ws, bytes.data(), bytes.size());
  } else if (type == "Close" || type == "close") {
    if (auto closed = send_close(ws, message); !closed) return c.reply(std::unexpected(closed.error()));
  } else {
    return c.reply(std::unexpected("plugin:websocket|send: unknown message type"));
  }
  c.reply(json(nullptr));
}

}  // namespace

void register_websocket_facility(FacilityTable& t) {
  t.emplace("plugin:websocket|connect", connect_call);
  t.emplace("plugin:websocket|send", send_call);
}

}  // namespace dezavu::host
