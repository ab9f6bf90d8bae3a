// The realtime family: the WebSocket ticket, the socket endpoint and the frames pushed to it.
import { WebSocketServer } from 'ws';
import { send } from './http.mjs';

export function createRealtime({ origin, calls }) {
  const wss = new WebSocketServer({ noServer: true });
  const sockets = new Map();
  let socketSeq = 0;

  function broadcast(frame, socket) {
    const text = typeof frame === 'string' ? frame : JSON.stringify(frame);
    let sent = 0;
    for (const [id, ws] of sockets) {
      if (socket === undefined || socket === id) {
        ws.send(text);
        sent += 1;
      }
    }
    return sent;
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

  function handle(ctx) {
    if (ctx.method === 'POST' && ctx.path === '/api/Websocket/ticket') {
      send(ctx.res, 200, { success: true, data: { ticket: `ticket-${calls().length}` } });
      return true;
    }
    return false;
  }

  function upgrade(req, socket, head) {
    const url = new URL(req.url, origin());
    if (url.pathname !== '/ws') return socket.destroy();
    wss.handleUpgrade(req, socket, head, (ws) => {
      const id = ++socketSeq;
      sockets.set(id, ws);
      calls().push({ method: 'WS', path: url.pathname, query: url.search, headers: {}, body: '' });
      ws.on('close', () => sockets.delete(id));
    });
  }

  function close() {
    for (const ws of sockets.values()) ws.terminate();
    wss.close();
  }

  return { handle, upgrade, broadcast, drop, close };
}
