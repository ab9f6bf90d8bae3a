// The chat list's rows as plain data: scope membership, order, merging an incoming record into a row, upserts
// from frames and events, unread patches, list preferences and the list query. No React, no requests.
import { normalizeChat } from '../../../api/chatRecord';
import {
  lastMessageTimeOf,
  participantNameOf,
  rowKindOf,
  rowListPrefsOf,
  rowSortTimeOf,
  rowTimeOf,
  unreadSummaryOf,
} from '../../../api/decoders/chat';
import { botModeEventOf, readStateRecordOf, readStateSessionOf } from '../../../api/decoders/frame';
import { rawClientMessageIdOf, rawMessageDateOf, saysOwn } from '../../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../../api/records';
import { learnSessionKey, toSessionKey } from '../../../api/sessionKeys';
import { isPresent, positiveNumber } from '../../../lib/values';

import type { ChatRow, ChatScope } from './listSnapshot';

export type { ChatRow, ChatScope } from './listSnapshot';

export const LIST_TEXTS = {
  loadFailed: 'Не удалось загрузить диалоги',
} as const;

function has(record: AnyRecord, ...keys: string[]): boolean {
  return keys.some((key) => Object.hasOwn(record, key));
}

export function rowKey(row: unknown): string {
  const record = asRecord(row);
  if (!record) return toSessionKey(row);
  return toSessionKey(record) || String(record.id ?? '');
}

// ---- scope ---------------------------------------------------------------------------------------------------

export function belongsToScope(row: AnyRecord, scope: ChatScope): boolean {
  if (scope === 'all') return true;
  const kind = rowKindOf(row);
  const group = row.type === 'group' && kind !== 'context_chat';
  return scope === 'groups' ? group : !group;
}

// ---- order ---------------------------------------------------------------------------------------------------

function prefsOf(row: AnyRecord): { is_pinned: boolean; pin_order: number; color_token: unknown } {
  const prefs = rowListPrefsOf(row);
  return {
    is_pinned: prefs.is_pinned === true,
    pin_order: Number(prefs.pin_order) || 0,
    color_token: prefs.color_token ?? null,
  };
}

export function sortChatList<T extends AnyRecord>(rows: readonly T[]): T[] {
  const decorated = rows.map((row, index) => {
    const prefs = prefsOf(row);
    return { row, index, pinned: prefs.is_pinned, order: prefs.pin_order, time: rowSortTimeOf(row), key: rowKey(row) };
  });
  decorated.sort((a, b) => {
    if (a.pinned !== b.pinned) return a.pinned ? -1 : 1;
    if (a.pinned && a.order !== b.order) return a.order - b.order;
    if (a.time !== b.time) return b.time - a.time;
    if (a.key !== b.key) return a.key < b.key ? -1 : 1;
    return a.index - b.index;
  });
  return decorated.map((entry) => entry.row);
}

// ---- merging -------------------------------------------------------------------------------------------------

function isEmptyLastMessage(message: AnyRecord | null): boolean {
  if (!message) return true;
  const files = message.files;
  return (
    positiveNumber(Number(message.id)) === undefined &&
    positiveNumber(Number(message.chat_message_id)) === undefined &&
    !String(rawClientMessageIdOf(message) ?? '').trim() &&
    !String(message.text ?? '').trim() &&
    !(Array.isArray(files) && files.length > 0) &&
    rowTimeOf(rawMessageDateOf(message)) === null
  );
}

function takesLastMessage(current: AnyRecord, raw: AnyRecord, incoming: AnyRecord): boolean {
  if (raw.action === 'delete') return true;
  if (!has(raw, 'lastMessage', 'last_message')) return false;
  const next = asRecord(incoming.lastMessage);
  if (isEmptyLastMessage(next)) return false;
  const previous = asRecord(current.lastMessage);
  if (isEmptyLastMessage(previous)) return true;
  const nextId = positiveNumber(Number(next?.id)) ?? 0;
  const previousId = positiveNumber(Number(previous?.id)) ?? 0;
  if (nextId && previousId && nextId < previousId) return false;
  if (nextId && !previousId) return true;
  const nextTime = lastMessageTimeOf(next ?? {}, incoming);
  const previousTime = lastMessageTimeOf(previous ?? {}, current);
  if (nextTime !== null && previousTime !== null && nextTime < previousTime) return false;
  return true;
}

