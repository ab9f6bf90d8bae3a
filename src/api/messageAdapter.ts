// The message adapter: one message record out of list answers, realtime events, thread pages and echoes,
// the timeline order, bot keyboards and the readers of a messages page.
import { parseFlag } from './chatRecord';
import { defaultUserAvatarUrl, firstChatParticipant, getMyPersonId } from './person';
import { asRecord, isNonEmptyRecord, type AnyRecord } from './records';

export type MessageRecord = AnyRecord & { id: unknown; text: string; date: string; isOwn: boolean };

export interface TimelineMeta {
  version: 1;
  sent_at: string | null;
  ingested_at: string | null;
  scope_hash: string | null;
  provider_order: string | null;
  sort_key: string;
  cursor: string;
}

export const MESSAGE_TEXTS = {
  objectTitle: 'Объект',
  botLabel: 'Бот',
} as const;

const RICH_SCHEMA = 'qz.rich_message.v1';
const OBJECT_SCHEMAS = new Set(['qz.object_message.v1', 'qz.object_ref.v1']);
const KEYBOARD_TYPES = new Set(['inline', 'reply', 'force_reply', 'remove']);
const BUTTON_STYLES = new Set(['primary', 'success', 'danger']);
const INVOKE_PREFIX = /^(qza|qzr|kb|kbx):/i;

// ---- small readers -------------------------------------------------------------------------------------------

function has(record: AnyRecord, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(record, key);
}

/** The first value of `key` among the places that `accept` takes (a loop: this runs for every message). */
function firstIn<T>(places: AnyRecord[], key: string, accept: (value: unknown) => value is T): T | undefined;
function firstIn(places: AnyRecord[], key: string, accept: (value: unknown) => boolean): unknown;
function firstIn(places: AnyRecord[], key: string, accept: (value: unknown) => boolean): unknown {
  for (const place of places) if (accept(place[key])) return place[key];
  return undefined;
}

function present(value: unknown): boolean {
  return value !== null && value !== undefined;
}

