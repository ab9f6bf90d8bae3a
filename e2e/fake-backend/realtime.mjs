// The realtime family: the WebSocket ticket, the socket endpoint and the frames pushed to it. Pushed frames that
// name a chat go into the same ledger as the events of sent messages, so `realtimeReplay` answers them too.
import { randomBytes } from 'node:crypto';
import { WebSocketServer } from 'ws';
import { envelope, failure, sessionCarriers, tokenOf } from './http.mjs';
import { recordRealtimeEvent } from './state.mjs';

export const TICKET_PREFIX = 'qzwt_';
const TICKET_LIFETIME_S = 60;

function chatOfFrame(frame) {
  const message = frame && typeof frame.message === 'object' && frame.message ? frame.message : {};
  const key = frame?.session_id ?? message.session_id ?? frame?.session_key ?? message.session_key;
  return typeof key === 'string' && key.startsWith('SESSION-') ? key : null;
}

export function createRealtime({ origin, calls, state }) {
  const wss = new WebSocketServer({ noServer: true });
  const sockets = new Map();
  const tickets = new Map();
  let socketSeq = 0;

  /** A frame (object or text) as a text message, or a Buffer as a binary one. */
  function broadcast(frame, socket) {
    const data = typeof frame === 'string' || Buffer.isBuffer(frame) ? frame : JSON.stringify(frame);
    let sent = 0;
    for (const [id, ws] of sockets) {
      if (socket === undefined || socket === id) {
        ws.send(data);
        sent += 1;
      }
    }
    return sent;
  }

  /**
   * A frame from the control API: one that names a chat is first written to the ledger (and gets its
   * `realtime_event_id`); with `deliver` false it is only written, as if it happened while the page was away.
   * `binary` (a byte count) sends a binary message of that size instead.
   */
  function push({ frame, socket, deliver = true, record = true, binary }) {
    if (Number.isInteger(binary)) return { sent: broadcast(Buffer.alloc(binary, 0x7b), socket) };
    const chat = typeof frame === 'object' && record ? chatOfFrame(frame) : null;
    const stored = chat ? recordRealtimeEvent(state(), chat, frame) : frame;
    const sent = deliver ? broadcast(stored, socket) : 0;
    return chat ? { sent, realtime_event_id: stored.realtime_event_id } : { sent };
  }

  /**
   * Many frames in order, each as `push` sends it, spread evenly over `spreadMs` (0: as fast as the socket takes
   * them). Answers once the last one was handed to the socket.
   */
  async function flood({ frames, spreadMs = 0, socket, record = true }) {
    const list = Array.isArray(frames) ? frames : [];
    const start = Date.now();
    const STEP_MS = 10;
    let index = 0;
    let sent = 0;
    while (index < list.length) {
      const due = spreadMs > 0 ? Math.ceil(((Date.now() - start + STEP_MS) / spreadMs) * list.length) : list.length;
      const until = Math.min(list.length, Math.max(due, index + 1));
      for (; index < until; index += 1) if (push({ frame: list[index], socket, record }).sent > 0) sent += 1;
      if (index < list.length) await new Promise((resolve) => setTimeout(resolve, STEP_MS));
    }
    return { frames: list.length, sent, ms: Date.now() - start };
  }

  function drop(socket, code) {
    let dropped = 0;
    for (const [id, ws] of sockets) {
      if (socket === undefined || socket === id) {
        ws.close(code ?? 1012);
        dropped += 1;
      }
    }
    return dropped;
  }

  function userOf(token) {
    return token ? (state().users[token] ?? null) : null;
  }

  function handle(ctx) {
    if (ctx.method === 'POST' && ctx.path === '/api/Websocket/ticket') {
      const user = userOf(ctx.token);
      if (!user) {
        failure(ctx.res, 'Неавторизован', 'unauthorized', 401);
        return true;
      }
      const ticket = TICKET_PREFIX + randomBytes(32).toString('base64url');
      const expiresAt = Date.now() + TICKET_LIFETIME_S * 1000;
      tickets.set(ticket, { expiresAt, user });
      envelope(ctx.res, { ticket, expires_at: new Date(expiresAt).toISOString(), expires_in: TICKET_LIFETIME_S });
      return true;
    }
    return false;
  }

  /** A socket is accepted with a fresh ticket (used once) or a known session; anything else is refused. */
  function authorised(req, url) {
    const ticket = url.searchParams.get('qz_ws_ticket');
    if (ticket) {
      const entry = tickets.get(ticket);
      tickets.delete(ticket);
      return Boolean(entry && entry.expiresAt > Date.now());
    }
    return Boolean(userOf(tokenOf(sessionCarriers(req, url, {}))));
  }

  function upgrade(req, socket, head) {
    const url = new URL(req.url, origin());
    if (url.pathname !== '/ws') return socket.destroy();
    const carriers = sessionCarriers(req, url, {});
    const call = { method: 'WS', path: url.pathname, query: url.search, headers: {}, body: '', carriers };
    calls().push(call);
    if (!authorised(req, url)) {
      call.refused = true;
      socket.end('HTTP/1.1 401 Unauthorized\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => {
      const id = ++socketSeq;
      sockets.set(id, ws);
      call.socket = id;
      ws.on('close', () => sockets.delete(id));
    });
  }

  function close() {
    for (const ws of sockets.values()) ws.terminate();
    wss.close();
  }

  return { handle, upgrade, broadcast, push, flood, drop, close };
}
