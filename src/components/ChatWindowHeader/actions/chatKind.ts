// What kind of conversation the actions menu acts on, the user's rights in it, the outside service's open-link
// actions and, from these, which items the menu shows.
import { asRecord, type AnyRecord } from '../../../lib/object';
import { firstPresent, parseFlag, scalarText } from '../../../lib/values';

export interface ChatKind {
  sessionId: string;
  isGroup: boolean;
  isPrivate: boolean;
  isBotSession: boolean;
  isPendingServiceSession: boolean;
  isExternal: boolean;
}

const OWN_CODES = new Set(['', 'web', 'dezavu', 'tolvane', 'internal']);
const isOwnCode = (value: unknown) => OWN_CODES.has(scalarText(value).trim().toLowerCase());
const flag = (value: unknown) => parseFlag(value) && scalarText(value).trim().toLowerCase() !== 'y';

function placesOf(data: AnyRecord | null, meta: AnyRecord | null): AnyRecord[] {
  const record = data ?? {};
  return [
    asRecord(record.session_meta) ?? asRecord(record.sessionMeta) ?? {},
    asRecord(record.session) ?? {},
    record,
    meta ?? {},
  ];
}

export function chatKindOf(data: AnyRecord | null, meta: AnyRecord | null): ChatKind {
  const places = placesOf(data, meta);
  const [, session] = places;
  const first = (...keys: string[]) => firstPresent(...places.flatMap((place) => keys.map((key) => place[key])));
  const anyFlag = (...keys: string[]) => places.some((place) => keys.some((key) => flag(place[key])));
  const record = data ?? {};
  const sessionId = scalarText(
    firstPresent(
      record.session_id,
      record.sessionId,
      session.session_id,
      session.sessionId,
      session.session_key,
      session.sessionKey,
      meta?.session_id,
      meta?.sessionId,
    ),
  ).trim();
  const type = scalarText(first('type')).trim().toLowerCase();
  const isGroup = type === 'group';
  const isBotSession =
    anyFlag('is_private_bot_session', 'isPrivateBotSession') ||
    (type === 'private' && scalarText(first('bot_service_code', 'botServiceCode')).trim() !== '');
  const owner = asRecord(first('transport_owner', 'transportOwner')) ?? {};
  const externalMembers = Number(first('external_group_members_count', 'externalGroupMembersCount'));
  const provider = firstPresent(owner.channel, first('providerCode', 'provider_code'));
  const isExternal =
    externalMembers > 0 ||
    scalarText(owner.source) === 'external_binding' ||
    !isOwnCode(provider) ||
    !isOwnCode(session.source);
  return {
    sessionId,
    isGroup,
    isPrivate: type === 'private' || (!isGroup && isBotSession),
    isBotSession,
    isPendingServiceSession: anyFlag('pending_service_session', 'pendingServiceSession'),
    isExternal,
  };
}

export interface ChatRights {
  isOwner: boolean;
  isGlobalAdmin: boolean;
}

export function chatRightsOf(acl: { me?: unknown; global?: unknown }): ChatRights {
  return {
    isOwner: scalarText(asRecord(acl.me)?.acl_role_code).toLowerCase() === 'owner',
    isGlobalAdmin: flag(asRecord(acl.global)?.is_admin),
  };
}

// ---- external actions ----------------------------------------------------------------------------------------

export interface ExternalAction {
  kind: 'open_url';
  label: string;
  url: string;
  available: true;
  icon: string;
}

const CONTEXT_KEYS = ['external_context', 'externalContext', 'external_links', 'externalLinks'];
const OPEN_KINDS = new Set(['', 'open_url', 'open_external']);

function externalContextOf(data: AnyRecord | null): AnyRecord | null {
  const record = data ?? {};
  const places = [
    record,
    asRecord(record.session_meta) ?? asRecord(record.sessionMeta) ?? {},
    asRecord(record.session) ?? {},
    asRecord(record.transport_owner) ?? asRecord(record.transportOwner) ?? {},
  ];
  for (const key of CONTEXT_KEYS) {
    for (const place of places) {
      const found = asRecord(place[key]);
      if (found) return found;
    }
  }
  return null;
}

function isOpenAction(value: unknown): value is AnyRecord {
  const action = asRecord(value);
  if (!action || action.available === false) return false;
  return OPEN_KINDS.has(scalarText(action.kind).trim().toLowerCase()) && scalarText(action.url).trim() !== '';
}

const iconOf = (record: AnyRecord | null | undefined) =>
  scalarText(firstPresent(record?.icon, record?.provider_icon, record?.providerIcon)).trim();

export function externalActionsOf(data: AnyRecord | null): ExternalAction[] {
  const context = externalContextOf(data);
  if (!context) return [];
  const found: Array<{ action: AnyRecord; owner: AnyRecord | null }> = [];
  const take = (value: unknown, owner: AnyRecord | null) => {
    if (isOpenAction(value)) found.push({ action: value, owner });
  };
  take(firstPresent(context.primary_action, context.primary), null);
  if (Array.isArray(context.actions)) context.actions.forEach((action) => take(action, null));
  const binding = asRecord(firstPresent(context.group_binding, context.groupBinding));
  if (binding && Array.isArray(binding.actions)) binding.actions.forEach((action) => take(action, binding));
  const connectors = firstPresent(context.bot_connectors, context.botConnectors);
  if (Array.isArray(connectors)) {
    for (const connector of connectors.map((value) => asRecord(value))) {
      if (!connector || !Array.isArray(connector.actions)) continue;
      const action = connector.actions.find(isOpenAction);
      if (action) found.push({ action, owner: connector });
    }
  }
  const badgeIcon = scalarText(asRecord(context.badge)?.icon).trim();
  const seen = new Set<string>();
  const items: ExternalAction[] = [];
  for (const { action, owner } of found) {
    const url = scalarText(action.url).trim();
    if (seen.has(url)) continue;
    seen.add(url);
    items.push({
      kind: 'open_url',
      label: scalarText(action.label).trim() || 'Открыть',
      url,
      available: true,
      icon: iconOf(action) || iconOf(owner) || iconOf(context) || badgeIcon,
    });
  }
  return items;
}

// ---- the items -----------------------------------------------------------------------------------------------

export type ChatItem = 'export' | 'deleteBotMessages' | 'clear' | 'leave' | 'deleteGroup';

export function chatItemsOf(kind: ChatKind, rights: ChatRights, exportAvailable: boolean): ChatItem[] {
  const items: ChatItem[] = [];
  const { sessionId, isGroup, isPrivate, isBotSession, isExternal, isPendingServiceSession } = kind;
  if (sessionId && exportAvailable) items.push('export');
  if (sessionId && isPrivate && !isGroup && isBotSession && isExternal && !isPendingServiceSession) {
    items.push('deleteBotMessages');
  }
  if (sessionId && isPrivate && !isGroup && !isExternal && !isPendingServiceSession) items.push('clear');
  if (sessionId && isGroup && !isExternal) items.push('leave');
  if (isGroup && !isExternal && (rights.isOwner || rights.isGlobalAdmin)) items.push('deleteGroup');
  return items;
}
