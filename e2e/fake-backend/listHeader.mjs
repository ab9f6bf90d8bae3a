// The chat list header's backend family: the staff member's channels, the featured entries' open decision, the
// bots and their sessions, the bots' channel-bindings bootstrap, the working lines, and invitations and public
// groups looked up by token or name. State (all optional, seeded through the control API):
//   operatorChannels   [{channel, provider, channel_account_uuid, username, account_id, title}]
//   listExtras         fields merged into every `list` answer (channel_facets, list_views, tags, …)
//   widgetBootstrap    the `data` of `widgetBootstrap` ({surface, open, items}); absent: the chat family answers
//   bots               [bot records]; botSessions {CODE: [chat records]} paged by `page`/`perPage`; botSelf {CODE: row}
//   bindings           {CODE: bootstrap `data`} answered at POST /api/ChatBots/bindings/bootstrap
//   workingLines       [{bot_code, name, open_now, open_until_text, opens_text}]
//   invites            {TOKEN: {data, join?: {session_id} | {err, err_code}}}
//   publicGroups       {name: {session, flags}}; joining a name answers its session id
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/';
export const BINDINGS_PATH = '/api/ChatBots/bindings/bootstrap';

function sessionsPage(ctx, body) {
  const code = String(body.bot_service_code ?? '').toUpperCase();
  const search = String(body.search ?? '')
    .trim()
    .toLowerCase();
  let rows = ctx.state.botSessions?.[code] ?? [];
  if (search) rows = rows.filter((row) => JSON.stringify(row).toLowerCase().includes(search));
  const page = Math.max(1, Number(body.page) || 1);
  const per = Math.max(1, Number(body.perPage) || 50);
  const slice = rows.slice((page - 1) * per, page * per);
  const self = ctx.state.botSelf?.[code];
  envelope(ctx.res, slice, { is_last_page: page * per >= rows.length, ...(self ? { self_item: self } : {}) });
}

function setLine(ctx, body, open) {
  const lines = ctx.state.workingLines ?? [];
  ctx.state.workingLines = lines.map((line) => (line.bot_code === body.bot_code ? { ...line, open_now: open } : line));
  envelope(ctx.res, { lines: ctx.state.workingLines });
}

const METHODS = {
  operatorChannels: (ctx) =>
    ctx.state.operatorChannels ? (envelope(ctx.res, null, { items: ctx.state.operatorChannels }), true) : false,
  widgetBootstrap: (ctx) => (ctx.state.widgetBootstrap ? (envelope(ctx.res, ctx.state.widgetBootstrap), true) : false),
  botsList: (ctx) => (envelope(ctx.res, ctx.state.bots ?? [], { me: { person_id: 7 } }), true),
  botSessionsList: (ctx, body) => (sessionsPage(ctx, body), true),
  scheduleBar: (ctx) => (ctx.state.workingLines ? (envelope(ctx.res, { lines: ctx.state.workingLines }), true) : false),
  scheduleOpenNow: (ctx, body) => (setLine(ctx, body, true), true),
  scheduleCloseNow: (ctx, body) => (setLine(ctx, body, false), true),
  sessionInviteLinkGet: (ctx, body) => {
    if (body.session_id || !body.token) return false;
    const invite = ctx.state.invites?.[String(body.token)];
    if (!invite) failure(ctx.res, 'Ссылка не найдена', 'chat_invite_not_found');
    else envelope(ctx.res, invite.data);
    return true;
  },
  sessionInviteLinkJoin: (ctx, body) => {
    const invite = ctx.state.invites?.[String(body.token ?? '')];
    if (!invite) failure(ctx.res, 'Ссылка не найдена', 'chat_invite_not_found');
    else if (invite.join?.err) failure(ctx.res, invite.join.err, invite.join.err_code ?? 'chat_invite_refused');
    else envelope(ctx.res, { session_id: invite.join?.session_id ?? invite.data?.session?.session_id });
    return true;
  },
  sessionPublicNameResolve: (ctx, body) => {
    const group = ctx.state.publicGroups?.[String(body.public_name ?? '')];
    if (!group) failure(ctx.res, 'Группа не найдена', 'chat_public_name_not_found');
    else envelope(ctx.res, group);
    return true;
  },
  sessionPublicNameJoin: (ctx, body) => {
    const group = ctx.state.publicGroups?.[String(body.public_name ?? '')];
    if (!group) failure(ctx.res, 'Группа не найдена', 'chat_public_name_not_found');
    else envelope(ctx.res, { session_id: group.session?.session_id });
    return true;
  },
};

export function handleListHeader(ctx) {
  if (ctx.method !== 'POST') return false;
  if (ctx.path === BINDINGS_PATH) {
    if (!chatApiUser(ctx)) return true;
    const code = String(ctx.fields.bot_code ?? '').toUpperCase();
    const data = ctx.state.bindings?.[code];
    if (!data) failure(ctx.res, 'Бот не найден', 'bot_not_found');
    else envelope(ctx.res, data);
    return true;
  }
  if (!ctx.path.startsWith(PREFIX)) return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  // A method whose state is not seeded falls through to the family that answers it by default.
  if (!chatApiUser(ctx)) return true;
  return method(ctx, ctx.fields ?? {});
}
