// The pins bar as data: pin identity and order, the chat's pins state and how an answer merges into it, which pin
// is nearest to the reading position, the rail's dots and the pin's date. Nothing here renders or fetches.
import {
  payloadPinOf,
  pinnedMessageOf,
  pinsPayloadStateOf,
  type PinAction,
  type PinnedMessage,
} from '../../api/decoders/pinnedMessages';
import type { AnyRecord } from '../../api/records';

export type PinsStatus = 'idle' | 'loading' | 'success' | 'failed';

export interface PinsState {
  sessionId: string;
  current: PinnedMessage | null;
  count: number;
  currentIndex: number;
  items: PinnedMessage[];
  status: PinsStatus;
  error: string;
  updatedAt: number;
}

export function emptyPinsState(sessionId: string, status: PinsStatus = 'idle', error = ''): PinsState {
  return { sessionId, current: null, count: 0, currentIndex: 0, items: [], status, error, updatedAt: Date.now() };
}

// ---- identity and order --------------------------------------------------------------------------------------

export function pinKey(pin: PinnedMessage): string {
  return pin.pinId > 0 ? `pin:${pin.pinId}` : `message:${pin.messageId}`;
}

export function samePin(a: PinnedMessage, b: PinnedMessage): boolean {
  if (a.pinId > 0 && b.pinId > 0) return a.pinId === b.pinId;
  return a.messageId === b.messageId;
}

const orderTime = (pin: PinnedMessage) => (Number.isFinite(pin.messageTimeMs) ? pin.messageTimeMs : -Infinity);

/** Newest first: by message time, then chat message id, message id and pin id, each descending. */
function newestFirst(a: PinnedMessage, b: PinnedMessage): number {
  const byTime = orderTime(b) - orderTime(a);
  if (byTime !== 0 && !Number.isNaN(byTime)) return byTime;
  return (b.chatMessageId ?? 0) - (a.chatMessageId ?? 0) || b.messageId - a.messageId || b.pinId - a.pinId;
}

/** The pins unique by identity (the first of two same pins stays), newest first. */
export function uniqueSorted(pins: readonly PinnedMessage[]): PinnedMessage[] {
  const kept: PinnedMessage[] = [];
  for (const pin of pins) if (!kept.some((other) => samePin(other, pin))) kept.push(pin);
  return kept.sort(newestFirst);
}

// ---- the state from answers ----------------------------------------------------------------------------------

/** The state a pins-list answer gives (status "success"). */
export function pinsStateFromPayload(payload: AnyRecord, chatSession: string): PinsState {
  const given = pinsPayloadStateOf(payload, chatSession);
  const items = uniqueSorted(given.items).slice(0, given.count);
  return {
    sessionId: chatSession,
    current: items[0] ?? given.current,
    count: given.count === 0 ? 0 : Math.max(given.count, items.length),
    currentIndex: given.currentIndex,
    items: given.count === 0 ? [] : items,
    status: 'success',
    error: '',
    updatedAt: Date.now(),
  };
}

/** Merges a pin, unpin or clear answer into the state; `concerned` is the pin the action was about. */
export function mergePinsAnswer(
  state: PinsState,
  payload: AnyRecord,
  action: PinAction,
  concerned: PinnedMessage | null,
  chatSession: string,
): PinsState {
  const given = pinsPayloadStateOf(payload, chatSession);
  const listed = Array.isArray(payload.items) ? given.items : [];
  let items: PinnedMessage[];
  if (listed.length > 0 || given.givenCount === 0 || action === 'clear') {
    items = listed;
  } else if (action === 'pin') {
    const pinned = payloadPinOf(payload, chatSession) ?? concerned;
    items = pinned ? [pinned, ...state.items.filter((pin) => !samePin(pin, pinned))] : state.items;
  } else if (action === 'unpin') {
    const unpinned = pinnedMessageOf(payload.pin, chatSession) ?? concerned;
    items = unpinned ? state.items.filter((pin) => !samePin(pin, unpinned)) : state.items;
    const current = pinnedMessageOf(payload.current, chatSession);
    if (current) items = [current, ...items.filter((pin) => !samePin(pin, current))];
  } else {
    items = state.items;
  }
  let count = given.givenCount ?? items.length;
  if (count === 0 || action === 'clear') {
    items = [];
    count = 0;
  }
  items = uniqueSorted(items);
  if (items.length > count) items = items.slice(0, count);
  return {
    ...state,
    items,
    count,
    current: items[0] ?? (count > 0 ? given.current : null),
    status: 'success',
    error: '',
    updatedAt: Date.now(),
  };
}

