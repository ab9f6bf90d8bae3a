// The telephony services: the softphone configuration, the assigned number, the staff directory and presence,
// live and recent calls with transcripts, take-over, call threads, caller look-up, and the PBX's own softphone
// configuration (Basic credentials) under /pbx/api/v1.
//
// State (merged through /__control/state): `telephony` {config (the raw configuration answered to staff),
// identity (the voice identity answer), directory [{person_id, extension}], peers {person id: {online,
// mobile_available}}, live [...], transcripts {id: {segments}}, handover {taken, reason}, threadKey, recent [...],
// pbx {extension, password, config}}.
import { chatApiUser, envelope, send } from './http.mjs';

const PBX_CONFIG_PATH = '/pbx/api/v1/softphone/config';

function pbxConfig(ctx) {
  const pbx = ctx.state.telephony?.pbx ?? {};
  const header = String(ctx.req.headers.authorization ?? '');
  const decoded = header.startsWith('Basic ') ? Buffer.from(header.slice(6), 'base64').toString('utf8') : '';
  if (decoded !== `${pbx.extension}:${pbx.password}`) {
    send(ctx.res, 401, { error: 'unauthorized' });
    return true;
  }
  send(ctx.res, 200, pbx.config ?? {});
  return true;
}

const ROUTES = {
  'GET /api/QzCrmTelephony/softphone/config': (t) => ({ raw: t.config ?? { enabled: false } }),
  'GET /api/QzTelephony/v1/voice/identity': (t) => ({ data: t.identity ?? { has_extension: false } }),
  'GET /api/QzTelephony/v1/voice/directory': (t) => ({ data: { items: t.directory ?? [] } }),
  'GET /api/QzTelephony/v1/voice/peer': (t, ctx) => {
    const id = Number(ctx.url.searchParams.get('person_id'));
    return { data: { person_id: id, ...(t.peers?.[id] ?? { online: false }) } };
  },
  'POST /api/QzTelephony/v1/voice/call-mobile': () => ({ data: { started: true } }),
  'GET /api/QzCalls/calls/live': (t) => ({ data: { calls: t.live ?? [] } }),
  'GET /api/QzCalls/calls/transcript': (t, ctx) => ({
    data: t.transcripts?.[ctx.url.searchParams.get('id')] ?? { live: true, status: 'none', segments: [] },
  }),
  'POST /api/QzTelephony/v1/voice/handover': (t) => ({ data: t.handover ?? { taken: true } }),
  'POST /api/QzCalls/calls/thread': (t) => ({
    data: t.threadKey ? { ok: true, sessionKey: t.threadKey, sessionId: 1, callId: 1 } : { ok: false },
  }),
  'GET /api/QzCalls/calls/recent': (t) => ({ data: { calls: t.recent ?? [] } }),
  'POST /api/QzCrmPerson/contact/lookup': (t) => ({ raw: { persons: t.persons ?? [] } }),
};

export function handleTelephony(ctx) {
  if (ctx.path === PBX_CONFIG_PATH && ctx.method === 'GET') return pbxConfig(ctx);
  const route = ROUTES[`${ctx.method} ${ctx.path}`];
  if (!route) return false;
  if (!chatApiUser(ctx)) return true;
  const answer = route(ctx.state.telephony ?? {}, ctx);
  if (answer.raw) send(ctx.res, 200, answer.raw);
  else envelope(ctx.res, answer.data);
  return true;
}
