// WebSocket connections opened by the page inside the host (libsoup 3), so they can carry request headers.
// connect({url, headers, event}) answers the connection id; frames and the close arrive as the page's
// event `event`: {type: "Text", data}, {type: "Binary", data: [bytes]}, {type: "Close", data: {code, reason}}.
// send({id, message}) takes {type: "Text", data} or {type: "Close", data: {code, reason}} (the page's disconnect).
#include <libsoup/soup.h>

#include "host/gtk_internal.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

struct Connection {
  GtkHost* host = nullptr;
  std::uint64_t id = 0;
  std::string window;
  std::string event;
  SoupWebsocketConnection* ws = nullptr;
};

struct Registry {
  SoupSession* session = nullptr;
  std::uint64_t next_id = 1;
  std::map<std::uint64_t, std::unique_ptr<Connection>> open;
};

Registry& registry() {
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
  if (c.ws && soup_websocket_connection_get_state(c.ws) == SOUP_WEBSOCKET_STATE_OPEN)
    soup_websocket_connection_close(c.ws, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
}

void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  gsize size = 0;
  const auto* bytes = static_cast<const unsigned char*>(g_bytes_get_data(message, &size));
  json frame;
  if (type == SOUP_WEBSOCKET_DATA_TEXT) {
    frame = {{"type", "Text"},
             {"data", util::lossy_utf8(std::string_view(reinterpret_cast<const char*>(bytes), size))}};
  } else {
    frame = {{"type", "Binary"}, {"data", std::vector<unsigned char>(bytes, bytes + size)}};
  }
  c->host->emit(c->window, c->event, frame);
}

void on_closed(SoupWebsocketConnection* ws, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  json frame = {{"type", "Close"},
                {"data",
                 {{"code", soup_websocket_connection_get_close_code(ws)},
                  {"reason", util::lossy_utf8(soup_websocket_connection_get_close_data(ws)
                                                  ? soup_websocket_connection_get_close_data(ws)
                                                  : "")}}}};
  std::uint64_t id = c->id;
  c->host->emit(c->window, c->event, frame);
  post_to_main([id] {
    auto& reg = registry();
    auto it = reg.open.find(id);
    if (it == reg.open.end()) return;
    g_object_unref(it->second->ws);
    reg.open.erase(it);
  });
}

}  // namespace