/** Trimmed text of a text or a finite number; blank gives undefined. */
function textOf(value: unknown): string | undefined {
  if (typeof value === 'string') return value.trim() || undefined;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

function firstTextOf(...values: unknown[]): string | undefined {
  for (const value of values) {
    const text = textOf(value);
    if (text !== undefined) return text;
  }
  return undefined;
}

function rec(value: unknown): AnyRecord {
  return asRecord(value) ?? {};
}

/** A date text made ISO-like: kept when it holds "T", else its first blank becomes "T". */
export function isoLike(value: unknown): string {
  const text = textOf(value);
  if (!text) return '';
  return text.includes('T') ? text : text.replace(' ', 'T');
}

function isoOrNull(value: unknown): string | null {
  return isoLike(value) || null;
}

function positiveNumber(value: unknown): number | undefined {
  if (!present(value) || typeof value === 'boolean' || value === '') return undefined;
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : undefined;
}

export function toMessageId(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isInteger(value) && value >= 0 ? value : undefined;
  if (typeof value === 'string') {
    const text = value.trim();
    return /^\d+$/.test(text) ? Number(text) : undefined;
  }
  return undefined;
}

export function messageIdOf(message: unknown): number | undefined {
  const record = rec(message);
  if (has(record, 'id')) return toMessageId(record.id);
  return toMessageId(record.chat_message_id ?? record.chatMessageId);
}

export function chatMessageIdOf(message: unknown): number | undefined {
  const record = rec(message);
  return toMessageId(record.chat_message_id ?? record.chatMessageId);
}

export function messageIdsDiffer(a: unknown, b: unknown): boolean {
  const left = toMessageId(a);
  const right = toMessageId(b);
  return left !== undefined && right !== undefined && left !== right;
}

// ---- timeline meta -------------------------------------------------------------------------------------------

function timelineOf(candidate: AnyRecord): TimelineMeta | undefined {
  const sentAt = firstTextOf(candidate.sent_at, candidate.sentAt);
  const ingestedAt = firstTextOf(candidate.ingested_at, candidate.ingestedAt);
  const scopeHash = firstTextOf(candidate.scope_hash, candidate.scopeHash);
  const providerOrder = firstTextOf(candidate.provider_order, candidate.providerOrder);
  const sortKey = firstTextOf(candidate.sort_key, candidate.sortKey);
  const cursor = firstTextOf(candidate.cursor, candidate.timeline_cursor, candidate.timelineCursor);
  const hasData = [sentAt, ingestedAt, scopeHash, providerOrder, sortKey, cursor].some((v) => v !== undefined);
  const rawVersion = [candidate.version, candidate.timeline_version, candidate.timelineVersion].find(present);
  let version: number;
  if (rawVersion === undefined) version = hasData ? 1 : NaN;
  else if (typeof rawVersion === 'string' && rawVersion.trim().toLowerCase() === 'timeline_v1') version = 1;
  else version = Number(rawVersion);
  if (!hasData || version !== 1) return undefined;
  return {
    version: 1,
    sent_at: isoOrNull(sentAt),
    ingested_at: isoOrNull(ingestedAt),
    scope_hash: scopeHash ?? null,
    provider_order: providerOrder ?? null,
    sort_key: sortKey ?? '',
    cursor: cursor ?? '',
  };
}

export function normalizeTimelineMeta(...candidates: unknown[]): TimelineMeta | undefined {
  for (const candidate of candidates) {
    const record = asRecord(candidate);
    if (!record) continue;
    const meta = timelineOf(record);
    if (meta) return meta;
  }
  return undefined;
}

function flatTimeline(raw: AnyRecord): AnyRecord {
  const stamps = rec(raw.timestamps);
  const pick = (...values: unknown[]) => values.find((value) => textOf(value) !== undefined);
  return {
    timeline_version: raw.timeline_version ?? raw.timelineVersion,
    sent_at: pick(raw.provider_sent_at, raw.providerSentAt, raw.timeline_at, raw.timelineAt),
    ingested_at: pick(raw.ingested_at, raw.ingestedAt, stamps.ingested_at, stamps.created_at),
    scope_hash: pick(raw.provider_order_scope, raw.providerOrderScope, raw.scope_hash, raw.scopeHash),
    provider_order: pick(raw.provider_order, raw.providerOrder),
    sort_key: pick(raw.timeline_sort_key, raw.sort_key),
    cursor: pick(raw.timeline_cursor, raw.cursor),
  };
}

function completeKeys(meta: TimelineMeta | undefined): boolean {
  return Boolean(meta && meta.sort_key.trim() && meta.cursor.trim());
}

export function mergeTimelineMeta(a?: TimelineMeta, b?: TimelineMeta): TimelineMeta | undefined {
  if (!a) return b;
  if (!b) return a;
  if (completeKeys(a) && !completeKeys(b)) return a;
  if (completeKeys(b)) return b;
  return {
    version: 1,
    sent_at: b.sent_at ?? a.sent_at,
    ingested_at: b.ingested_at ?? a.ingested_at,
    scope_hash: b.scope_hash ?? a.scope_hash,
    provider_order: b.provider_order ?? a.provider_order,
    sort_key: '',
    cursor: '',
  };
}

// ---- ordering ------------------------------------------------------------------------------------------------

const DECIMAL = /^([+-]?)(\d+)$/;

function sign(value: number): -1 | 0 | 1 {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

function textOrder(a: string, b: string): -1 | 0 | 1 {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * Sign-aware comparison of integer texts of any length. Texts that are not integers keep plain text order
 * among themselves and come after every integer, so that the order stays transitive when both kinds meet.
 */
export function compareDecimalStrings(a: string, b: string): -1 | 0 | 1 {
  const left = DECIMAL.exec(String(a ?? '').trim());
  const right = DECIMAL.exec(String(b ?? '').trim());
  if (!left || !right) {
    if (left) return -1;
    if (right) return 1;
    return textOrder(String(a ?? ''), String(b ?? ''));
  }
  const leftDigits = left[2].replace(/^0+/, '');
  const rightDigits = right[2].replace(/^0+/, '');
  const leftNegative = left[1] === '-' && leftDigits !== '';
  const rightNegative = right[1] === '-' && rightDigits !== '';
  if (leftNegative !== rightNegative) return leftNegative ? -1 : 1;
  let order: -1 | 0 | 1 =
    leftDigits.length !== rightDigits.length
      ? sign(leftDigits.length - rightDigits.length)
      : textOrder(leftDigits, rightDigits);
  if (leftNegative) order = (-order || 0) as -1 | 0 | 1;
  return order;
}

function timeOf(message: AnyRecord): number | undefined {
  const timeline = rec(message.timeline);
  for (const value of [timeline.sent_at, message.date, timeline.ingested_at]) {
    const text = textOf(value);
    if (!text) continue;
    const time = Date.parse(text);
    if (Number.isFinite(time)) return time;
    return undefined;
  }
  return undefined;
}

export function compareTimelineMessages(aInput: unknown, bInput: unknown): number {
  const a = rec(aInput);
  const b = rec(bInput);
  const ta = rec(a.timeline);
  const tb = rec(b.timeline);
  const keyA = textOf(ta.sort_key);
  const keyB = textOf(tb.sort_key);
  if (keyA && keyB && keyA !== keyB) return textOrder(keyA, keyB);
  const timeA = timeOf(a);
  const timeB = timeOf(b);
  if (timeA !== undefined && timeB !== undefined && timeA !== timeB) return timeA - timeB;
  if (timeA !== undefined && timeB === undefined) return -1;
  if (timeA === undefined && timeB !== undefined) return 1;
  const scope = textOrder(String(ta.scope_hash ?? ''), String(tb.scope_hash ?? ''));
  if (scope) return scope;
  const provider = compareDecimalStrings(String(ta.provider_order ?? '0'), String(tb.provider_order ?? '0'));
  if (provider) return provider;
  const chatA = positiveNumber(a.chat_message_id);
  const chatB = positiveNumber(b.chat_message_id);
  if (chatA !== undefined && chatB !== undefined && chatA !== chatB) return chatA - chatB;
  const diff = Number(a.id) - Number(b.id);
  return Number.isFinite(diff) ? diff : 0;
}

// ---- keyboards -----------------------------------------------------------------------------------------------

export function normalizeButtonStyle(value: unknown): 'primary' | 'success' | 'danger' | undefined {
  const text = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return BUTTON_STYLES.has(text) ? (text as 'primary' | 'success' | 'danger') : undefined;
}

function hasAny(record: AnyRecord, keys: string[]): boolean {
  return keys.some((key) => textOf(record[key]) !== undefined);
}

function miniAppAccepted(record: AnyRecord | null): AnyRecord | undefined {
  if (!record) return undefined;
  const ok =
    hasAny(record, ['code', 'mini_app_code', 'miniAppCode']) ||
    hasAny(record, ['launch_key', 'launchKey', 'qz_miniapp_launch']) ||
    hasAny(record, ['resolved_url', 'resolvedUrl', 'launch_url', 'launchUrl', 'url']);
  return ok ? { ...record } : undefined;
}

function webAppAccepted(record: AnyRecord | null): AnyRecord | undefined {
  if (!record) return undefined;
  const ok =
    hasAny(record, ['url', 'resolved_url', 'resolvedUrl', 'launch_url', 'launchUrl']) ||
    hasAny(record, ['launch_key', 'launchKey', 'qz_miniapp_launch']);
  return ok ? { ...record } : undefined;
}

export function normalizeKeyboardButton(raw: unknown): AnyRecord | undefined {
  if (typeof raw === 'string') {
    const text = raw.trim();
    return text ? { text } : undefined;
  }
  const button = asRecord(raw);
  if (!button) return undefined;
  const action = rec(button.action);
  const type = typeof action.type === 'string' ? action.type.trim().toLowerCase() : '';
  const label = firstTextOf(
    button.text,
    button.label,
    button.title,
    action.text,
    action.label,
    action.title,
    button.command,
    action.command,
    button.message,
    action.message,
  );
  if (!label) return undefined;
  const out: AnyRecord = { text: label };

  const style = normalizeButtonStyle(button.style ?? button.button_style ?? button.buttonStyle);
  if (style) out.style = style;

  let command = firstTextOf(button.command);
  if (!command && type === 'command') command = firstTextOf(action.command, action.text, action.payload, action.data);
  if (command) out.command = command;

  let callback = firstTextOf(button.callback_data, button.callbackData);
  if (!callback && (type === 'callback' || type === 'invoke')) {
    const candidate = firstTextOf(action.callback_data, action.callbackData, action.payload, action.data);
    if (candidate && (type === 'callback' || INVOKE_PREFIX.test(candidate))) callback = candidate;
  }
  if (callback) {
    out.callback_data = callback;
    out.callbackData = callback;
  }

  let url = firstTextOf(button.url, button.link, button.href);
  if (!url && ['open_url', 'url', 'link'].includes(type)) url = firstTextOf(action.url, action.link, action.href);
  if (url) out.url = url;

  let message = firstTextOf(button.message);
  if (!message && type === 'message') {
    message = firstTextOf(action.message, action.text, action.command, action.payload, action.data);
  }
  if (message) out.message = message;

  let inlineQuery = textOf(button.switch_inline_query);
  if (inlineQuery === undefined && type === 'switch_inline_query') inlineQuery = textOf(action.query);
  if (inlineQuery !== undefined) out.switch_inline_query = inlineQuery;
  let currentChat = textOf(button.switch_inline_query_current_chat);
  if (currentChat === undefined && type === 'switch_inline_query_current_chat') currentChat = textOf(action.query);
  if (currentChat !== undefined) out.switch_inline_query_current_chat = currentChat;
  const chosen =
    asRecord(button.switch_inline_query_chosen_chat) ??
    (type === 'switch_inline_query_chosen_chat'
      ? (asRecord(action.chosen_chat) ?? asRecord(action.switch_inline_query_chosen_chat))
      : null);
  if (chosen) out.switch_inline_query_chosen_chat = chosen;

  const miniApp =
    miniAppAccepted(asRecord(button.mini_app) ?? asRecord(button.miniApp)) ??
    (type === 'mini_app' || type === 'miniapp'
      ? miniAppAccepted(asRecord(action.mini_app) ?? asRecord(action.miniApp) ?? action)
      : undefined);
  if (miniApp) {
    out.mini_app = miniApp;
    out.miniApp = miniApp;
  }
  const webApp =
    webAppAccepted(asRecord(button.web_app) ?? asRecord(button.webApp)) ??
    (type === 'web_app' || type === 'webapp'
      ? webAppAccepted(asRecord(action.web_app) ?? asRecord(action.webApp) ?? action)
      : undefined);
  if (webApp) {
    out.web_app = webApp;
    out.webApp = webApp;
  }

  const botCode = firstTextOf(
    button.bot_code,
    button.botCode,
    action.bot_code,
    action.botCode,
    action.bot,
    action.username,
  );
  if (botCode) {
    out.bot_code = botCode;
    out.botCode = botCode;
  }
  if (asRecord(button.action)) out.action = button.action;
  if (has(button, 'data')) out.data = button.data;
  for (const flag of ['request_contact', 'request_phone', 'request_location']) {
    if (has(button, flag)) out[flag] = parseFlag(button[flag]);
  }
  return out;
}

function rowsOf(value: unknown): AnyRecord[][] {
  if (!Array.isArray(value)) return [];
  const rows: AnyRecord[][] = [];
  for (const row of value) {
    if (!Array.isArray(row)) continue;
    const buttons = row.map(normalizeKeyboardButton).filter((button): button is AnyRecord => !!button);
    if (buttons.length) rows.push(buttons);
  }
  return rows;
}

export interface KeyboardRecord {
  type: 'inline' | 'reply' | 'force_reply' | 'remove';
  rows: AnyRecord[][];
}

export function normalizeKeyboard(raw: unknown): KeyboardRecord | undefined {
  if (raw === null || raw === undefined) return undefined;
  if (Array.isArray(raw)) {
    const rows = rowsOf(raw);
    return rows.length ? { type: 'reply', rows } : undefined;
  }
  const record = asRecord(raw);
  if (!record) return undefined;
  const given = typeof record.type === 'string' ? record.type : '';
  const type = (KEYBOARD_TYPES.has(given) ? given : 'reply') as KeyboardRecord['type'];
  if (type === 'force_reply' || type === 'remove') return { type, rows: [] };
  const rows = rowsOf(record.rows);
  return rows.length ? { type, rows } : undefined;
}

// ---- objects and rich messages -------------------------------------------------------------------------------

function isObjectCandidate(value: unknown): value is AnyRecord {
  const record = asRecord(value);
  if (!record) return false;
  return (
    textOf(record.object_ref) !== undefined ||
    (typeof record.uuid === 'string' && record.uuid.trim() !== '') ||
    !!asRecord(record.snapshot) ||
    (typeof record.schema === 'string' && OBJECT_SCHEMAS.has(record.schema))
  );
}

export function richFromObjectMessage(message: unknown): AnyRecord {
  const m = rec(message);
  const snapshot = rec(m.snapshot);
  const fallback = rec(m.fallback);
  const title = textOf(snapshot.title) ?? textOf(m.object_ref) ?? MESSAGE_TEXTS.objectTitle;
  const statusLabel = snapshot.status_label ?? snapshot.status;
  const props: AnyRecord = {
    title,
    subtitle: textOf(snapshot.subtitle) ?? '',
    object_ref: m.object_ref,
    object_type: m.object_type,
    type_code: m.object_type,
  };
  if (present(statusLabel)) props.status = { label: statusLabel };
  return {
    schema: RICH_SCHEMA,
    kind: 'object_card',
    fallback: { text: textOf(fallback.text) ?? title },
    blocks: [{ id: 'object_card_fallback', type: 'card', props }],
    meta: {
      object_ref: m.object_ref,
      object_type: m.object_type,
      generated_by: 'messageAdapter.richFromObjectMessage',
    },
  };
}

function isRich(value: unknown): boolean {
  const record = asRecord(value);
  return !!record && (record.schema === RICH_SCHEMA || (Array.isArray(record.blocks) && record.blocks.length > 0));
}

// ---- parts of a message --------------------------------------------------------------------------------------

function entityKind(entity: AnyRecord): string {
  return (textOf(entity.kind) ?? textOf(entity.type) ?? textOf(rec(entity.payload).kind) ?? '').toLowerCase();
}

function entitiesOf(places: AnyRecord[]): AnyRecord[] {
  const gathered: AnyRecord[] = [];
  for (const place of places) {
    if (Array.isArray(place.entities)) {
      for (const entry of place.entities) {
        const entity = asRecord(entry);
        if (entity) gathered.push(entity);
      }
    }
  }
  for (const kind of ['contact', 'location']) {
    const found = places.map((place) => place[kind]).find(isNonEmptyRecord);
    if (found && !gathered.some((entity) => entityKind(entity) === kind)) gathered.push({ kind, payload: found });
  }
  const seen = new Set<string>();
  const out: AnyRecord[] = [];
  for (const entity of gathered) {
    const kind = entityKind(entity);
    const payload = asRecord(entity.payload);
    if (!kind || !isNonEmptyRecord(payload)) continue;
    const normalizedKey = textOf(entity.normalized_key) ?? null;
    const dedupe = `${kind}|${normalizedKey ?? JSON.stringify(payload)}`;
    if (seen.has(dedupe)) continue;
    seen.add(dedupe);
    const linked = Number(entity.linked_person_id);
    out.push({
      kind,
      payload: { ...payload },
      normalized_key: normalizedKey,
      linked_person_id: present(entity.linked_person_id) && Number.isFinite(linked) ? linked : null,
    });
  }
  return out;
}

function senderActorOf(raw: AnyRecord): AnyRecord | undefined {
  const actor = asRecord(raw.sender_actor);
  if (actor) {
    const kind = typeof actor.kind === 'string' ? actor.kind : '';
    if (!kind) return undefined;
    const out: AnyRecord = { kind };
    for (const key of ['label', 'mode', 'name', 'avatar', 'bot_service_code']) {
      if (typeof actor[key] === 'string') out[key] = actor[key];
    }
    if (present(actor.person_id) && Number.isFinite(Number(actor.person_id)) && actor.person_id !== '') {
      out.person_id = Number(actor.person_id);
    }
    const operator = asRecord(actor.operator);
    if (operator) {
      out.operator = {
        person_id: Number(operator.person_id) || 0,
        name: typeof operator.name === 'string' ? operator.name : '',
        avatar: operator.avatar,
      };
    }
    return out;
  }
  const meta = rec(raw.meta);
  const sendAs = typeof meta.send_as === 'string' ? meta.send_as.trim().toLowerCase() : '';
  const mode = typeof meta.operator_actor_mode === 'string' ? meta.operator_actor_mode.trim().toLowerCase() : '';
  if (sendAs !== 'bot' && mode !== 'reply_as_bot' && mode !== 'reply_as_group_bot') return undefined;
  const from = rec(raw.from);
  const out: AnyRecord = {
    kind: 'bot',
    label: MESSAGE_TEXTS.botLabel,
    mode: mode || 'bot',
    person_id: from.person_id,
    name: from.name,
    avatar: from.avatar,
  };
  const code = String(meta.send_as_bot_service_code ?? '')
    .trim()
    .replace(/^@+/, '')
    .toUpperCase();
  if (code) out.bot_service_code = code;
  const operatorId = Number(meta.operator_actor_person_id);
  if (operatorId > 0) out.operator = { person_id: operatorId, name: '' };
  return out;
}

function isOwnMessage(raw: AnyRecord): boolean {
  if (has(raw, 'is_own') && present(raw.is_own)) return parseFlag(raw.is_own);
  if (!present(raw.incoming) && Array.isArray(raw.sends) && raw.sends.length > 0) return true;
  const me = getMyPersonId();
  const fromId = Number(rec(raw.from).person_id);
  if (me !== null && Number.isFinite(fromId) && fromId === me) return true;
  const actor = rec(raw.sender_actor);
  const operatorId = Number(rec(actor.operator).person_id ?? rec(raw.meta).operator_actor_person_id);
  return me !== null && operatorId > 0 && operatorId === me;
}

function deliveryOf(raw: AnyRecord): AnyRecord[] {
  const sends = Array.isArray(raw.sends) ? raw.sends : [];
  const participant = firstChatParticipant();
  return sends.map((entry, index) => {
    const send = rec(entry);
    const stamps = rec(send.timestamps);
    const out: AnyRecord = {
      outbox_id: Number(`${String(raw.id ?? '')}${index}`),
      channel: send.channel,
      provider: send.provider,
      channel_account_uuid: typeof send.channel_account_uuid === 'string' ? send.channel_account_uuid : '',
    };
    if (participant) {
      out.to = {
        identityId: participant.identityId ?? participant.identity_id,
        userName: participant.userName ?? participant.user_name ?? participant.name,
        avatar: participant.avatar || defaultUserAvatarUrl(),
        person_id: participant.person_id,
      };
    }
    out.status_raw = send.status;
    out.error = typeof send.error === 'string' ? send.error : null;
    out.queued_at = stamps.created_at ?? null;
    out.sent_at = stamps.sent_at ?? null;
    out.delivered_at = stamps.delivered_at ?? null;
    out.read_at = stamps.read_at ?? null;
    out.failed_at = stamps.deleted_at ?? null;
    return out;
  });
}

function replyPreviewOf(value: unknown): AnyRecord | undefined {
  const reply = asRecord(value);
  if (!reply) return undefined;
  const from = rec(reply.from);
  const avatar = from.avatar || defaultUserAvatarUrl();
  return {
    id: reply.id,
    date: isoLike(reply.date),
    userName: typeof from.name === 'string' ? from.name : '',
    userPhoto: avatar,
    avatar,
    isDeleted: 0,
    files: Array.isArray(reply.files) ? reply.files : [],
    text: typeof reply.text === 'string' ? reply.text : '',
  };
}

function binaryFlag(value: unknown): 0 | 1 {
  const numeric = typeof value === 'number' || (typeof value === 'string' && value.trim() !== '' && !isNaN(+value));
  if (numeric) return Number(value) === 1 ? 1 : 0;
  return value ? 1 : 0;
}

function threadOf(value: unknown): AnyRecord | undefined {
  const thread = asRecord(value);
  if (!thread) return undefined;
  const number = (entry: unknown) => (present(entry) && Number.isFinite(Number(entry)) ? Number(entry) : undefined);
  const rootId = number(thread.root_id);
  const replies = number(thread.replies_count);
  const comments = number(thread.comments_count) ?? null;
  const lastReply = isoOrNull(thread.last_reply_at);
  const lastComment = isoOrNull(thread.last_comment_at);
  if (rootId === undefined && replies === undefined && comments === null && !lastReply && !lastComment) {
    return undefined;
  }
  const out: AnyRecord = {};
  if (rootId !== undefined) out.root_id = rootId;
  if (replies !== undefined) out.replies_count = replies;
  out.comments_count = comments;
  out.last_reply_at = lastReply;
  out.last_comment_at = lastComment;
  return out;
}

function channelEntry(value: unknown, extra: string[]): AnyRecord | null {
  const entry = asRecord(value);
  if (!entry || !textOf(entry.channel) || !textOf(entry.provider)) return null;
  const out: AnyRecord = { channel: entry.channel, provider: entry.provider };
  for (const key of ['channel_account_uuid', 'channel_icon', 'provider_icon', ...extra]) {
    if (has(entry, key)) out[key] = entry[key];
  }
  return out;
}

// ---- the record ----------------------------------------------------------------------------------------------

export function normalizeMessage(input: unknown): MessageRecord {
  const raw = rec(input);
  const payload = rec(raw.payload);
  const incomingPayload = rec(payload.incoming);
  const payloadMeta = rec(payload.meta);
  const meta = rec(raw.meta);
  const from = rec(raw.from);
  const richPlaces = [raw, payload, payloadMeta, meta];
  const entityPlaces = [raw, payload, incomingPayload, payloadMeta, meta];

  const timeline = normalizeTimelineMeta(
    raw.timeline,
    payload.timeline,
    payloadMeta.timeline,
    meta.timeline,
    flatTimeline(raw),
  );
  const out: AnyRecord = { id: raw.id };
  const chatMessageId = positiveNumber(raw.chat_message_id);
  if (chatMessageId !== undefined) out.chat_message_id = chatMessageId;
  const version = positiveNumber(raw.version);
  if (version !== undefined) out.version = version;
  const filesGroupId = positiveNumber(raw.files_group_id);
  if (filesGroupId !== undefined) out.files_group_id = filesGroupId;
  const clientId = firstTextOf(
    raw.client_message_id,
    raw.clientMessageId,
    meta.client_message_id,
    meta.clientMessageId,
    payloadMeta.client_message_id,
    payloadMeta.clientMessageId,
  );
  if (clientId !== undefined) out.client_message_id = clientId;
  out.text = typeof raw.text === 'string' ? raw.text : present(raw.text) ? String(raw.text) : '';
  out.parse_mode = present(raw.parse_mode) ? raw.parse_mode : 'plain';
  out.date = isoLike(timeline?.sent_at ?? raw.date);
  out.files = Array.isArray(raw.files) ? raw.files : [];
  const entities = entitiesOf(entityPlaces);
  out.entities = entities;
  for (const kind of ['contact', 'location']) {
    const found = firstIn(entityPlaces, kind, isNonEmptyRecord);
    out[kind] = found ?? entities.find((entity) => entity.kind === kind)?.payload ?? null;
  }
  out.linkPreview = false;
  out.isOwn = isOwnMessage(raw);
  out.userId = from.person_id ?? 0;
  out.userName = from.name ?? '';
  out.userPhoto = from.avatar || defaultUserAvatarUrl();
  out.avatar = out.userPhoto;
  const reply = replyPreviewOf(raw.reply_to);
  if (reply) out.replyTo = reply;
  const keyboard = normalizeKeyboard(raw.keyboard);
  if (keyboard) out.keyboard = keyboard;
  out.meta = asRecord(raw.meta) ?? {};
  out.payload = isNonEmptyRecord(raw.payload) ? raw.payload : null;

  let objectMessage: AnyRecord | null = null;
  for (const place of richPlaces) {
    if (isObjectCandidate(place.object_message)) objectMessage = place.object_message;
    else if (isObjectCandidate(place.objectMessage)) objectMessage = place.objectMessage;
    if (objectMessage) break;
  }
  const anyRichKey = richPlaces.some((place) => has(place, 'rich'));
  const rich = firstIn(richPlaces, 'rich', isRich);
  if (rich) out.rich = rich;
  else if (objectMessage) out.rich = richFromObjectMessage(objectMessage);
  else if (anyRichKey) out.rich = null;
  out.rich_meta = asRecord(firstIn(richPlaces, 'rich_meta', (value) => asRecord(value) !== null)) ?? null;
  out.object = firstIn(richPlaces, 'object', isObjectCandidate) ?? null;
  out.object_message = objectMessage;
  out.sends = [];
  out.channels = (Array.isArray(raw.channels) ? raw.channels : [])
    .map((entry) => channelEntry(entry, []))
    .filter((entry): entry is AnyRecord => !!entry);
  out.incoming = channelEntry(raw.incoming, ['user', 'status', 'timestamps']);
  const actor = senderActorOf(raw);
  if (actor) out.sender_actor = actor;
  if (raw.type === 'system' || raw.type === 'suggested') out.type = raw.type;
  if (timeline) out.timeline = timeline;
  const direction = typeof raw.direction === 'string' ? raw.direction.trim().toLowerCase() : '';
  if (direction === 'in' || direction === 'out') out.direction = direction;
  if (typeof raw.message_kind === 'string') out.message_kind = raw.message_kind;
  for (const key of ['has_text', 'has_attachments', 'can_edit', 'can_delete']) {
    if (present(raw[key])) out[key] = parseFlag(raw[key]);
  }
  const site = rec(raw.source_site);
  const host = textOf(site.host);
  if (host) {
    out.source_site = { host };
    const title = textOf(site.title);
    if (title) (out.source_site as AnyRecord).title = title;
  }
  const notice = rec(raw.service_notice);
  if (Number(notice.event_id) > 0) {
    const entry: AnyRecord = { event_id: Number(notice.event_id) };
    for (const key of ['event', 'surface', 'channel_label']) {
      const text = typeof notice[key] === 'string' ? notice[key].trim() : '';
      if (text) entry[key] = text;
    }
    out.service_notice = entry;
  }
  if (asRecord(raw.pin)) out.pin = raw.pin;
  else if (has(raw, 'pin')) out.pin = null;
  else if (has(raw, 'is_pinned') && !parseFlag(raw.is_pinned)) out.pin = null;
  if (has(raw, 'is_pinned') && present(raw.is_pinned)) out.is_pinned = parseFlag(raw.is_pinned);
  for (const key of ['is_reply', 'is_thread_root', 'is_comment']) {
    if (present(raw[key])) out[key] = binaryFlag(raw[key]);
  }
  const threadRoot = positiveNumber(raw.thread_root_id);
  if (threadRoot !== undefined) out.thread_root_id = threadRoot;
  const thread = threadOf(raw.thread);
  if (thread) out.thread = thread;
  if (out.isOwn || direction === 'out') out.delivery = deliveryOf(raw);
  if (present(raw.edited)) {
    const at = isoLike(rec(raw.edited).at);
    out.isEdited = at !== '';
    out.editedAt = at;
  }
  return out as MessageRecord;
}

export function normalizeMessages(value: unknown): MessageRecord[] {
  return Array.isArray(value) ? value.map(normalizeMessage) : [];
}

// ---- page readers --------------------------------------------------------------------------------------------

export interface PageInfo {
  mode: 'timeline_v1' | 'legacy';
  hasMore?: boolean;
  nextBeforeCursor: string | null;
}

export function pageInfoOf(answer: unknown): PageInfo {
  const root = rec(answer);
  const page = asRecord(root.page) ?? asRecord(root.pagination) ?? asRecord(rec(root.data).page) ?? {};
  const mode = textOf(page.mode ?? page.cursor_mode ?? page.cursorMode);
  if (mode !== 'timeline_v1') return { mode: 'legacy', nextBeforeCursor: null };
  const flag = page.has_more ?? page.hasMore;
  const info: PageInfo = {
    mode: 'timeline_v1',
    nextBeforeCursor: textOf(page.next_before_cursor ?? page.nextBeforeCursor) ?? null,
  };
  if (flag === true || flag === 1 || flag === '1') info.hasMore = true;
  else if (flag === false || flag === 0 || flag === '0') info.hasMore = false;
  return info;
}

const CURSOR_KEYS = ['realtime_cursor', 'realtimeCursor', 'snapshot_cursor', 'snapshotCursor'];
const KNOWN_KEYS = ['realtime_cursor_known', 'realtimeCursorKnown', 'cursor_known', 'cursorKnown'];

export function realtimeSnapshotCursorOf(answer: unknown): { cursor: number; known: boolean } {
  const root = rec(answer);
  const data = rec(root.data);
  const candidates = [root, data, rec(root.realtime), rec(data.realtime)];
  const firstOf = (keys: string[]) => {
    for (const candidate of candidates) {
      for (const key of keys) if (present(candidate[key])) return candidate[key];
    }
    return undefined;
  };
  const rawCursor = firstOf(CURSOR_KEYS);
  const flag = firstOf(KNOWN_KEYS);
  const cursor = typeof rawCursor === 'boolean' || rawCursor === '' ? NaN : Number(rawCursor);
  if (!present(rawCursor) || !Number.isFinite(cursor) || cursor < 0) return { cursor: 0, known: false };
  const known = flag === true || flag === 1 || flag === '1' || flag === 'true' || cursor > 0;
  return { cursor, known };
}
