// Fake chat backend for browser tests: one stateful Node server (HTTP + WebSocket) with a control API.
//
//   POST /__control/push      {frame, socket?}               send a realtime frame (to one socket id, or all)
//   POST /__control/drop      {socket?, code?}               close WebSocket connections
//   POST /__control/override  {method?, path, status?, contentType?, body?, destroy?, times?}
//                                                            answer a route differently (failures, HTML, big bodies)
//   POST /__control/state     {...}                          merge into the server state (manifest, pairing codes, users)
//   GET  /__control/calls                                    recorded requests, oldest first
//   POST /__control/reset                                    forget calls, overrides and state changes
//
// Everything else is the backend: discovery, configuration files, pairing, the current user, the WebSocket ticket.
import { createServer } from 'node:http';
import { WebSocketServer } from 'ws';
import { defaultFilesState, handleFiles } from './files.mjs';

export const AUTH_PREFIX = 'dzat_';

function defaultState(origin) {
  return {
    manifest: {
      schema: 'qz.server.v1',
      server: { host: origin, title: 'Тестовый сервер', name: 'fake', icon: null },
      runtime: { backend: { host: origin }, ws: { path: '/ws', transport: 'browser', session_mode: 'query' } },
      modules: { chat: { routes: { api_base: '/api/Chat' } } },
      access: { mode: 'open' },
    },
    wellKnownJson: null,
    wellKnownYaml: null,
    configYaml: `backend:\n  host: ${origin}\nws:\n  path: /ws\n`,
    pairCodes: {
      ABCD2345: {
        auth: { transport: 'session', sessid: 'PAIRsession000000000001', user: { name: 'Оператор Пар', avatar: '' } },
        access: null,
      },
      LOCK2345: {
        auth: { authorization_token: `${AUTH_PREFIX}pairauth000000000001`, user: { name: 'Закрытый', avatar: '' } },
        access: { key: 'server-key-1', header: 'X-QZ-Server-Key' },
      },
    },
    users: { PAIRsession000000000001: { id: 7, name: 'Оператор Пар' } },
    ...defaultFilesState(),
  };
}

