// The group family of the Chat API, and the reads of the chat's side panel.
//
//   users                      {search, page, perPage}           -> data: entries of `directory` whose name holds search
//   attachments                {session_id}                      -> data: the chat's `attachments`
//   sessionParticipantAdd      {session_id, person_id, role} or {session_id, identity_id, role: "bot"}
//   sessionParticipantRemove   {session_id, identity_id}
//   sessionParticipantMute     {session_id, identity_id, ttl_sec?, reason?}   (Unmute: {session_id, identity_id})
//   sessionParticipantBan      {session_id, identity_id, ttl_sec?, reason?}   (Unban: {session_id, identity_id})
//   sessionParticipantRoleSet  {session_id, identity_id, acl_role_code}
//   sessionOwnershipTransfer   {session_id, old_owner_role, new_owner_identity_id}
//   sessionInviteLinkGet/Create/Revoke   {session_id, ttl_sec?, max_uses?} -> the invitation record
//   sessionPublicNameGet/Set   {session_id, public_name, public_join_enabled}
//   sessionMembersHiddenGet/Set, sessionCommentsEnabledGet/Set   {session_id, members_hidden | comments_enabled}
//   sessionRename              {session_id, chat_name}
// Member changes answer `session` (the changed chat session). A participant is `users` of the chat with
// `identity_id`, `acl_role_code` and the mute/ban fields; the user's own membership is the chat's `acl_me`.
//
// State (merged through /__control/state): `directory` [search entries], `attachments` {session key -> list},
// `groupUnsupported` [feature names: "members_hidden", "comments_enabled", "public_name", "invite_links"],
// `groupRefusals` {method -> err text}: that method refuses with it.
import { randomBytes } from 'node:crypto';
import { chatApiUser, envelope, failure, send } from './http.mjs';

const PREFIX = '/api/Chat/';

function chatOf(state, key) {
  const text = String(key ?? '').trim();
  return state.chats.find((chat) => chat.session_id === text || String(chat.session_pk) === text) ?? null;
}

const unsupported = (state, feature) => (state.groupUnsupported ?? []).includes(feature);
const stamp = (ms) => new Date(ms).toISOString().replace('T', ' ').slice(0, 19);

function sessionRecord(chat) {
  const users = chat.users ?? [];
  return {
    session_id: chat.session_id,
    type: chat.type,
    chat_name: chat.chat_name ?? '',
    chat_icon: chat.chat_icon ?? '',
    participants: users,
    members_hidden: chat.members_hidden ? 1 : 0,
    members_count: users.filter((user) => user.active !== 0).length,
  };
}

function memberOf(chat, identity) {
  return (chat.users ?? []).find((user) => Number(user.identity_id) === Number(identity)) ?? null;
}

/** A member method: the chat, the member named by `identity_id`, the change, then the changed session. */
const withMember = (change) => (ctx, body, chat) => {
  const member = memberOf(chat, body.identity_id);
  if (!member) return failure(ctx.res, 'Участник не найден', 'member_not_found');
  change(member, body, chat);
  envelope(ctx.res, null, { session: sessionRecord(chat) });
};

function untilOf(body) {
  const ttl = Number(body.ttl_sec);
  return Number.isFinite(ttl) && ttl > 0 ? stamp(Date.parse('2026-01-05T09:00:00Z') + ttl * 1000) : null;
}

function addMember(ctx, body, chat) {
  const state = ctx.state;
  const users = (chat.users ??= []);
  state.nextIdentityId ??= 900;
  if (body.role === 'bot') {
    const entry = (state.directory ?? []).find(
      (item) => Number(item.identity_id ?? item.id) === Number(body.identity_id),
    );
    if (!entry) return failure(ctx.res, 'Бот не найден', 'bot_not_found');
    users.push({
      identity_id: Number(body.identity_id),
      user_name: entry.name,
      role: 'bot',
      acl_role_code: 'bot',
      active: 1,
    });
  } else {
    const entry = (state.directory ?? []).find((item) => Number(item.person_id ?? item.id) === Number(body.person_id));
    if (!entry) return failure(ctx.res, 'Пользователь не найден', 'user_not_found');
    const role = body.role === 'operator' ? 'operator' : 'customer';
    const identity = state.nextIdentityId++;
    users.push({
      identity_id: identity,
      person_id: Number(body.person_id),
      user_name: entry.name,
      role,
      acl_role_code: 'member',
      active: 1,
    });
  }
  envelope(ctx.res, null, { session: sessionRecord(chat) });
}

function transferOwnership(ctx, body, chat) {
  const next = memberOf(chat, body.new_owner_identity_id);
  if (!next) return failure(ctx.res, 'Участник не найден', 'member_not_found');
  const oldRole = body.old_owner_role === 'member' ? 'member' : 'admin';
  for (const user of chat.users ?? []) if (user.acl_role_code === 'owner') user.acl_role_code = oldRole;
  next.acl_role_code = 'owner';
  chat.acl_me = { ...(chat.acl_me ?? {}), acl_role_code: oldRole };
  envelope(ctx.res, null, { session: sessionRecord(chat) });
}

function createInvite(ctx, body, chat) {
  if (unsupported(ctx.state, 'invite_links')) return failure(ctx.res, 'not_supported', 'chat_invite_links_not_ready');
  const token = randomBytes(6).toString('hex');
  const ttl = Number(body.ttl_sec);
  chat.invite = {
    invite_url: `?invite=${token}`,
    token,
    expires_at: Number.isFinite(ttl) && ttl > 0 ? stamp(Date.parse('2026-01-05T09:00:00Z') + ttl * 1000) : null,
    max_uses: Number(body.max_uses) > 0 ? Number(body.max_uses) : null,
    uses_count: 0,
    revoked_at: null,
    flags: { is_revoked: false, is_expired: false, is_used_up: false },
  };
  envelope(ctx.res, chat.invite);
}

