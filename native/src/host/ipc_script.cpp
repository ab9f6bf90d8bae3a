#include "host/ipc_script.hpp"

#include <nlohmann/json.hpp>

#include "bridge/commands.hpp"

namespace dezavu::host {

namespace {

// Placeholders are JSON string literals filled in by ipc_script().
constexpr std::string_view kScript = R"JS((function () {
  'use strict';
  const TOKEN = @TOKEN@, LABEL = @LABEL@, ORIGIN = @ORIGIN@;
  // The shell's command names (null: unknown here) and its rejection text for any other name, around the name.
  const COMMAND_LIST = @COMMANDS@, NOT_FOUND = @NOT_FOUND@;
  const COMMANDS = COMMAND_LIST && new Set(COMMAND_LIST);
  if (window.location.origin !== ORIGIN || window.__DEZAVU_IPC__) return;
  const listeners = new Map();
  let nextId = 1;

  async function invoke(name, payload, headers) {
    const h = new Headers();
    h.set('x-dezavu-ipc-token', TOKEN);
    h.set('x-dezavu-ipc-name', encodeURIComponent(String(name)));
    const own = [];
    for (const [key, value] of Object.entries(headers || {})) {
      h.set(key, String(value));
      own.push(key.toLowerCase());
    }
    h.set('x-dezavu-ipc-headers', own.join(','));
    let body;
    if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload)) {
      h.set('x-dezavu-ipc-kind', 'raw');
      h.set('content-type', 'application/octet-stream');
      body = payload;
    } else {
      h.set('x-dezavu-ipc-kind', 'json');
      h.set('content-type', 'application/json');
      try {
        body = JSON.stringify(payload === undefined ? {} : payload);
      } catch (error) {
        throw 'arguments of ' + name + ' are not JSON: ' + ((error && error.message) || String(error));
      }
      // A name the shell does not have is answered here, as the shell would answer it (a flat argument object
      // cannot fail the shell's earlier checks).
      const command = String(name);
      if (COMMANDS && !command.startsWith('plugin:') && !COMMANDS.has(command) && !/[[{]/.test(body.slice(1)))
        throw NOT_FOUND[0] + command + NOT_FOUND[1];
    }
    let response;
    try {
      response = await fetch(ORIGIN + '/__dezavu_ipc', { method: 'POST', headers: h, body, cache: 'no-store' });
    } catch (error) {
      throw 'IPC request failed: ' + ((error && error.message) || String(error));
    }
    const text = await response.text();
    if (!response.ok) throw text;
    return text === '' ? null : JSON.parse(text);
  }

  function listen(event, handler) {
    const id = nextId++;
    let set = listeners.get(event);
    if (!set) {
      set = new Map();
      listeners.set(event, set);
      invoke('plugin:event|listen', { event }).catch((error) => console.error('[dezavu] listen', event, error));
    }
    set.set(id, handler);
    return id;
  }

  function unlisten(event, id) {
    const set = listeners.get(event);
    if (!set) return;
    set.delete(id);
    if (set.size === 0) {
      listeners.delete(event);
      invoke('plugin:event|unlisten', { event }).catch(() => {});
    }
  }

  function deliver(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const [id, handler] of Array.from(set)) {
      try {
        handler({ event, payload, id });
      } catch (error) {
        console.error('[dezavu] event handler', event, error);
      }
    }
  }

  const ipc = Object.freeze({ invoke, listen, unlisten, windowLabel: LABEL });
  Object.defineProperty(window, '__DEZAVU_IPC__', { value: ipc, enumerable: false });
  Object.defineProperty(window, '__DEZAVU_IPC_DELIVER__', { value: deliver, enumerable: false });
})();
)JS";

void replace_all(std::string& text, std::string_view placeholder, const nlohmann::json& value) {
  const std::string literal = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  for (auto pos = text.find(placeholder); pos != std::string::npos; pos = text.find(placeholder, pos + literal.size()))
    text.replace(pos, placeholder.size(), literal);
}

}  // namespace

std::string ipc_script(std::string_view token, std::string_view window_label, std::string_view origin,
                       const std::vector<std::string>& command_names) {
  std::string script(kScript);
  replace_all(script, "@TOKEN@", std::string(token));
  replace_all(script, "@LABEL@", std::string(window_label));
  replace_all(script, "@ORIGIN@", std::string(origin));
  replace_all(script, "@COMMANDS@", command_names.empty() ? nlohmann::json(nullptr) : nlohmann::json(command_names));
  constexpr std::string_view kMarker = "\x01";
  const std::string text = app::command_not_found_text(kMarker);
  const auto at = text.find(kMarker);
  replace_all(script, "@NOT_FOUND@", nlohmann::json::array({text.substr(0, at), text.substr(at + kMarker.size())}));
  return script;
}

}  // namespace dezavu::host
