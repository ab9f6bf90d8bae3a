// The composer's Chat API family: session permissions with the compose gate, the gate's take action, and the
// delivery channels of a conversation (endpoint list, precheck, route resolution, the older endpoint set).
//
// State (merged through /__control/state): `compose` {session key -> compose record of sessionCapabilities},
// `sessionFeatures` (merged over the feature flags every chat answers),
// `endpoints` {session key -> endpoint list}, `endpointRoutes` {endpoint id -> session key it opens},
// `endpointPrecheck` {account -> precheck answer}, `routeCallMissing` (true: the route call is unknown).
import { chatApiUser, envelope, failure, send } from './http.mjs';

const PREFIX = '/api/Chat/';

function sessionOf(state, key) {
  const text = String(key ?? '').trim();
  return state.chats.find((chat) => chat.session_id === text || String(chat.session_pk) === text) ?? null;
}

const METHODS = {
  sessionCapabilities: (ctx, body) => {
    const chat = sessionOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    const compose = ctx.state.compose?.[chat.session_id] ?? { allowed: true };
    const write = compose.allowed !== false;
    envelope(ctx.res, {
      session_id: chat.session_id,
      acl_ready: true,
      capabilities: { read: true, write, manageChat: false, manageMembers: false, manageRoles: false },
      features: {
        reply: true,
        editMessages: true,
        deleteMessages: true,
        attachments: true,
        pinMessages: true,
        ...(ctx.state.sessionFeatures ?? {}),
      },
      session: { is_group: chat.type === 'group', type: chat.type },
      compose,
      schedule: { enabled: false },
    });
  },
  conversationTake: (ctx, body) => {
    const chat = sessionOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    if (ctx.state.compose) delete ctx.state.compose[chat.session_id];
    envelope(ctx.res, { taken: true });
  },
  endpointsList: (ctx, body) => {
    const chat = sessionOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    envelope(ctx.res, { endpoints: ctx.state.endpoints?.[chat.session_id] ?? [], default_endpoint_key: '' });
  },
  'endpoint/precheck': (ctx, body) => {
    const answer = ctx.state.endpointPrecheck?.[String(body.account ?? '')];
    if (!answer) return failure(ctx.res, 'Endpoint не найден', 'endpoint_not_found');
    send(ctx.res, 200, { success: true, err: '', ...answer });
  },
  'session/resolveByRoute': (ctx, body) => {
    if (ctx.state.routeCallMissing) return failure(ctx.res, 'method not found', '10404');
    const target = ctx.state.endpointRoutes?.[String(body.endpoint_id)];
    if (!target) return failure(ctx.res, 'Маршрут не найден', 'route_not_found');
    envelope(ctx.res, null, { session_id: target });
  },
  'endpoint/set': (ctx, body) => {
    const target = ctx.state.endpointRoutes?.[String(body.endpoint_id)];
    if (!target) return failure(ctx.res, 'Endpoint не найден', 'endpoint_not_found');
    envelope(ctx.res, { endpoint_id: Number(body.endpoint_id) });
  },
};

export function handleComposer(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  if (!chatApiUser(ctx)) return true;
  method(ctx, ctx.fields);
  return true;
}