function isStaleUnread(current: unknown, incoming: unknown): boolean {
  const now = asRecord(current);
  const next = asRecord(incoming);
  if (!now || !next) return false;
  if (!next.has_unread || now.has_unread) return false;
  const read = positiveNumber(Number(now.last_read_chat_message_id)) ?? 0;
  const reported =
    positiveNumber(Number(next.last_chat_message_id)) ?? positiveNumber(Number(next.first_chat_message_id)) ?? 0;
  return read > 0 && reported > 0 && read >= reported;
}

// Fields a partial record must not blank: kept unless the raw record names one of their spellings.
const KEPT_FIELDS: Array<[string, string[]]> = [
  ['type', ['type']],
  ['chatName', ['chat_name', 'chatName']],
  ['chatIcon', ['chat_icon', 'chatIcon']],
  ['users', ['users', 'participants']],
  ['bots', ['bots']],
  ['providerIcon', ['providerIcon', 'provider_icon', 'channelIcon', 'channel_icon']],
  ['providerTitle', ['providerTitle', 'provider_title', 'channelTitle', 'channel_title']],
  ['providerCode', ['providerCode', 'provider_code', 'channelCode', 'channel_code']],
  ['providerProvider', ['providerProvider', 'provider_provider']],
  ['public_name', ['public_name', 'publicName']],
  ['publicName', ['public_name', 'publicName']],
  ['channel_account_uuid', ['channel_account_uuid', 'channelAccountUuid']],
  ['transport_binding', ['transport_binding', 'transportBinding']],
  ['transport_route', ['transport_route', 'transportRoute']],
  ['person_aggregate', ['person_aggregate', 'personAggregate']],
  ['is_self_chat', ['is_self_chat', 'isSelfChat']],
  ['chat_kind', ['chat_kind', 'chatKind']],
  ['conversation_kind', ['conversation_kind', 'conversationKind']],
  ['self_chat', ['self_chat', 'selfChat']],
  ['bot_service_code', ['bot_service_code', 'botServiceCode']],
  ['bot_runtime', ['bot_runtime', 'botRuntime']],
];

function nonEmpty(value: unknown): boolean {
  if (!isPresent(value)) return false;
  if (typeof value === 'string') return value.trim() !== '';
  if (Array.isArray(value)) return value.length > 0;
  return true;
}

/** The current row overlaid with the incoming one, keeping what a partial or stale record must not change. */
export function mergeChatRow(current: AnyRecord, incoming: AnyRecord, rawInput?: unknown): ChatRow {
  const raw = asRecord(rawInput) ?? incoming;
  const merged: AnyRecord = { ...current, ...incoming };
  if (!has(raw, 'list_prefs', 'listPrefs')) merged.list_prefs = current.list_prefs;
  if (!has(raw, 'unread', 'read_state', 'readState')) merged.unread = current.unread;
  else if (isStaleUnread(current.unread, incoming.unread)) merged.unread = current.unread;
  if (takesLastMessage(current, raw, incoming)) {
    const next = asRecord(incoming.lastMessage);
    if (next && saysOwn(next)) merged.awaiting_since = null;
  } else {
    merged.lastMessage = current.lastMessage;
  }
  for (const [field, spellings] of KEPT_FIELDS) {
    if (!has(raw, ...spellings) && nonEmpty(current[field])) merged[field] = current[field];
  }
  return merged as ChatRow;
}

// ---- upserts -------------------------------------------------------------------------------------------------

