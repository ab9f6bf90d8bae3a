// Invitations and public groups as data: where the start token or name comes from, the answers read, the texts
// they give, the pending values kept per profile and the address bar cleaned after them.
import { asRecord, type AnyRecord } from '../../api/records';
import { getApiErrorCode, getApiErrorMessage } from '../../api/errors';
import { getChatRuntime, getLocationOrigin } from '../../platform/runtime/chatRuntime';
import { readProfileStorage, removeProfileStorage, writeProfileStorage } from '../../platform/storage/profileStorage';
import { readBootJoinTarget } from '../../routes/chatRoutes';
import { INVITE_ERRORS, INVITE_TEXTS } from './texts';

export const PENDING_INVITE_KEY = 'dezavu_invite_token_pending';
export const PENDING_GROUP_KEY = 'dezavu_public_group_pending';

const INVITE_PARAMS = ['dezavu_invite', 'invite', 'invite_token'];
const GROUP_PARAMS = ['g', 'group', 'dezavu_group', 'dezavu_public_name'];

const namespace = () => {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
};
export const readPending = (key: string) => (readProfileStorage(namespace(), key) ?? '').trim();
export const writePending = (key: string, value: string) => writeProfileStorage(namespace(), key, value);
export const dropPending = (key: string) => removeProfileStorage(namespace(), key);

const text = (value: unknown) =>
  typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';

/** The start invite token and whether it came only from the generic `token` parameter. */
export function startInviteToken(): { token: string; generic: boolean } | null {
  const target = readBootJoinTarget();
  if (target?.kind !== 'invite') return null;
  let generic = false;
  try {
    const params = new URLSearchParams(window.location.search);
    const named = INVITE_PARAMS.some((key) => (params.get(key) ?? '').trim() !== '');
    generic =
      !named &&
      (params.get('token') ?? '').trim() === target.token &&
      !/\/invite\//.test(window.location.pathname) &&
      !/invite=/.test(window.location.hash);
  } catch {
    generic = false;
  }
  return { token: target.token, generic };
}

export function startGroupName(): string {
  const target = readBootJoinTarget();
  return target?.kind === 'group' ? target.name : '';
}

export function normalizeGroupName(value: string): string {
  return value.trim().replace(/^@+/, '').trim().toLowerCase();
}

export const isValidGroupName = (name: string) => /^[a-z][a-z0-9_]{2,31}$/.test(normalizeGroupName(name));

const SUCCESS = new Set<unknown>([true, 'ok', 1, '1']);
export const isSuccess = (answer: unknown) => SUCCESS.has(asRecord(answer)?.success);

export interface InviteInfo {
  sessionId: string;
  name: string;
  membersCount: number | null;
  expiresAt: string;
  maxUses: number;
  usesCount: number;
  flags: Record<'can_join' | 'already_member' | 'auth_required' | 'is_revoked' | 'is_expired' | 'is_used_up', boolean>;
}

const on = (value: unknown) =>
  value === true || value === 1 || ['1', 'true', 'yes', 'on'].includes(text(value).toLowerCase());
const numberOr = (value: unknown, fallback: number | null) => {
  const n = Number(value);
  return value !== null && value !== undefined && value !== '' && Number.isFinite(n) ? n : fallback;
};

export function readInviteInfo(answer: unknown): InviteInfo {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? root;
  const session = asRecord(data.session) ?? asRecord(asRecord(data.data)?.session) ?? {};
  const flags = asRecord(data.flags) ?? asRecord(root.flags) ?? {};
  return {
    sessionId: text(session.session_id),
    name: text(session.chat_name) || text(session.name),
    membersCount: numberOr(session.members_count, null),
    expiresAt: text(data.expires_at),
    maxUses: numberOr(data.max_uses, 0) ?? 0,
    usesCount: numberOr(data.uses_count, 0) ?? 0,
    flags: {
      can_join: on(flags.can_join),
      already_member: on(flags.already_member),
      auth_required: on(flags.auth_required),
      is_revoked: on(flags.is_revoked),
      is_expired: on(flags.is_expired),
      is_used_up: on(flags.is_used_up),
    },
  };
}

