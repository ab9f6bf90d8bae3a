// Fake chat backend for browser tests: one stateful Node server (HTTP + WebSocket) with a control API,
// one module per backend family (auth, chat, reads, pins and forwarding in pins.mjs, files, message file bytes and
// fetching in message-files.mjs, realtime, device presence and Direct LAN transfers in transfer.mjs, message export
// jobs in exports.mjs, call cards and page-snapshot requests in cards.mjs, comment threads in comments.mjs, call
// recordings in calls.mjs, telephony services and the PBX configuration in telephony.mjs, conversation handling in
// workflow.mjs, the conversation workflow record in conversation-workflow.mjs, groups, their members and invitations and the side panel's reads in groups.mjs, the rich action
// endpoint in rich.mjs, the answer debug trace in answer-debug.mjs, bot keyboard callbacks and mini apps in
// keyboards.mjs, the object API in objects.mjs, scheduled messages and publications in scheduled.mjs, message
// templates in templates.mjs, the chat list header's operator channels, open decision, bots, working lines and
// invitations by token in listHeader.mjs, file groups and their drafts in drafts.mjs, the settings service, chat
// profile, link name, groups window and site widget editor in settings.mjs, the channel connectors, bot access and
// bindings and the chat app information in connectors.mjs, builder tables in builderTable.mjs) around one state
// module.
//
//   POST /__control/push      {frame, socket?, deliver?, record?, binary?}
//                                                            send a realtime frame (to one socket id, or all); a
//                                                            frame naming a chat is first written to the replay
//                                                            ledger (deliver false: only written, record false: not);
//                                                            `binary` (bytes) sends a binary message of that size
//   POST /__control/flood     {frames, spreadMs?, socket?, record?}
//                                                            push many frames in order, spread over spreadMs (0:
//                                                            at once); answers {frames, sent, ms} when all went out
//   POST /__control/drop      {socket?, code?}               close WebSocket connections
//   POST /__control/override  {method?, path, status?, contentType?, headers?, body?, destroy?, times?, delayMs?}
//                                                            answer a route differently (failures, HTML, big bodies,
//                                                            attachments; redirects through a Location header)
//   POST /__control/state     {...}                          merge into the server state (users, chats, messages…;
//                                                            answerDelayMs: {chat method: ms} slows real answers;
//                                                            such a call is marked `released` once it goes on)
//   POST /__control/hold      {path}                         requests to the path wait (recorded) until released
//   POST /__control/release   {path}                         lets the held requests to the path go on
//   GET  /__control/calls                                    recorded requests, oldest first
//   GET  /__control/exports                                  export jobs as answered, and the cancels recorded
//   POST /__control/reset                                    forget calls, overrides and state changes
//
// Each recorded call: method, path, query, headers (accept, content-type, user-agent), body (text), and for the API
// families `fields` (the parsed body), `carriers` (every session or authorization carrier seen, with its place)
// and `chatMethod` (the Chat API method name).
import { createServer } from 'node:http';
import { handleAccount } from './account.mjs';
import { handleAnswerDebug } from './answer-debug.mjs';
import { handleAuth } from './auth.mjs';
import { handleBuilderForm } from './builderForm.mjs';
import { handleBuilderTable } from './builderTable.mjs';
import { handleCalls } from './calls.mjs';
import { handleCards } from './cards.mjs';
import { handleChat } from './chat.mjs';
import { handleComments } from './comments.mjs';
import { handleComposer } from './composer.mjs';
import { handleConversationWorkflow } from './conversation-workflow.mjs';
import { handleConnectors } from './connectors.mjs';
import { handleCustomer } from './customer.mjs';
import { handleDrafts } from './drafts.mjs';
import { handleCustomerBlocks } from './customer-blocks.mjs';
import { handleDesk } from './desk.mjs';
import { exportsRecord, handleExports } from './exports.mjs';
import { handleFiles } from './files.mjs';
import { handleGroups } from './groups.mjs';
import { handleInlineBots } from './inline-bots.mjs';
import { handleKeyboards } from './keyboards.mjs';
import { handleListHeader } from './listHeader.mjs';
import { handleMessageFiles } from './message-files.mjs';
import { handleObjects } from './objects.mjs';
import { parseFields, readBody, send, sessionCarriers, tokenOf } from './http.mjs';
import { createRealtime } from './realtime.mjs';
import { handleRich } from './rich.mjs';
import { handleScheduled } from './scheduled.mjs';
import { handleSettings } from './settings.mjs';
import { handleTags } from './tags.mjs';
import { handleTaskBoard } from './taskBoard.mjs';
import { handleTelephony } from './telephony.mjs';
import { handleTemplates } from './templates.mjs';
import { handleWorkflow } from './workflow.mjs';
import { AUTH_PREFIX, defaultState } from './state.mjs';

export { AUTH_PREFIX };