export interface ListContext {
  scope: ChatScope;
  /** A search, tags, unread-only, a channel filter or a view other than none / "all". */
  filtered: boolean;
  /** The list's query has answered at least once. */
  queryApplied: boolean;
  unreadOnly: boolean;
  personId: number | null;
}

export function hasUnread(row: AnyRecord): boolean {
  const unread = asRecord(row.unread);
  return (
    !!unread &&
    (unread.has_unread === true || unread.has_unread === 1 || positiveNumber(Number(unread.count)) !== undefined)
  );
}

/** A record an upsert takes in: normalised, with the key of its row. */
export interface RowUpsert {
  key: string;
  normalized: ChatRow;
  raw: AnyRecord;
}

/** The record as an upsert takes it (learning its session key on the way), or null when it names no chat. */
export function rowUpsertOf(rawInput: unknown, context: ListContext): RowUpsert | null {
  const raw = asRecord(rawInput);
  if (!raw) return null;
  learnSessionKey(raw);
  const normalized = normalizeChat(raw, context.personId);
  learnSessionKey(normalized);
  const key = rowKey(normalized);
  return key ? { key, normalized, raw } : null;
}

/** The row an upsert leaves (merged over the current one) and whether the list keeps it. */
export function upsertedRow(
  current: ChatRow | null,
  upsert: RowUpsert,
  context: ListContext,
): { row: ChatRow; kept: boolean } {
  const row = current ? mergeChatRow(current, upsert.normalized, upsert.raw) : upsert.normalized;
  return { row, kept: belongsToScope(row, context.scope) && !(context.unreadOnly && !hasUnread(row)) };
}

export function upsertChatRow(
  rows: readonly ChatRow[],
  rawInput: unknown,
  context: ListContext,
  moveToTop = false,
): ChatRow[] {
  const upsert = rowUpsertOf(rawInput, context);
  if (!upsert) return rows as ChatRow[];
  const index = rows.findIndex((row) => rowKey(row) === upsert.key);
  if (index < 0 && (context.filtered || !context.queryApplied)) return rows as ChatRow[];
  const { row, kept } = upsertedRow(index >= 0 ? rows[index] : null, upsert, context);
  const next = [...rows];
  if (!kept) {
    if (index >= 0) next.splice(index, 1);
    return next;
  }
  if (index < 0) {
    if (moveToTop) next.unshift(row);
    else next.push(row);
  } else if (moveToTop) {
    next.splice(index, 1);
    next.unshift(row);
  } else {
    next[index] = row;
  }
  return sortChatList(next);
}

export function removeRowsById(rows: readonly ChatRow[], id: unknown): ChatRow[] {
  const text = String(id ?? '');
  return rows.filter((row) => String(row.id) !== text);
}

export function patchRowsUnread(
  rows: readonly ChatRow[],
  session: unknown,
  unread: unknown,
  unreadOnly: boolean,
): ChatRow[] {
  const key = toSessionKey(session);
  if (!key || !asRecord(unread)) return rows as ChatRow[];
  const next = rows.map((row) => (rowKey(row) === key ? { ...row, unread } : row));
  return unreadOnly ? next.filter(hasUnread) : next;
}

// ---- frames --------------------------------------------------------------------------------------------------

export interface FrameFold {
  rows: ChatRow[];
  /** The frame asks for a reload of the first page. */
  refresh: boolean;
}

/** What a bot-mode record does to the rows of its chat, or null when it names no chat. */
export function botModeChangeOf(message: AnyRecord): { session: string; apply: (row: ChatRow) => ChatRow } | null {
  const event = botModeEventOf(message);
  const runtime = event.runtime;
  const session = toSessionKey(event.session);
  if (!session) return null;
  const mode = event.mode;
  const apply = (row: ChatRow): ChatRow => {
    const next: AnyRecord = { ...(asRecord(row.bot_runtime) ?? {}), ...(runtime ?? {}) };
    if (isPresent(mode)) next.effective_mode = mode;
    next.session_id = session;
    return {
      ...row,
      bot_service_code: event.botServiceCode ?? row.bot_service_code ?? null,
      bot_runtime: next,
    };
  };
  return { session, apply };
}