export async function startFakeBackend({ host = '127.0.0.2', port = 0 } = {}) {
  let origin = '';
  let state;
  let calls = [];
  let overrides = [];
  const sockets = new Map();
  let socketSeq = 0;

  const server = createServer((req, res) => void handle(req, res));
  const wss = new WebSocketServer({ noServer: true });

  function cors(req, res) {
    const requestOrigin = req.headers.origin;
    if (requestOrigin) {
      res.setHeader('Access-Control-Allow-Origin', requestOrigin);
      res.setHeader('Access-Control-Allow-Credentials', 'true');
      res.setHeader('Vary', 'Origin');
    }
  }

  function send(res, status, body, contentType = 'application/json; charset=utf-8') {
    res.statusCode = status;
    res.setHeader('Content-Type', contentType);
    res.end(typeof body === 'string' || Buffer.isBuffer(body) ? body : JSON.stringify(body));
  }

  async function readBody(req) {
    const chunks = [];
    for await (const chunk of req) chunks.push(chunk);
    return Buffer.concat(chunks);
  }

  function takeOverride(method, path) {
    const index = overrides.findIndex((o) => o.path === path && (!o.method || o.method === method));
    if (index < 0) return null;
    const found = overrides[index];
    if (found.times !== undefined) {
      found.times -= 1;
      if (found.times <= 0) overrides.splice(index, 1);
    }
    return found;
  }

  async function control(req, res, path) {
    const body = req.method === 'POST' ? JSON.parse((await readBody(req)).toString('utf8') || '{}') : {};
    switch (path) {
      case '/__control/calls':
        return send(res, 200, calls);
      case '/__control/reset':
        calls = [];
        overrides = [];
        state = defaultState(origin);
        return send(res, 200, { ok: true });
      case '/__control/override':
        overrides.push(body);
        return send(res, 200, { ok: true });
      case '/__control/state':
        Object.assign(state, body);
        return send(res, 200, { ok: true });
      case '/__control/push': {
        const text = typeof body.frame === 'string' ? body.frame : JSON.stringify(body.frame);
        let sent = 0;
        for (const [id, ws] of sockets) {
          if (body.socket === undefined || body.socket === id) {
            ws.send(text);
            sent += 1;
          }
        }
        return send(res, 200, { sent });
      }
      case '/__control/drop': {
        let dropped = 0;
        for (const [id, ws] of sockets) {
          if (body.socket === undefined || body.socket === id) {
            ws.close(body.code ?? 1012);
            dropped += 1;
          }
        }
        return send(res, 200, { dropped });
      }
      default:
        return send(res, 404, { error: 'unknown control' });
    }
  }

  function currentUser(req, url) {
    const auth = req.headers.authorization ?? '';
    const bearer = auth.startsWith('Bearer ') ? auth.slice(7) : '';
    const session = url.searchParams.get('sessid') ?? req.headers['x-qz-session'] ?? '';
    return state.users[bearer] ?? state.users[session] ?? null;
  }

  async function handle(req, res) {
    const url = new URL(req.url, origin);
    const path = url.pathname;
    if (path.startsWith('/__control/')) return control(req, res, path);

    cors(req, res);
    if (req.method === 'OPTIONS') {
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST, PUT, DELETE, OPTIONS');
      res.setHeader('Access-Control-Allow-Headers', req.headers['access-control-request-headers'] ?? '*');
      res.setHeader('Access-Control-Max-Age', '600');
      res.statusCode = 204;
      return res.end();
    }
    const raw = req.method === 'POST' ? await readBody(req) : Buffer.alloc(0);
    const contentType = String(req.headers['content-type'] ?? '');
    // Uploads are recorded by size only: a 200 MiB file would otherwise stay in memory as text.
    const binary = /octet-stream|multipart\//i.test(contentType);
    const body = binary ? '' : raw.toString('utf8');
    calls.push({
      method: req.method,
      path,
      query: url.search,
      headers: { accept: req.headers.accept ?? null, 'content-type': req.headers['content-type'] ?? null },
      body,
      ...(binary ? { bytes: raw.length } : {}),
    });

    const override = takeOverride(req.method, path + url.search) ?? takeOverride(req.method, path);
    if (override) {
      if (override.destroy) return req.socket.destroy();
      const overrideBody = override.repeat
        ? String(override.body ?? 'x').repeat(override.repeat)
        : (override.body ?? '');
      return send(res, override.status ?? 200, overrideBody, override.contentType ?? 'text/plain; charset=utf-8');
    }

    let fields = {};
    if (/json/i.test(contentType)) {
      try {
        fields = JSON.parse(body || '{}') ?? {};
      } catch {
        /* bad body */
      }
    }
    if (handleFiles({ req, res, url, path, method: req.method, raw, fields, state })) return;
    if (req.method === 'GET' && path === '/qz/server' && url.searchParams.get('controller') === 'Chat') {
      return state.manifest ? send(res, 200, state.manifest) : send(res, 404, { success: false });
    }
    if (req.method === 'GET' && path === '/.well-known/dezavu-desktop.json') {
      return state.wellKnownJson ? send(res, 200, state.wellKnownJson) : send(res, 404, 'not found', 'text/plain');
    }
    if (req.method === 'GET' && path === '/.well-known/dezavu-desktop.yaml') {
      return state.wellKnownYaml
        ? send(res, 200, state.wellKnownYaml, 'application/yaml')
        : send(res, 404, 'not found', 'text/plain');
    }
    if (req.method === 'GET' && path === '/qz.cfg.yaml') {
      return state.configYaml
        ? send(res, 200, state.configYaml, 'application/yaml')
        : send(res, 404, 'not found', 'text/plain');
    }
    if (req.method === 'POST' && path === '/api/Chat/appPairRedeem') {
      let code = '';
      try {
        code = String(JSON.parse(body || '{}').code ?? '');
      } catch {
        /* bad body */
      }
      const entry = state.pairCodes[code];
      if (!entry) return send(res, 200, { success: false, err: 'code_invalid' });
      return send(res, 200, { success: true, err: null, data: { auth: entry.auth, access: entry.access } });
    }
    if (req.method === 'GET' && path === '/api/User/me') {
      const user = currentUser(req, url);
      return user
        ? send(res, 200, { success: true, data: user })
        : send(res, 401, { success: false, err: 'unauthorized' });
    }
    if (req.method === 'POST' && path === '/api/Websocket/ticket') {
      return send(res, 200, { success: true, data: { ticket: `ticket-${calls.length}` } });
    }
    return send(res, 404, { success: false, err: 'not_found' });
  }

  server.on('upgrade', (req, socket, head) => {
    const url = new URL(req.url, origin);
    if (url.pathname !== '/ws') return socket.destroy();
    wss.handleUpgrade(req, socket, head, (ws) => {
      const id = ++socketSeq;
      sockets.set(id, ws);
      calls.push({ method: 'WS', path: url.pathname, query: url.search, headers: {}, body: '' });
      ws.on('close', () => sockets.delete(id));
    });
  });

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  origin = `http://${host}:${server.address().port}`;
  state = defaultState(origin);

  return {
    origin,
    port: server.address().port,
    close: () =>
      new Promise((resolve) => {
        for (const ws of sockets.values()) ws.terminate();
        wss.close();
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}

/** Control client for tests. */
export function controlClient(origin) {
  const post = async (path, body) =>
    (await fetch(origin + path, { method: 'POST', body: JSON.stringify(body ?? {}) })).json();
  return {
    calls: async () => (await fetch(`${origin}/__control/calls`)).json(),
    reset: () => post('/__control/reset'),
    override: (rule) => post('/__control/override', rule),
    setState: (patch) => post('/__control/state', patch),
    push: (frame, socket) => post('/__control/push', { frame, socket }),
    drop: (socket, code) => post('/__control/drop', { socket, code }),
  };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const port = Number(process.env.PORT ?? 0);
  const backend = await startFakeBackend({ host: process.env.HOST ?? '127.0.0.2', port });
  console.log(backend.origin);
}
