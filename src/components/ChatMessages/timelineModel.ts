// The timeline's pure parts: message keys, the render window over the loaded list, dates, and cutting the
// rendered window into dated sections, sender groups and the rows between messages.
import { clientKeyOf, rawChatMessageIdOf, saysOwnAsFlag } from '../../api/decoders/message';
import { unreadMarksOf } from '../../api/decoders/messagePage';
import { asRecord, type AnyRecord } from '../../api/records';
import { positiveNumber } from '../../lib/values';

export type TimelineMessage = AnyRecord & { id: unknown };

/** Messages rendered at first and added per step when the reader scrolls past an edge of the window. */
export const WINDOW_STEP = 60;
/** The most messages the window holds; growing one edge past it drops messages at the other. */
export const WINDOW_MAX = 180;
/** Sender groups break when two messages are further apart than this. */
export const GROUP_GAP_MS = 300_000;

// ---- keys and ids ---------------------------------------------------------------------------------------------

/** Stable list key: the client message id survives the swap of a send placeholder for the stored message. */
export function messageKey(message: AnyRecord): string {
  const clientId = clientKeyOf(message);
  return clientId ? `client:${clientId}` : `message:${String(message.id)}`;
}

export function chatMessageIdOf(message: AnyRecord | null | undefined): number {
  return message ? (positiveNumber(rawChatMessageIdOf(message)) ?? 0) : 0;
}

/** The `data-message-id` of a rendered message: its first positive id field, else its `id`. */
export function domMessageId(message: AnyRecord): string {
  for (const key of ['id', 'message_id', 'messageId', 'chat_message_id', 'chatMessageId']) {
    const id = positiveNumber(message[key]);
    if (id !== undefined) return String(id);
  }
  return String(message.id ?? '');
}

export function isOwnMessage(message: AnyRecord): boolean {
  return saysOwnAsFlag(message);
}

// ---- the render window ----------------------------------------------------------------------------------------

/** Start key: '' shows the tail, '*' everything from the first message, else the key of the first shown message. */
export interface WindowKeys {
  start: string;
  /** '' ends at the last loaded message, else the key of the last shown message. */
  end: string;
  /** Messages shown above the start key (set before a page above it has been rendered). */
  grow?: number;
  /** With start '': at most this many messages of the tail (a view's first render: what fills the viewport). */
  cap?: number;
}

export const TAIL_WINDOW: WindowKeys = { start: '', end: '' };

/** The shortest row a first render counts on: fewer rows than the viewport holds would leave a gap at the top. */
export const FIRST_ROW_PX = 32;

/**
 * A view's first window: the tail, capped to the rows a viewport of `height` px can show (plus a few), so the
 * first page paints without rendering what sits above the viewport; the full tail window follows after a frame.
 */
export function firstTailWindow(height: number): WindowKeys {
  if (!(height > 0)) return TAIL_WINDOW;
  const cap = Math.ceil(height / FIRST_ROW_PX) + 4;
  return cap < WINDOW_STEP ? { start: '', end: '', cap } : TAIL_WINDOW;
}

/** Whether two windows are the same. */
export function sameWindow(a: WindowKeys, b: WindowKeys): boolean {
  return a.start === b.start && a.end === b.end && a.grow === b.grow && a.cap === b.cap;
}

export interface WindowRange {
  start: number;
  end: number;
}

function indexOfKey(keys: readonly string[], key: string): number {
  for (let index = keys.length - 1; index >= 0; index -= 1) if (keys[index] === key) return index;
  return -1;
}

export function windowRange(keys: readonly string[], window: WindowKeys): WindowRange {
  const count = keys.length;
  let end = count;
  if (window.end) {
    const at = indexOfKey(keys, window.end);
    if (at >= 0) end = at + 1;
  }
  let start: number;
  if (window.start === '*') {
    // Everything from the first message, up to the cap.
    return { start: 0, end: Math.min(end, WINDOW_MAX) };
  }
  if (window.start) {
    const at = indexOfKey(keys, window.start);
    start = at >= 0 ? Math.max(0, at - (window.grow ?? 0)) : Math.max(0, end - WINDOW_STEP);
    if (window.grow) end = Math.min(end, start + WINDOW_MAX);
  } else start = Math.max(0, end - Math.min(WINDOW_STEP, window.cap ?? WINDOW_STEP));
  if (count <= WINDOW_STEP && !window.end && !(window.cap && !window.start)) start = 0;
  if (start > end) start = Math.max(0, end - WINDOW_STEP);
  return { start, end };
}

