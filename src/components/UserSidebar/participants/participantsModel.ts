// The participants tab's rules: who may do what, the mixed-group warning, the row's badges and actions, the
// search results split into users and bots, the mute and ban inputs, and the outside members' words.
import {
  botIdentitiesOf,
  type GroupParticipant,
  type OutsideMember,
  type UserSearchEntry,
} from '../../../api/decoders/groupMembers';
import { asRecord, type AnyRecord } from '../../../lib/object';
import { flagOn } from '../../../lib/values';
import { MEMBERS_TEXTS as T } from './texts';

// ---- rights ------------------------------------------------------------------------------------------------------

export interface MemberRights {
  seesEveryone: boolean;
  managesMembers: boolean;
  /** Roles and ownership: the roles capability, and the owner or a global administrator. */
  ownerActions: boolean;
  isOwner: boolean;
  isGlobalAdmin: boolean;
}

export interface AclView {
  me?: unknown;
  global?: unknown;
  capabilities: { manageMembers: boolean; manageRoles: boolean; manageChat?: boolean };
}

export function memberRightsOf(acl: AclView): MemberRights {
  const me = asRecord(acl.me) ?? {};
  const global = asRecord(acl.global) ?? {};
  const code = typeof me.acl_role_code === 'string' ? me.acl_role_code.trim().toLowerCase() : '';
  const isOwner = code === 'owner';
  const isGlobalAdmin = flagOn(global.is_admin);
  return {
    seesEveryone:
      isOwner || code === 'admin' || acl.capabilities.manageMembers || isGlobalAdmin || flagOn(global.is_operator),
    managesMembers: acl.capabilities.manageMembers,
    ownerActions: acl.capabilities.manageRoles && (isOwner || isGlobalAdmin),
    isOwner,
    isGlobalAdmin,
  };
}

// ---- participants ------------------------------------------------------------------------------------------------

export const isBannedMember = (member: GroupParticipant): boolean =>
  member.acl_role_code === 'banned' || member.is_banned || member.active === 0;

const isOperatorRole = (role: string) => role === 'operator' || role === 'admin';

function presentMembers(members: readonly GroupParticipant[]): GroupParticipant[] {
  return members.filter((member) => member.active !== 0 && !isBannedMember(member));
}

export function mixedCountsOf(members: readonly GroupParticipant[]): { customers: number; operators: number } {
  const present = presentMembers(members);
  return {
    customers: present.filter((member) => member.role === 'customer').length,
    operators: present.filter((member) => isOperatorRole(member.role)).length,
  };
}

/** At least one operator and more than one customer: outside channels get no delivery. */
export function isMixedGroup(members: readonly GroupParticipant[]): boolean {
  const { customers, operators } = mixedCountsOf(members);
  return operators > 0 && customers > 1;
}

/** Adding this customer would make the group mixed: ask first. */
export function asksMixedQuestion(members: readonly GroupParticipant[], role: AddRole, isGroup: boolean): boolean {
  if (!isGroup || role !== 'customer') return false;
  const { customers, operators } = mixedCountsOf(members);
  return operators > 0 && customers > 0;
}

export function memberNameOf(member: GroupParticipant): string {
  return member.userName || T.unnamed(member.identityId);
}

export function roleLabelOf(role: string): string {
  return T.roles[role] ?? role;
}

/** The chat role's word; "member" and "banned" print nothing. */
export function chatRoleLabelOf(code: string): string {
  return T.chatRoles[code] ?? '';
}

export interface Badge {
  kind: 'muted' | 'banned' | 'owner' | 'admin';
  text: string;
  title?: string;
}

export function badgesOf(member: GroupParticipant): Badge[] {
  const badges: Badge[] = [];
  if (member.is_muted) {
    const span = member.muted_until ? T.until(member.muted_until) : T.forever;
    badges.push({ kind: 'muted', text: `${T.muted} (${span})`, title: member.mute_reason || undefined });
  }
  if (isBannedMember(member)) {
    const span = member.banned_until ? T.until(member.banned_until) : T.forever;
    badges.push({ kind: 'banned', text: `${T.banned} (${span})`, title: member.ban_reason || undefined });
  }
  if (member.acl_role_code === 'owner') badges.push({ kind: 'owner', text: T.owner });
  if (member.acl_role_code === 'admin') badges.push({ kind: 'admin', text: T.admin });
  return badges;
}

export type RoleCode = (typeof T.roleChoices)[number][0];
export type MemberAction = 'mute' | 'unmute' | 'ban' | 'unban' | 'remove';

export interface RowMenu {
  actions: MemberAction[];
  /** Shown disabled: the user may not manage members. */
  noRights: boolean;
  /** The roles submenu with the current role, or null when not offered. */
  roles: RoleCode | null;
}

