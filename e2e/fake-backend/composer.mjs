// The composer's Chat API family: session permissions with the compose gate, the gate's take action, the
// delivery channels of a conversation (endpoint list, precheck, route resolution, the older endpoint set), the
// page-snapshot request (`screenshotRequest`, `screenshotRequestState`, `screenshotRequestResolve`, answering
// `request` {pending, requested_by, requested_at}) and `message/object/send` (an own message carrying the object).
//
// A chat's `acl_me` record is the user's membership record in it (`acl_role_code`); its `acl_capabilities` are
// merged into the answered capabilities and its `acl_global` is the user's global record (`is_admin`).
// State (merged through /__control/state): `compose` {session key -> compose record of sessionCapabilities},
// `sessionFeatures` (merged over the feature flags every chat answers),
// `endpoints` {session key -> endpoint list}, `endpointRoutes` {endpoint id -> session key it opens},
// `endpointPrecheck` {account -> precheck answer}, `routeCallMissing` (true: the route call is unknown),
// `screenshotRequests` {session key -> request record}.
import { appendOwnMessage } from './chat.mjs';
import { chatApiUser, envelope, failure, send } from './http.mjs';
import { handlingOf } from './workflow.mjs';

const PREFIX = '/api/Chat/';

function sessionOf(state, key) {
  const text = String(key ?? '').trim();
  return state.chats.find((chat) => chat.session_id === text || String(chat.session_pk) === text) ?? null;
}

const stamp = () => new Date().toISOString().replace('T', ' ').slice(0, 19);

function snapshotRequest(ctx, body, change) {
  const chat = sessionOf(ctx.state, body.session_id);
  if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
  const requests = (ctx.state.screenshotRequests ??= {});
  if (change) requests[chat.session_id] = change(requests[chat.session_id] ?? null);
  const request = requests[chat.session_id] ?? { pending: false, requested_by: 0, requested_at: null };
  envelope(ctx.res, { request }, { request });
}

const METHODS = {
  screenshotRequest: (ctx, body, user) =>
    snapshotRequest(ctx, body, () => ({ pending: true, requested_by: user.person_id, requested_at: stamp() })),
  screenshotRequestState: (ctx, body) => snapshotRequest(ctx, body, null),
  screenshotRequestResolve: (ctx, body) =>
    snapshotRequest(ctx, body, (was) => ({ ...(was ?? {}), pending: false, status: String(body.status ?? '') })),
  'message/object/send': (ctx, body, user) => {
    const chat = sessionOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    const ref = String(body.object_ref ?? '').trim();
    if (!ref) return failure(ctx.res, 'Объект не указан', 'object_ref_required');
    const message = appendOwnMessage(ctx, chat, user, {
      text: String(body.comment ?? ''),
      object: { object_ref: ref, view: body.view ?? 'medium', surface: body.surface ?? 'chat.message' },
      meta: { context: body.context ?? '' },
      ...(Number(body.reply_to) > 0 ? { reply_to: Number(body.reply_to) } : {}),
    });
    envelope(ctx.res, { message }, { session_id: chat.session_id, message });
  },
  sessionCapabilities: (ctx, body) => {
    const chat = sessionOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    const compose = ctx.state.compose?.[chat.session_id] ?? { allowed: true };
    const write = compose.allowed !== false;
    envelope(ctx.res, {
      session_id: chat.session_id,
      acl_ready: true,
      capabilities: {
        read: true,
        write,
        manageChat: false,
        manageMembers: false,
        manageRoles: false,
        ...(chat.acl_capabilities ?? {}),
      },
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
      me: chat.acl_me ?? null,
      global: chat.acl_global ?? null,
      handling: handlingOf(ctx.state, chat.session_id),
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
  const user = chatApiUser(ctx);
  if (!user) return true;
  method(ctx, ctx.fields, user);
  return true;
}
