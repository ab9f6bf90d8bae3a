// The bubble cards' backend family: the call card endpoint (GET /api/QzCalls/calls/card?id=), the page-snapshot
// request methods of the Chat API, and the channel icons the message fixtures name.
//
// State (merged through /__control/state): `callCards` {call id -> {call, recording?, refinement?, thread?}} (switch
// a call live or not by setting it again), `screenshotRequests` {session key -> {pending, requested_by,
// requested_at}} (a resolve clears `pending` and keeps the status in `resolved`). Calls of the card endpoint are
// recorded like every request: count them in GET /__control/calls by path.
import { chatApiUser, envelope, failure, send } from './http.mjs';

export const CALL_CARD_PATH = '/api/QzCalls/calls/card';
const ICON_PREFIX = '/static/channel-icons/';
const ICON_COLOURS = { telegram: '#0369a1', whatsapp: '#15803d', max: '#7c3aed', vk: '#1d4ed8' };

function channelIcon(ctx) {
  const name = ctx.path.slice(ICON_PREFIX.length).replace(/\.svg$/, '');
  const colour = ICON_COLOURS[name];
  if (!colour) return send(ctx.res, 404, { success: false, err: 'not_found' });
  const letter = name[0].toUpperCase();
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="28" height="28" viewBox="0 0 28 28">` +
    `<circle cx="14" cy="14" r="14" fill="${colour}"/>` +
    `<text x="14" y="19" font-family="sans-serif" font-size="14" font-weight="700" fill="#fff" text-anchor="middle">${letter}</text></svg>`;
  send(ctx.res, 200, svg, 'image/svg+xml');
}

function callCard(ctx) {
  if (!chatApiUser(ctx)) return;
  const id = Number(ctx.url.searchParams.get('id'));
  const card = ctx.state.callCards?.[id];
  if (!card) return failure(ctx.res, 'Звонок не найден', 'call_not_found');
  send(ctx.res, 200, { success: true, err: '', err_code: '', ...card });
}

const METHODS = {
  screenshotRequestState: (ctx, body) => {
    const request = ctx.state.screenshotRequests?.[body.session_id] ?? { pending: false };
    envelope(ctx.res, { request }, { request });
  },
  screenshotRequestResolve: (ctx, body) => {
    const requests = (ctx.state.screenshotRequests ??= {});
    const request = { ...(requests[body.session_id] ?? {}), pending: false, resolved: body.status ?? '' };
    requests[body.session_id] = request;
    envelope(ctx.res, { request }, { request });
  },
};

export function handleCards(ctx) {
  if (ctx.method === 'GET' && ctx.path.startsWith(ICON_PREFIX)) {
    channelIcon(ctx);
    return true;
  }
  if (ctx.path === CALL_CARD_PATH && ctx.method === 'GET') {
    callCard(ctx);
    return true;
  }
  const name = ctx.path.startsWith('/api/Chat/') ? ctx.path.slice('/api/Chat/'.length) : '';
  const method = METHODS[name];
  if (!method || ctx.method !== 'POST') return false;
  if (!chatApiUser(ctx)) return true;
  method(ctx, ctx.fields);
  return true;
}