function botModeFold(rows: ChatRow[], message: AnyRecord): ChatRow[] {
  const change = botModeChangeOf(message);
  if (!change) return rows;
  return rows.map((row) => (rowKey(row) === change.session ? change.apply(row) : row));
}

export { unreadSummaryOf };

/** Folds one realtime frame into the rows; frames the rows do not show leave them as they are. */
export function foldChatListFrame(rows: ChatRow[], frameInput: unknown, context: ListContext): FrameFold {
  const frame = asRecord(frameInput);
  if (!frame) return { rows, refresh: false };
  const message = asRecord(frame.message);
  switch (frame.type) {
    case 'chat_new':
      return { rows: message ? upsertChatRow(rows, message, context, true) : rows, refresh: false };
    case 'chat_card_update': {
      const action = message?.action;
      const data = asRecord(message?.data);
      if (!message || !action || !data) return { rows, refresh: false };
      const up = message.up === true || message.up === 1;
      if (action === 'delete') {
        return {
          rows: up ? removeRowsById(rows, data.id) : upsertChatRow(rows, { ...data, action }, context),
          refresh: false,
        };
      }
      if (action === 'create' || action === 'update')
        return { rows: upsertChatRow(rows, data, context, up), refresh: false };
      return { rows, refresh: false };
    }
    case 'chat_bot_mode_event':
      return { rows: message ? botModeFold(rows, message) : rows, refresh: false };
    case 'chat_read_state_update': {
      const payload = readStateRecordOf(frame);
      const session = readStateSessionOf(payload);
      let next = rows;
      let refresh = unreadSummaryOf(payload) !== null;
      if (asRecord(payload.unread)) {
        const listed = rows.some((row) => rowKey(row) === toSessionKey(session));
        next = patchRowsUnread(rows, session, payload.unread, context.unreadOnly);
        if (context.unreadOnly && !listed && hasUnread({ unread: payload.unread })) refresh = true;
      }
      return { rows: next, refresh };
    }
    case 'chat_unread_summary_update':
      return { rows, refresh: unreadSummaryOf(readStateRecordOf(frame)) !== null };
    default:
      return { rows, refresh: false };
  }
}

export const SCHEDULER_FRAMES = new Set([
  'chat_new',
  'chat_card_update',
  'chat_read_state_update',
  'chat_unread_summary_update',
]);

// ---- list preferences ----------------------------------------------------------------------------------------

export interface ListPrefs {
  is_pinned: boolean;
  pin_order: number;
  color_token: string | null;
}

export function listPrefsOf(row: AnyRecord): ListPrefs {
  const prefs = prefsOf(row);
  return {
    is_pinned: prefs.is_pinned,
    pin_order: prefs.pin_order,
    color_token: typeof prefs.color_token === 'string' ? prefs.color_token : null,
  };
}

/** The row's new preferences: the patch over its own; pinning takes its order or the highest + 10. */
export function nextListPrefs(rows: readonly ChatRow[], row: ChatRow, patch: Partial<ListPrefs>): ListPrefs {
  const current = listPrefsOf(row);
  const next: ListPrefs = { ...current, ...patch };
  if (isPresent(patch.is_pinned)) {
    if (patch.is_pinned) {
      const highest = rows.reduce((max, other) => {
        const prefs = listPrefsOf(other);
        return prefs.is_pinned ? Math.max(max, prefs.pin_order) : max;
      }, 0);
      next.pin_order = current.pin_order > 0 ? current.pin_order : highest + 10;
    } else {
      next.pin_order = 0;
    }
  }
  return next;
}

export function setRowPrefs(rows: readonly ChatRow[], session: string, prefs: ListPrefs): ChatRow[] {
  return sortChatList(rows.map((row) => (rowKey(row) === session ? { ...row, list_prefs: prefs } : row)));
}

