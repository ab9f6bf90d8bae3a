// The timeline meta of a message record (its sort key, cursor and times, in any of the places the backend puts
// them) and the timeline order of two messages.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { firstText, isPresent, nonBlankText, positiveNumeric } from '../../lib/values';

export interface TimelineMeta {
  version: 1;
  sent_at: string | null;
  ingested_at: string | null;
  scope_hash: string | null;
  provider_order: string | null;
  sort_key: string;
  cursor: string;
}

/** A date text made ISO-like: kept when it holds "T", else its first blank becomes "T". */
export function isoLike(value: unknown): string {
  const text = nonBlankText(value);
  if (!text) return '';
  return text.includes('T') ? text : text.replace(' ', 'T');
}

/** `isoLike`, and a Date as its ISO text ('' when invalid). */
export function isoText(value: unknown): string {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString();
  return isoLike(value);
}

export function isoOrNull(value: unknown): string | null {
  return isoLike(value) || null;
}

// ---- timeline meta -------------------------------------------------------------------------------------------

function timelineOf(candidate: AnyRecord): TimelineMeta | undefined {
  const sentAt = firstText(candidate.sent_at, candidate.sentAt);
  const ingestedAt = firstText(candidate.ingested_at, candidate.ingestedAt);
  const scopeHash = firstText(candidate.scope_hash, candidate.scopeHash);
  const providerOrder = firstText(candidate.provider_order, candidate.providerOrder);
  const sortKey = firstText(candidate.sort_key, candidate.sortKey);
  const cursor = firstText(candidate.cursor, candidate.timeline_cursor, candidate.timelineCursor);
  const hasData = [sentAt, ingestedAt, scopeHash, providerOrder, sortKey, cursor].some((v) => v !== undefined);
  const rawVersion = [candidate.version, candidate.timeline_version, candidate.timelineVersion].find(isPresent);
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

/** The timeline fields a message record carries flat, under their several names. */
export function flatTimeline(raw: AnyRecord): AnyRecord {
  const stamps = objectOrEmpty(raw.timestamps);
  const pick = (...values: unknown[]) => values.find((value) => nonBlankText(value) !== undefined);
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
  const timeline = objectOrEmpty(message.timeline);
  for (const value of [timeline.sent_at, message.date, timeline.ingested_at]) {
    const text = nonBlankText(value);
    if (!text) continue;
    const time = Date.parse(text);
    if (Number.isFinite(time)) return time;
    return undefined;
  }
  return undefined;
}

export function compareTimelineMessages(aInput: unknown, bInput: unknown): number {
  const a = objectOrEmpty(aInput);
  const b = objectOrEmpty(bInput);
  const ta = objectOrEmpty(a.timeline);
  const tb = objectOrEmpty(b.timeline);
  const keyA = nonBlankText(ta.sort_key);
  const keyB = nonBlankText(tb.sort_key);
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
  const chatA = positiveNumeric(a.chat_message_id);
  const chatB = positiveNumeric(b.chat_message_id);
  if (chatA !== undefined && chatB !== undefined && chatA !== chatB) return chatA - chatB;
  const diff = Number(a.id) - Number(b.id);
  return Number.isFinite(diff) ? diff : 0;
}