function setPublicName(ctx, body, chat) {
  if (unsupported(ctx.state, 'public_name')) return failure(ctx.res, 'not_supported', 'not_supported');
  const name = body.public_name === null ? '' : String(body.public_name ?? '');
  if (name && !/^[a-z][a-z0-9_]{2,31}$/.test(name)) return failure(ctx.res, 'Имя не подходит', 'public_name_invalid');
  chat.public_name = name || null;
  chat.public_join_enabled = Number(body.public_join_enabled) === 1 ? 1 : 0;
  envelope(ctx.res, { public_name: chat.public_name, public_join_enabled: chat.public_join_enabled });
}

/** A switch of the group: read and written under its key; an unsupported one answers without `success`. */
function toggle(key) {
  return {
    read: (ctx, _body, chat) => {
      if (unsupported(ctx.state, key)) return send(ctx.res, 200, { err: '' });
      envelope(ctx.res, { [key]: chat[key] ? 1 : 0 });
    },
    write: (ctx, body, chat) => {
      if (unsupported(ctx.state, key)) return failure(ctx.res, 'not_supported', 'not_supported');
      chat[key] = Number(body[key]) === 1 ? 1 : 0;
      envelope(ctx.res, null, { session: sessionRecord(chat) });
    },
  };
}

const HIDDEN = toggle('members_hidden');
const COMMENTS = toggle('comments_enabled');

/** Methods that need the chat named by `session_id`; each gets (ctx, body, chat). */
const CHAT_METHODS = {
  attachments: (ctx, _body, chat) => envelope(ctx.res, ctx.state.attachments?.[chat.session_id] ?? []),
  sessionParticipantAdd: addMember,
  sessionParticipantRemove: withMember((member, _body, chat) => {
    chat.users = chat.users.filter((user) => user !== member);
  }),
  sessionParticipantMute: withMember((member, body) => {
    Object.assign(member, { is_muted: 1, muted_until: untilOf(body), mute_reason: body.reason ?? '' });
  }),
  sessionParticipantUnmute: withMember((member) => {
    Object.assign(member, { is_muted: 0, muted_until: null, mute_reason: '' });
  }),
  sessionParticipantBan: withMember((member, body) => {
    Object.assign(member, { is_banned: 1, banned_until: untilOf(body), ban_reason: body.reason ?? '' });
  }),
  sessionParticipantUnban: withMember((member) => {
    Object.assign(member, { is_banned: 0, banned_until: null, ban_reason: '', active: 1 });
  }),
  sessionParticipantRoleSet: withMember((member, body) => {
    member.acl_role_code = String(body.acl_role_code ?? 'member');
  }),
  sessionOwnershipTransfer: transferOwnership,
  sessionInviteLinkGet: (ctx, _body, chat) => {
    if (unsupported(ctx.state, 'invite_links')) return failure(ctx.res, 'not_supported', 'chat_invite_links_not_ready');
    envelope(ctx.res, chat.invite ?? null);
  },
  sessionInviteLinkCreate: createInvite,
  sessionInviteLinkRevoke: (ctx, _body, chat) => {
    if (chat.invite) chat.invite = { ...chat.invite, revoked_at: stamp(Date.now()), flags: { is_revoked: true } };
    envelope(ctx.res, chat.invite ?? null);
  },
  sessionPublicNameGet: (ctx, _body, chat) => {
    if (unsupported(ctx.state, 'public_name')) return failure(ctx.res, 'not_supported', 'not_supported');
    envelope(ctx.res, { public_name: chat.public_name ?? null, public_join_enabled: chat.public_join_enabled ?? 0 });
  },
  sessionPublicNameSet: setPublicName,
  sessionMembersHiddenGet: HIDDEN.read,
  sessionMembersHiddenSet: HIDDEN.write,
  sessionCommentsEnabledGet: COMMENTS.read,
  sessionCommentsEnabledSet: COMMENTS.write,
  sessionRename: (ctx, body, chat) => {
    const name = String(body.chat_name ?? '').trim();
    if (!name) return failure(ctx.res, 'Название не задано', 'chat_name_required');
    chat.chat_name = name;
    envelope(ctx.res, null, { session: sessionRecord(chat) });
  },
};

function searchUsers(ctx, body) {
  const needle = String(body.search ?? '')
    .trim()
    .toLowerCase();
  const list = (ctx.state.directory ?? []).filter((entry) =>
    String(entry.name ?? '')
      .toLowerCase()
      .includes(needle),
  );
  envelope(ctx.res, needle ? list.slice(0, Number(body.perPage) || 20) : [], { is_last_page: true });
}

export function handleGroups(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const name = ctx.path.slice(PREFIX.length);
  const method = CHAT_METHODS[name];
  if (!method && name !== 'users') return false;
  const user = chatApiUser(ctx);
  if (!user) return true;
  const body = ctx.fields;
  if (name === 'users') {
    searchUsers(ctx, body);
    return true;
  }
  const refusal = ctx.state.groupRefusals?.[name];
  if (refusal) {
    failure(ctx.res, refusal, `${name}_refused`);
    return true;
  }
  const chat = chatOf(ctx.state, body.session_id);
  if (!chat) {
    failure(ctx.res, 'Чат не найден', 'chat_not_found');
    return true;
  }
  method(ctx, body, chat);
  return true;
}