// The start is the key of a message even at index 0: a page loaded above it must not slide into view before
// the reader reaches it.
function keysFor(keys: readonly string[], start: number, end: number): WindowKeys {
  return {
    start: keys[Math.max(0, start)] ?? '',
    end: end >= keys.length ? '' : keys[end - 1],
  };
}

/**
 * Grows the window upwards: to `target` (clamped to the current start), by one step without a target, to the
 * first message for target 0. Answers the new keys, or null when nothing can grow. The bottom is cut so that the
 * window never holds more than `WINDOW_MAX` messages.
 */
export function growWindowUp(keys: readonly string[], window: WindowKeys, target?: number): WindowKeys | null {
  const { start, end } = windowRange(keys, window);
  if (target === 0 && window.start === '*' && start === 0) return null;
  if (start === 0) return null;
  const next = target === undefined ? Math.max(0, start - WINDOW_STEP) : Math.max(0, Math.min(target, start));
  if (next >= start) return null;
  return keysFor(keys, next, Math.min(end, next + WINDOW_MAX));
}

/** Grows the window downwards by one step when it ends above the last loaded message; cuts the top past the cap. */
export function growWindowDown(keys: readonly string[], window: WindowKeys): WindowKeys | null {
  const { start, end } = windowRange(keys, window);
  if (end >= keys.length) return null;
  const next = Math.min(keys.length, end + WINDOW_STEP);
  return keysFor(keys, Math.max(start, next - WINDOW_MAX), next);
}

/**
 * One step above the message that was first (after an older page arrived above it). Needs only that message's
 * key, so it can be set before the new page has been rendered.
 */
export function growAbove(window: WindowKeys, firstKey: string): WindowKeys {
  return firstKey ? { start: firstKey, end: window.end, grow: WINDOW_STEP } : { start: '*', end: window.end };
}

/**
 * Makes the message at `index` visible with ten messages above it. Null when it is already inside the window
 * (or not loaded).
 */
export function revealIndex(keys: readonly string[], window: WindowKeys, index: number): WindowKeys | null {
  if (index < 0 || index >= keys.length) return null;
  const { start, end } = windowRange(keys, window);
  if (index >= start && index < end) return null;
  const nextStart = Math.max(0, index - 10);
  return keysFor(keys, nextStart, Math.min(keys.length, nextStart + WINDOW_MAX));
}

// ---- dates ----------------------------------------------------------------------------------------------------

const NAIVE_DATE_TIME = /^\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?$/;

/** Milliseconds of a message date; a date-time without a zone is UTC. NaN when it does not parse. */
export function parseMessageTime(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : NaN;
  if (typeof value !== 'string' || !value.trim()) return NaN;
  const text = value.trim();
  if (NAIVE_DATE_TIME.test(text)) return Date.parse(`${text.replace(' ', 'T')}Z`);
  return Date.parse(text);
}

// The locale's long date ("05 января 2026 г.") spelled out here: building the Russian date formatter costs a
// chat's first page 10-25 ms of locale data.
const MONTHS_GENITIVE = [
  'января',
  'февраля',
  'марта',
  'апреля',
  'мая',
  'июня',
  'июля',
  'августа',
  'сентября',
  'октября',
  'ноября',
  'декабря',
];

let shortTime: Intl.DateTimeFormat | null = null;
const labelCache = new Map<number, string>();

/** Long Russian date label ("05 января 2026 г."); '' when the date does not parse. */
export function dateLabel(value: unknown): string {
  const time = parseMessageTime(value);
  if (!Number.isFinite(time)) return '';
  const day = new Date(time);
  const dayKey = day.getFullYear() * 10_000 + day.getMonth() * 100 + day.getDate();
  const cached = labelCache.get(dayKey);
  if (cached) return cached;
  const label = `${String(day.getDate()).padStart(2, '0')} ${MONTHS_GENITIVE[day.getMonth()]} ${day.getFullYear()} г.`;
  if (labelCache.size > 2000) labelCache.clear();
  labelCache.set(dayKey, label);
  return label;
}