void register_websocket_facility(FacilityTable& t) {
  t.emplace("plugin:websocket|connect", [](FacilityCall& c) {
    if (!c.args.is_object()) return c.reply(std::unexpected("plugin:websocket|connect: arguments must be an object"));
    std::string url = text_of(c.args, "url");
    std::string event = text_of(c.args, "event");
    if (!is_ws_url(url)) return c.reply(std::unexpected(util::fill("Invalid WebSocket URL: {}", {url})));
    if (event.empty()) return c.reply(std::unexpected("plugin:websocket|connect: event must name the page's listener"));
    SoupMessage* msg = soup_message_new("GET", url.c_str());
    if (!msg) return c.reply(std::unexpected(util::fill("Invalid WebSocket URL: {}", {url})));

    // headers: [[name, value], …] or {name: value}
    SoupMessageHeaders* request_headers = soup_message_get_request_headers(msg);
    bool bad_header = false;
    auto add = [&](const json& name, const json& value) {
      if (!name.is_string() || !value.is_string()) return;
      const std::string& n = name.get_ref<const std::string&>();
      const std::string& v = value.get_ref<const std::string&>();
      // A line break would smuggle further header lines into the handshake.
      if (n.empty() || n.find_first_of("\r\n:\0 ", 0, 5) != std::string::npos ||
          v.find_first_of("\r\n\0", 0, 3) != std::string::npos) {
        bad_header = true;
        return;
      }
      soup_message_headers_replace(request_headers, n.c_str(), v.c_str());
    };
    if (auto h = c.args.find("headers"); h != c.args.end()) {
      if (h->is_array()) {
        for (const json& pair : *h)
          if (pair.is_array() && pair.size() == 2) add(pair[0], pair[1]);
      } else if (h->is_object()) {
        for (auto& [k, v] : h->items()) add(json(k), v);
      }
    }

    if (bad_header) {
      g_object_unref(msg);
      return c.reply(std::unexpected("plugin:websocket|connect: invalid header name or value"));
    }

    struct Pending {
      GtkHost* host;
      std::string window;
      std::uint64_t page;
      std::string event;
      std::function<void(app::CommandResult)> reply;
    };
    auto* pending = new Pending{&c.host, c.window.label(), c.window.page_generation(), event, c.reply};
    GtkHostWindow& window = c.window;
    if (!window.on_page_reset) {
      // A new page in the window drops the connections the old page opened.
      window.on_page_reset = [label = window.label()] {
        for (auto& [id, conn] : registry().open)
          if (conn->window == label) close_connection(*conn);
      };
    }
    soup_session_websocket_connect_async(
        registry().session, msg, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Pending*>(data);
          GError* error = nullptr;
          SoupWebsocketConnection* ws = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
          if (!ws) {
            std::string message = error ? error->message : "connection failed";
            g_clear_error(&error);
            p->reply(std::unexpected(message));
            delete p;
            return;
          }
          // The page that asked may have been replaced meanwhile; its connection must not outlive it.
          GtkHostWindow* window = p->host->host_window(p->window);
          if (!window || window->page_generation() != p->page) {
            soup_websocket_connection_close(ws, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
            g_object_unref(ws);
            p->reply(std::unexpected("the page that opened the WebSocket connection is gone"));
            delete p;
            return;
          }
          soup_websocket_connection_set_max_incoming_payload_size(ws, 64u << 20);
          auto& reg = registry();
          auto conn = std::make_unique<Connection>();
          conn->id = reg.next_id++;
          conn->window = p->window;
          conn->event = p->event;
          conn->ws = ws;
          conn->host = p->host;
          g_signal_connect(ws, "message", G_CALLBACK(on_message), conn.get());
          g_signal_connect(ws, "closed", G_CALLBACK(on_closed), conn.get());
          std::uint64_t id = conn->id;
          reg.open.emplace(id, std::move(conn));
          p->reply(json(id));
          delete p;
        },
        pending);
    g_object_unref(msg);
  });

  t.emplace("plugin:websocket|send", [](FacilityCall& c) {
    if (!c.args.is_object() || !c.args.contains("id") || !c.args["id"].is_number_unsigned())
      return c.reply(std::unexpected("plugin:websocket|send: id must be a connection id"));
    auto& reg = registry();
    auto it = reg.open.find(c.args["id"].get<std::uint64_t>());
    if (it == reg.open.end() || it->second->window != c.window.label())
      return c.reply(std::unexpected("WebSocket connection not found"));
    SoupWebsocketConnection* ws = it->second->ws;
    if (soup_websocket_connection_get_state(ws) != SOUP_WEBSOCKET_STATE_OPEN)
      return c.reply(std::unexpected("WebSocket connection is not open"));
    const json message = c.args.value("message", json::object());
    std::string type = message.is_object() ? message.value("type", "") : "";
    if (type == "Text" || type == "text") {
      if (!message.contains("data") || !message["data"].is_string())
        return c.reply(std::unexpected("plugin:websocket|send: Text data must be a string"));
      // As bytes: a text frame may carry U+0000.
      const auto& text = message["data"].get_ref<const std::string&>();
      GBytes* bytes = g_bytes_new(text.data(), text.size());
      soup_websocket_connection_send_message(ws, SOUP_WEBSOCKET_DATA_TEXT, bytes);
      g_bytes_unref(bytes);
    } else if (type == "Binary" || type == "binary") {
      std::vector<unsigned char> bytes;
      if (message.contains("data") && message["data"].is_array())
        for (const json& b : message["data"])
          if (b.is_number_unsigned() && b.get<unsigned>() < 256) bytes.push_back(b.get<unsigned char>());
      soup_websocket_connection_send_binary(ws, bytes.data(), bytes.size());
    } else if (type == "Close" || type == "close") {
      gushort code = SOUP_WEBSOCKET_CLOSE_NORMAL;
      std::string reason;
      if (message.contains("data") && message["data"].is_object()) {
        const json& d = message["data"];
        if (d.contains("code")) {
          // What a page may send itself: normal closure or an application code.
          const std::uint64_t v = d["code"].is_number_unsigned() ? d["code"].get<std::uint64_t>() : 0;
          if (v != 1000 && (v < 3000 || v > 4999))
            return c.reply(std::unexpected("plugin:websocket|send: close code must be 1000 or in 3000-4999"));
          code = gushort(v);
        }
        if (d.contains("reason") && d["reason"].is_string()) reason = d["reason"].get<std::string>();
      }
      soup_websocket_connection_close(ws, code, reason.empty() ? nullptr : reason.c_str());
    } else {
      return c.reply(std::unexpected("plugin:websocket|send: unknown message type"));
    }
    c.reply(json(nullptr));
  });
}

}  // namespace dezavu::host