/** The row's action menu, or null when the row offers none. */
export function rowMenuOf(member: GroupParticipant, rights: MemberRights): RowMenu | null {
  if (member.identityId === null) return null;
  const owner = member.acl_role_code === 'owner';
  if (owner && !rights.isGlobalAdmin) return null;
  const banned = isBannedMember(member);
  const actions: MemberAction[] = rights.managesMembers
    ? [member.is_muted ? 'unmute' : 'mute', banned ? 'unban' : 'ban', 'remove']
    : [];
  const codes = T.roleChoices.map(([code]) => code) as readonly string[];
  const current = (codes.includes(member.acl_role_code) ? member.acl_role_code : 'member') as RoleCode;
  return {
    actions,
    noRights: !rights.managesMembers,
    roles: rights.ownerActions && !banned && !owner ? current : null,
  };
}

/** Who may become the owner: active members that are neither the owner nor banned. */
export function ownerCandidatesOf(members: readonly GroupParticipant[]): GroupParticipant[] {
  return members.filter(
    (member) =>
      member.identityId !== null && member.acl_role_code !== 'owner' && member.active !== 0 && !isBannedMember(member),
  );
}

// ---- adding --------------------------------------------------------------------------------------------------

export type AddRole = 'customer' | 'operator';

export interface UserHit {
  key: string;
  personId: number;
  name: string;
  role: string;
}

export interface BotHit {
  key: string;
  identity: number | null;
  name: string;
}

const isBotEntry = (entry: UserSearchEntry) => entry.kind === 'bot' || entry.id.startsWith('@');

function botIdentityOf(entry: UserSearchEntry): number | null {
  if (entry.identity_id !== null && entry.identity_id > 0) return entry.identity_id;
  if (entry.kind === 'bot' && /^\d+$/.test(entry.id)) return Number(entry.id);
  return null;
}

/** The search hits as users and bots, without those already in the group. */
export function splitHits(
  entries: readonly UserSearchEntry[],
  members: readonly GroupParticipant[],
  groupBots: readonly AnyRecord[],
): { users: UserHit[]; bots: BotHit[] } {
  const present = members.filter((member) => member.active !== 0);
  const known = botIdentitiesOf(groupBots);
  const inGroupBots = new Set(
    known.length
      ? known
      : present.filter((member) => member.role === 'bot' && member.identityId !== null).map((m) => m.identityId),
  );
  const inGroupPeople = new Set(
    present.filter((member) => member.role !== 'bot' && member.person_id !== null).map((member) => member.person_id),
  );
  const users: UserHit[] = [];
  const bots: BotHit[] = [];
  entries.forEach((entry, index) => {
    if (isBotEntry(entry)) {
      const identity = botIdentityOf(entry);
      if (identity !== null && inGroupBots.has(identity)) return;
      bots.push({ key: `bot:${entry.id || index}`, identity, name: entry.name || entry.id });
      return;
    }
    const numericId = /^\d+$/.test(entry.id) ? Number(entry.id) : null;
    const personId = entry.person_id ?? numericId;
    if (personId === null || personId <= 0 || inGroupPeople.has(personId)) return;
    users.push({ key: `user:${personId}`, personId, name: entry.name || entry.id, role: entry.role });
  });
  return { users, bots };
}

// ---- mute and ban --------------------------------------------------------------------------------------------

/** The optional time limit: none when blank, a positive number of seconds, else refused. */
export function parseTtl(text: string): { ok: true; ttl: number | undefined } | { ok: false } {
  const value = text.trim();
  if (!value) return { ok: true, ttl: undefined };
  const number = Number(value);
  if (!Number.isFinite(number) || number <= 0) return { ok: false };
  return { ok: true, ttl: number };
}

export function restrictBody(sessionId: string, identity: number, ttl: number | undefined, reason: string): AnyRecord {
  const body: AnyRecord = { session_id: sessionId, identity_id: identity };
  if (ttl !== undefined) body.ttl_sec = ttl;
  const why = reason.trim();
  if (why) body.reason = why;
  return body;
}

// ---- outside members -----------------------------------------------------------------------------------------

export function outsideNameOf(member: OutsideMember): string {
  return (
    member.display_name ||
    (member.username ? `@${member.username}` : '') ||
    member.external_member_id ||
    T.unnamedOutside
  );
}

export function outsideSubtitleOf(member: OutsideMember): string {
  return [member.username ? `@${member.username}` : '', member.role, member.status !== 'active' ? member.status : '']
    .filter(Boolean)
    .join(' • ');
}

export function systemLinkOf(member: OutsideMember): 'person' | 'identity' | 'new' {
  if (member.person_id !== null && member.person_id > 0) return 'person';
  if (member.identity_id !== null && member.identity_id > 0) return 'identity';
  return 'new';
}

/** The row's tag: an active member linked to a person is in the system; an inactive one is not in the group. */
export function outsideTagOf(member: OutsideMember): string {
  const active = member.active === 1 || member.status === 'active';
  if (!active) return T.notInGroup;
  return systemLinkOf(member) === 'person' ? T.inSystem : '';
}

export const OUTSIDE_SEARCH_FROM = 11;

export function outsideMatches(member: OutsideMember, query: string): boolean {
  const needle = query.trim().toLowerCase();
  if (!needle) return true;
  const haystack = [
    outsideNameOf(member),
    member.username ? `@${member.username}` : '',
    member.external_member_id,
    member.role,
    member.status,
  ]
    .join(' ')
    .toLowerCase();
  return haystack.includes(needle);
}