/** Hours and minutes in local time, two digits each; '' when the date does not parse. */
export function timeLabel(value: unknown): string {
  const time = parseMessageTime(value);
  if (!Number.isFinite(time)) return '';
  const date = new Date(time);
  return `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
}

/** The locale's date and time (edit marks). */
export function dateTimeLabel(value: unknown): string {
  const time = parseMessageTime(value);
  if (!Number.isFinite(time)) return '';
  shortTime ??= new Intl.DateTimeFormat('ru-RU', { dateStyle: 'short', timeStyle: 'short' });
  return shortTime.format(new Date(time));
}

// ---- rows -----------------------------------------------------------------------------------------------------

export interface TimelineNotice {
  id: unknown;
  kind?: unknown;
  text?: unknown;
  created_at?: unknown;
}

export interface TimelineEvent {
  id: unknown;
  title?: unknown;
  summary?: unknown;
  tone?: unknown;
  icon?: unknown;
  actor?: unknown;
  occurred_at?: unknown;
  sort_key?: unknown;
}

export type TimelineRow =
  | { kind: 'notice'; key: string; notice: TimelineNotice }
  | { kind: 'event'; key: string; event: TimelineEvent }
  | { kind: 'unread'; key: string }
  | { kind: 'site'; key: string; host: string }
  | { kind: 'service'; key: string; message: TimelineMessage; event: TimelineEvent | null }
  | { kind: 'message'; key: string; message: TimelineMessage; groupStart: boolean; groupEnd: boolean };

export interface TimelineSection {
  key: string;
  /** The date label, or '' for messages before the first dated one. */
  label: string;
  rows: TimelineRow[];
}

export interface TimelineLayout {
  sections: TimelineSection[];
  /** Assistant suggestions, shown in the live tail. */
  suggestions: TimelineMessage[];
  /** Notices and events dated after the last rendered message. */
  restNotices: TimelineNotice[];
  restEvents: TimelineEvent[];
}

export interface LayoutInput {
  messages: readonly TimelineMessage[];
  notices?: readonly TimelineNotice[];
  events?: readonly TimelineEvent[];
  firstUnreadChatMessageId?: number;
}

function senderOf(message: AnyRecord): string {
  const id = message.userId;
  if (id !== undefined && id !== null && id !== '' && id !== 0) return String(id);
  return String(message.userName ?? '');
}

/** Whether `b` continues the sender group of `a` (neighbours in the list). */
export function continuesGroup(a: AnyRecord, b: AnyRecord): boolean {
  if (isOwnMessage(a) !== isOwnMessage(b)) return false;
  if (senderOf(a) !== senderOf(b)) return false;
  const left = parseMessageTime(a.date);
  const right = parseMessageTime(b.date);
  if (!Number.isFinite(left) || !Number.isFinite(right)) return true;
  return Math.abs(right - left) <= GROUP_GAP_MS;
}

function serviceEventId(message: AnyRecord): number {
  return positiveNumber(asRecord(message.service_notice)?.event_id) ?? 0;
}

function siteHost(message: AnyRecord): string {
  const host = asRecord(message.source_site)?.host;
  return typeof host === 'string' ? host.trim() : '';
}

/**
 * Cuts the rendered window into rows: date sections, sender group flags, notices and events placed before the
 * first message dated after them, the unread separator, the site separators and service-notice rows.
 */
export function layoutTimeline(input: LayoutInput): TimelineLayout {
  const notices = input.notices ?? [];
  const serviceIds = new Set<number>();
  for (const message of input.messages) {
    const id = serviceEventId(message);
    if (id) serviceIds.add(id);
  }
  const eventsById = new Map<number, TimelineEvent>();
  const events: TimelineEvent[] = [];
  for (const event of input.events ?? []) {
    const id = positiveNumber(event.id) ?? 0;
    if (id) eventsById.set(id, event);
    if (!(id && serviceIds.has(id))) events.push(event);
  }
  const firstUnread = input.firstUnreadChatMessageId ?? 0;

  // Messages in flow (suggestions go to the live tail) with their date labels.
  const suggestions: TimelineMessage[] = [];
  // `dated`: a date entry opens before this message.
  const flow: { message: TimelineMessage; label: string; dated: boolean }[] = [];
  let lastLabel: string | null = null;
  for (const message of input.messages) {
    if (message.type === 'suggested') {
      suggestions.push(message);
      continue;
    }
    const label = dateLabel(message.date);
    const dated = label !== '' && label !== lastLabel;
    if (dated) lastLabel = label;
    flow.push({ message, label, dated });
  }

  const sections: TimelineSection[] = [];
  const labelCounts = new Map<string, number>();
  let section: TimelineSection | null = null;
  let noticeAt = 0;
  let eventAt = 0;
  let unreadPlaced = false;
  let previousHost = '';

  const openSection = (label: string) => {
    let key = label ? `date-${label}` : 'messages-before-first-date';
    if (label) {
      const seen = labelCounts.get(label);
      if (seen !== undefined) {
        labelCounts.set(label, seen + 1);
        key = `${key}#${seen + 1}`;
      } else labelCounts.set(label, 0);
    }
    section = { key, label, rows: [] };
    sections.push(section);
  };

  for (let index = 0; index < flow.length; index += 1) {
    const { message, label, dated } = flow[index];
    if (dated || !section) openSection(dated ? label : '');
    const rows = (section as unknown as TimelineSection).rows;
    const messageTime = parseMessageTime(message.date);
    const due = (value: unknown) => {
      const time = parseMessageTime(value);
      return !Number.isFinite(time) || !Number.isFinite(messageTime) || time <= messageTime;
    };
    while (noticeAt < notices.length && due(notices[noticeAt].created_at)) {
      const notice = notices[noticeAt++];
      rows.push({ kind: 'notice', key: `notice-${String(notice.id)}`, notice });
    }
    while (eventAt < events.length && due(events[eventAt].occurred_at)) {
      const event = events[eventAt++];
      rows.push({ kind: 'event', key: `event-${String(event.id)}`, event });
    }
    const chatId = positiveNumber(message.chat_message_id) ?? 0;
    if (!unreadPlaced && firstUnread > 0 && chatId >= firstUnread) {
      unreadPlaced = true;
      rows.push({ kind: 'unread', key: 'unread-separator' });
    }
    const host = siteHost(message);
    if (host && previousHost && host !== previousHost)
      rows.push({ kind: 'site', key: `site-${messageKey(message)}`, host });
    previousHost = host;

    const key = messageKey(message);
    const eventId = serviceEventId(message);
    if (eventId) {
      rows.push({ kind: 'service', key, message, event: eventsById.get(eventId) ?? null });
      continue;
    }
    const previous = index > 0 ? flow[index - 1] : null;
    const next = index + 1 < flow.length ? flow[index + 1] : null;
    // A date separator between two messages breaks their group; service rows never join one.
    const joinsPrevious =
      previous !== null && !dated && !serviceEventId(previous.message) && continuesGroup(previous.message, message);
    const joinsNext =
      next !== null && !next.dated && !serviceEventId(next.message) && continuesGroup(message, next.message);
    rows.push({ kind: 'message', key, message, groupStart: !joinsPrevious, groupEnd: !joinsNext });
  }

  return { sections, suggestions, restNotices: notices.slice(noticeAt), restEvents: events.slice(eventAt) };
}