export async function startFakeBackend({ host = '127.0.0.2', port = 0 } = {}) {
  let origin = '';
  let state;
  let calls = [];
  let overrides = [];
  // Held paths: the waiting requests' continuations.
  const holds = new Map();

  const server = createServer((req, res) => void handle(req, res));
  const realtime = createRealtime({ origin: () => origin, calls: () => calls, state: () => state });

  function cors(req, res) {
    const requestOrigin = req.headers.origin;
    if (requestOrigin) {
      res.setHeader('Access-Control-Allow-Origin', requestOrigin);
      res.setHeader('Access-Control-Allow-Credentials', 'true');
      res.setHeader('Access-Control-Expose-Headers', 'X-QZ-Session, X-QZ-Session-Id, X-Session-Id');
      res.setHeader('Vary', 'Origin');
    }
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
      case '/__control/exports':
        return send(res, 200, exportsRecord(state));
      case '/__control/reset':
        calls = [];
        overrides = [];
        state = defaultState(origin);
        return send(res, 200, { ok: true });
      case '/__control/hold':
        if (!holds.has(body.path)) holds.set(body.path, []);
        return send(res, 200, { ok: true });
      case '/__control/release': {
        const waiting = holds.get(body.path) ?? [];
        holds.delete(body.path);
        for (const go of waiting) go();
        return send(res, 200, { released: waiting.length });
      }
      case '/__control/override':
        overrides.push(body);
        return send(res, 200, { ok: true });
      case '/__control/state':
        Object.assign(state, body);
        return send(res, 200, { ok: true });
      case '/__control/push':
        return send(res, 200, realtime.push(body));
      case '/__control/flood':
        return send(res, 200, await realtime.flood(body));
      case '/__control/drop':
        return send(res, 200, { dropped: realtime.drop(body.socket, body.code) });
      default:
        return send(res, 404, { error: 'unknown control' });
    }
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
    const raw = req.method === 'GET' || req.method === 'HEAD' ? Buffer.alloc(0) : await readBody(req);
    // Uploads are recorded by size only: a 200 MiB file would otherwise stay in memory as text.
    const binary = /octet-stream|multipart\//i.test(String(req.headers['content-type'] ?? ''));
    const fields = parseFields(req.headers['content-type'], raw);
    const carriers = sessionCarriers(req, url, fields);
    const call = {
      method: req.method,
      path,
      query: url.search,
      headers: {
        accept: req.headers.accept ?? null,
        'content-type': req.headers['content-type'] ?? null,
        'user-agent': req.headers['user-agent'] ?? null,
      },
      body: binary ? '' : raw.toString('utf8'),
      ...(binary ? { bytes: raw.length } : {}),
      fields,
      carriers,
    };
    if (path.startsWith('/api/Chat/')) call.chatMethod = path.slice('/api/Chat/'.length);
    calls.push(call);

    if (holds.has(path)) await new Promise((resolve) => holds.get(path).push(resolve));

    const override = takeOverride(req.method, path + url.search) ?? takeOverride(req.method, path);
    if (override) {
      if (override.delayMs) await new Promise((resolve) => setTimeout(resolve, override.delayMs));
      if (override.destroy) return req.socket.destroy();
      for (const [name, value] of Object.entries(override.headers ?? {})) res.setHeader(name, value);
      const overrideBody = override.repeat
        ? String(override.body ?? 'x').repeat(override.repeat)
        : (override.body ?? '');
      return send(res, override.status ?? 200, overrideBody, override.contentType ?? 'text/plain; charset=utf-8');
    }

    // A slow backend: the real answer of a Chat API method comes after its delay (state `answerDelayMs`).
    const delay = call.chatMethod ? Number(state.answerDelayMs?.[call.chatMethod]) : 0;
    if (delay > 0) {
      await new Promise((resolve) => setTimeout(resolve, delay));
      call.released = true;
    }

    const ctx = {
      req,
      res,
      url,
      path,
      method: req.method,
      raw,
      fields,
      carriers,
      token: tokenOf(carriers),
      state,
      realtime,
    };
    if (handleBuilderForm(ctx) || handleBuilderTable(ctx)) return;
    if (handleConversationWorkflow(ctx)) return;
    if (handleConnectors(ctx)) return;
    if (handleCustomer(ctx)) return;
    if (handleDrafts(ctx)) return;
    if (handleSettings(ctx)) return;
    if (handleCustomerBlocks(ctx)) return;
    if (handleDesk(ctx)) return;
    if (handleTaskBoard(ctx)) return;
    if (handleKeyboards(ctx)) return;
    if (handleListHeader(ctx)) return;
    if (handleComposer(ctx)) return;
    if (handleInlineBots(ctx)) return;
    if (handleScheduled(ctx)) return;
    if (handleTemplates(ctx)) return;
    if (handleComments(ctx)) return;
    if (handleGroups(ctx)) return;
    if (handleTags(ctx)) return;
    if (handleExports(ctx)) return;
    if (handleCards(ctx)) return;
    if (handleCalls(ctx) || handleWorkflow(ctx)) return;
    if (handleRich(ctx) || handleObjects(ctx)) return;
    if (handleAnswerDebug(ctx)) return;
    if (handleTelephony(ctx)) return;
    if (handleAuth(ctx) || handleAccount(ctx) || realtime.handle(ctx) || handleChat(ctx) || handleFiles(ctx)) return;
    if (handleMessageFiles(ctx)) return;
    return send(res, 404, { success: false, err: 'not_found' });
  }

  server.on('upgrade', (req, socket, head) => realtime.upgrade(req, socket, head));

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
        for (const waiting of holds.values()) waiting.forEach((go) => go());
        holds.clear();
        realtime.close();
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
    exports: async () => (await fetch(`${origin}/__control/exports`)).json(),
    reset: () => post('/__control/reset'),
    override: (rule) => post('/__control/override', rule),
    hold: (path) => post('/__control/hold', { path }),
    release: (path) => post('/__control/release', { path }),
    setState: (patch) => post('/__control/state', patch),
    push: (frame, socket, options = {}) => post('/__control/push', { frame, socket, ...options }),
    flood: (frames, options = {}) => post('/__control/flood', { frames, ...options }),
    drop: (socket, code) => post('/__control/drop', { socket, code }),
  };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const port = Number(process.env.PORT ?? 0);
  const backend = await startFakeBackend({ host: process.env.HOST ?? '127.0.0.2', port });
  console.log(backend.origin);
}