// ---- query, search and snapshot ------------------------------------------------------------------------------

export interface ListQuery {
  q: string;
  tagIds: number[];
  match: string;
  scope: ChatScope;
  unreadOnly: boolean;
  channelType: string;
  channelAccountUuid: string;
  view: string;
}

export function queryKeyOf(query: ListQuery): string {
  return JSON.stringify({
    q: query.q.trim(),
    tag_ids: [...query.tagIds].map(Number).sort((a, b) => a - b),
    match: query.match,
    scope: query.scope || 'chats',
    unread_only: query.unreadOnly ? 1 : 0,
    channel_type: query.channelType.trim(),
    channel_account_uuid: query.channelAccountUuid.trim(),
    view: query.view.trim().toLowerCase(),
  });
}

export function tagsKeyOf(scope: ChatScope, unreadOnly: boolean, view: string): string {
  return `${scope}|${unreadOnly ? 1 : 0}|${view.trim() || 'default'}`;
}

/** The body of `list`; a search load carries no paging. */
export function listBodyOf(query: ListQuery, paging?: { pageSize?: number; offset?: number }): AnyRecord {
  const body: AnyRecord = {
    q: query.q.trim(),
    tag_ids: query.scope === 'chats' ? [...query.tagIds] : [],
    match: query.match || 'any',
    scope: query.scope,
  };
  if (query.unreadOnly) body.unread_only = 1;
  if (query.scope === 'chats' && query.channelType.trim()) {
    body.channel_type = query.channelType.trim();
    if (query.channelAccountUuid.trim()) body.channel_account_uuid = query.channelAccountUuid.trim();
  }
  if (query.view.trim()) body.view = query.view.trim();
  if (!body.q) {
    body.page_size = Math.max(1, paging?.pageSize || 20);
    body.offset = Math.max(0, paging?.offset || 0);
  }
  return body;
}

export function isFilteredQuery(query: ListQuery): boolean {
  const view = query.view.trim().toLowerCase();
  return (
    query.q.trim() !== '' ||
    query.tagIds.length > 0 ||
    query.unreadOnly ||
    query.channelType.trim() !== '' ||
    (view !== '' && view !== 'all')
  );
}

function searchTextsOf(row: ChatRow): string[] {
  const last = asRecord(row.lastMessage) ?? {};
  const users = Array.isArray(row.users) ? row.users : [];
  const bots = Array.isArray(row.bots) ? row.bots : [];
  return [
    row.id,
    row.session_id,
    row.chatName,
    row.providerTitle,
    row.providerCode,
    row.providerProvider,
    last.text,
    ...users.map(participantNameOf),
    ...bots.map((bot) => asRecord(bot)?.name),
  ]
    .filter(isPresent)
    .map((value) => String(value).toLowerCase());
}

export function localSearch(rows: readonly ChatRow[], text: string, scope: ChatScope, unreadOnly: boolean): ChatRow[] {
  const needle = text.trim().toLowerCase();
  return rows.filter(
    (row) =>
      belongsToScope(row, scope) &&
      (!unreadOnly || hasUnread(row)) &&
      searchTextsOf(row).some((value) => value.includes(needle)),
  );
}

export {
  SNAPSHOT_MAX_AGE_MS,
  SNAPSHOT_MAX_ITEMS,
  snapshotKey,
  usableSnapshot,
  type ListSnapshot,
} from './listSnapshot';

export function unreadCountOf(summary: unknown): number {
  const record = asRecord(summary);
  if (!record) return 0;
  const chats = Number(record.chats_count);
  if (Number.isFinite(chats) && isPresent(record.chats_count)) return chats;
  const messages = Number(record.messages_count);
  if (Number.isFinite(messages) && isPresent(record.messages_count)) return messages;
  const capped = /^\d+/.exec(String(record.messages_count_capped ?? ''));
  return capped ? Number(capped[0]) : 0;
}