// ---- the shown pin -------------------------------------------------------------------------------------------

export function pinPosition(pin: PinnedMessage): number {
  return pin.chatMessageId ?? pin.messageId;
}

/** The pin nearest to an anchor chat message id among pins listed newest first; null without pins. */
export function nearestPin(pins: readonly PinnedMessage[], anchor: number): PinnedMessage | null {
  const placed = pins.filter((pin) => pinPosition(pin) > 0);
  if (!placed.length) return null;
  const oldest = placed[placed.length - 1];
  if (anchor <= pinPosition(oldest)) return oldest;
  if (anchor > pinPosition(placed[0])) return placed[0];
  return placed.find((pin) => pinPosition(pin) <= anchor) ?? oldest;
}

export function findPin(pins: readonly PinnedMessage[], key: string | null): PinnedMessage | null {
  if (!key) return null;
  return pins.find((pin) => pinKey(pin) === key) ?? null;
}

/** The pin after the given one (wrapping to the first). */
export function followingPin(pins: readonly PinnedMessage[], pin: PinnedMessage): PinnedMessage | null {
  if (!pins.length) return null;
  const index = pins.findIndex((other) => samePin(other, pin));
  return pins[(index + 1) % pins.length] ?? null;
}

/** The pin to show after a merge: near the reader for a new pin; the same one after an unpin while listed. */
export function shownAfterMerge(
  pins: readonly PinnedMessage[],
  action: PinAction,
  shownKey: string | null,
  anchor: number,
  concerned: PinnedMessage | null,
  current: PinnedMessage | null,
): PinnedMessage | null {
  if (!pins.length) return null;
  const listed = (pin: PinnedMessage | null) => (pin ? (pins.find((other) => samePin(other, pin)) ?? null) : null);
  const near = anchor > 0 ? nearestPin(pins, anchor) : null;
  if (action === 'pin') return near ?? listed(concerned) ?? listed(current) ?? pins[0];
  return findPin(pins, shownKey) ?? near ?? listed(current) ?? pins[0];
}

export interface VisibleRange {
  anchor: number;
  min: number;
  max: number;
}

/** Following the reading: the pin to show when the shown one is above or below what the reader sees, else null. */
export function followReading(
  pins: readonly PinnedMessage[],
  shown: PinnedMessage | null,
  range: VisibleRange,
): PinnedMessage | null {
  if (!shown || range.anchor <= 0 || range.min <= 0 || range.max <= 0) return null;
  const position = pinPosition(shown);
  if (position <= 0 || (position >= range.min && position <= range.max)) return null;
  const near = nearestPin(pins, range.anchor);
  return near && !samePin(near, shown) ? near : null;
}

// ---- the rail ------------------------------------------------------------------------------------------------

export const DOT_STEP_PX = 11;
const WINDOW = 5;

export type Rail =
  | { kind: 'line' }
  | { kind: 'dots'; count: number; active: number }
  | { kind: 'window'; count: number; trackOffset: number; markerTop: number };

/**
 * The rail for n pins with the one at `shownIndex` (newest first) shown: a line for one, a dot each (oldest at the
 * top) for up to five, else a sliding window of five over three copies of the dots.
 */
export function railOf(count: number, shownIndex: number): Rail {
  if (count <= 1) return { kind: 'line' };
  const fromTop = count - 1 - Math.min(Math.max(shownIndex, 0), count - 1);
  if (count <= WINDOW) return { kind: 'dots', count, active: fromTop };
  const start = Math.min(Math.max(fromTop - 2, 0), count - WINDOW);
  const inWindow = fromTop - start;
  return {
    kind: 'window',
    count,
    trackOffset: inWindow * DOT_STEP_PX - (count + fromTop) * DOT_STEP_PX,
    markerTop: inWindow * DOT_STEP_PX + 3.5,
  };
}

// ---- the date ------------------------------------------------------------------------------------------------

const two = (value: number) => String(value).padStart(2, '0');

const DAY_MONTH = new Intl.DateTimeFormat('ru-RU', { day: '2-digit', month: 'short' });

/** "05 янв. 09:30" in local time; the year only when it is not the current one; '' for an unknown time. */
export function pinDateText(pin: PinnedMessage, now: Date = new Date()): string {
  if (!Number.isFinite(pin.messageTimeMs)) return '';
  const date = new Date(pin.messageTimeMs);
  const year = date.getFullYear() === now.getFullYear() ? '' : ` ${date.getFullYear()}`;
  return `${DAY_MONTH.format(date)}${year} ${two(date.getHours())}:${two(date.getMinutes())}`;
}