/** The session a join answer names. */
export function joinedSessionOf(answer: unknown): string {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  const nested = asRecord(data.data) ?? {};
  for (const record of [data, nested, root]) {
    const id = text(record.session_id) || text(record.sessionId);
    if (id) return id;
  }
  const session = asRecord(data.session) ?? asRecord(root.session) ?? {};
  return text(session.session_id) || text(session.id);
}

export function inviteErrorText(error: unknown): string {
  const code = getApiErrorCode(error).toLowerCase();
  const found = INVITE_ERRORS.find(([key]) => code.includes(key));
  return found ? found[1] : getApiErrorMessage(error, INVITE_TEXTS.invalid);
}

export const answerError = (answer: unknown, fallback: string) => text(asRecord(answer)?.err) || fallback;

export function inviteStatusOf(info: InviteInfo): { text: string; hint: string } {
  if (info.flags.is_revoked) return { text: INVITE_TEXTS.revoked, hint: INVITE_TEXTS.askNew };
  if (info.flags.is_expired) return { text: INVITE_TEXTS.expired, hint: INVITE_TEXTS.askNew };
  if (info.flags.is_used_up) return { text: INVITE_TEXTS.usedUp, hint: INVITE_TEXTS.askNew };
  if (info.flags.already_member) return { text: INVITE_TEXTS.member, hint: INVITE_TEXTS.memberHint };
  return { text: INVITE_TEXTS.active, hint: '' };
}

export interface PublicGroupInfo {
  sessionId: string;
  name: string;
  membersCount: number | null;
  flags: Record<'already_member' | 'can_join' | 'auth_required' | 'join_disabled', boolean>;
}

export function readPublicGroupInfo(answer: unknown): PublicGroupInfo {
  const root = asRecord(answer) ?? {};
  const data: AnyRecord = asRecord(root.data) ?? root;
  const session = asRecord(data.session) ?? {};
  const flags = asRecord(data.flags) ?? {};
  return {
    sessionId: text(session.session_id),
    name: text(session.chat_name) || text(session.name),
    membersCount: numberOr(session.members_count ?? session.membersCount, null),
    flags: {
      already_member: on(flags.already_member),
      can_join: on(flags.can_join),
      auth_required: on(flags.auth_required),
      join_disabled: on(flags.join_disabled),
    },
  };
}

function replaceAddress(mutate: (url: URL) => void): void {
  try {
    const url = new URL(window.location.href);
    const before = url.href;
    mutate(url);
    if (url.href !== before)
      window.history.replaceState(window.history.state, '', url.pathname + url.search + url.hash);
  } catch {
    /* the address bar is best effort */
  }
}

/** Removes the invite parameters, a trailing /invite/ + token path and a hash holding "invite=". */
export function clearInviteAddress(): void {
  replaceAddress((url) => {
    for (const key of [...INVITE_PARAMS, 'token']) url.searchParams.delete(key);
    const path = url.pathname.replace(/\/invite\/[^/]+\/?$/, '');
    if (path !== url.pathname) url.pathname = path || '/';
    if (url.hash.includes('invite=')) url.hash = '';
  });
}

/** Removes the group parameters, a "/@" + name path (and what follows) and a hash holding "g=". */
export function clearGroupAddress(): void {
  replaceAddress((url) => {
    for (const key of GROUP_PARAMS) url.searchParams.delete(key);
    const path = url.pathname.replace(/\/@[A-Za-z0-9_]{3,32}(?:\/.*)?$/, '');
    if (path !== url.pathname) url.pathname = path || '/';
    if (/(?:^#|[?&#])g=/.test(url.hash)) url.hash = '';
  });
}

/** The shareable link of a public group: the shareable origin, never the page's own address. */
export function publicGroupLink(name: string): string {
  const origin = getLocationOrigin();
  const query = `?g=${encodeURIComponent(name)}`;
  return origin ? `${origin.replace(/\/+$/, '')}/${query}` : query;
}