// ---- unread ---------------------------------------------------------------------------------------------------

export interface FirstUnreadAnchor {
  sessionId: string;
  anchorChatMessageId: number;
  lastUnreadChatMessageId: number | null;
  initialUnreadCount: number;
  consumedAll: boolean;
}

/** The anchor of an unfiltered view's read state, or null when nothing is unread. */
export function firstUnreadAnchorOf(sessionId: string, readState: unknown): FirstUnreadAnchor | null {
  const state = asRecord(readState);
  if (!state) return null;
  const { first, count, last } = unreadMarksOf(state);
  if (!first || !count) return null;
  return {
    sessionId,
    anchorChatMessageId: first,
    lastUnreadChatMessageId: last,
    initialUnreadCount: count,
    consumedAll: false,
  };
}

/** Messages counted below the reader: the unread rest of the anchor plus new ones that arrived outside its range. */
export function unreadBelowCount(
  anchor: FirstUnreadAnchor | null,
  consumed: ReadonlySet<number>,
  below: ReadonlySet<number>,
  filtered: boolean,
): number {
  if (filtered || !anchor) return below.size;
  const inRange = (id: number) =>
    id >= anchor.anchorChatMessageId &&
    (anchor.lastUnreadChatMessageId === null || id <= anchor.lastUnreadChatMessageId);
  let consumedInRange = 0;
  for (const id of consumed) if (inRange(id)) consumedInRange += 1;
  const base = anchor.consumedAll ? 0 : Math.max(0, anchor.initialUnreadCount - consumedInRange);
  let outside = 0;
  for (const id of below) if (!inRange(id)) outside += 1;
  return Math.max(0, base + outside);
}

/** "99+" above 99. */
export function badgeText(count: number): string {
  return count > 99 ? '99+' : String(count);
}
