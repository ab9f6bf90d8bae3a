// The scroll contract's records and their rules: jump requests and their status, viewport reports, search
// highlights, and how values from callers are cleaned.
import { isPositiveNumber } from '../../lib/values';
import { EVENTS } from '../../platform/texts';
export type HighlightKind = 'default' | 'pin';
export type ScrollRequestState = 'requested' | 'resolved' | 'failed';

export interface ScrollRequest {
  messageId: number;
  behavior: ScrollBehavior;
  chatMessageId: number | null;
  highlightKind: HighlightKind;
  nonce: number;
}

export interface ScrollRequestStatus {
  nonce: number;
  messageId: number;
  chatMessageId: number | null;
  highlightKind: HighlightKind;
  state: ScrollRequestState;
  updatedAt: number;
}

export interface ViewportSnapshot {
  sessionId: string;
  anchorChatMessageId: number;
  minVisibleChatMessageId: number;
  maxVisibleChatMessageId: number;
  direction: 'up' | 'down' | 'idle';
  source: 'programmatic' | 'user';
  requestNonce: number | null;
  updatedAt: number;
}

export interface MatchRange {
  start: number;
  length: number;
}

export interface SearchMatchMeta {
  matchTypes: string[];
  matchRanges: MatchRange[];
}

export interface SearchHighlight {
  query: string;
  filter: string;
  resultMessageIds: number[];
  resultMetaByMessageId: Record<number, SearchMatchMeta>;
  activeMessageId: number | null;
}

export interface ScrollOptions {
  behavior?: ScrollBehavior;
  highlightKind?: HighlightKind;
}

export interface ChatScrollValue {
  scrollRequest: ScrollRequest | null;
  scrollRequestStatus: ScrollRequestStatus | null;
  highlightedMessageId: number | null;
  highlightedMessageKind: HighlightKind;
  searchHighlight: SearchHighlight;
  scrollToMessage: (messageId: unknown, chatMessageId?: unknown, options?: ScrollOptions) => number | null;
  completeScrollRequest: (nonce: unknown, state: 'resolved' | 'failed') => void;
  reportViewportSnapshot: (snapshot: Partial<ViewportSnapshot>) => void;
  setSearchHighlight: (highlight: Partial<SearchHighlight>) => void;
  clearSearchHighlight: () => void;
}

export interface ChatScrollViewportValue {
  viewportSnapshot: ViewportSnapshot;
  reportViewportSnapshot: (snapshot: Partial<ViewportSnapshot>) => void;
}

export const SCROLL_TO_MESSAGE_EVENT = EVENTS.messageScrollTo;
export const JUMP_FAILED_TEXT = 'Не удалось перейти к сообщению';
export const JUMP_MISSING_TEXT = 'Сообщение недоступно или не найдено в этой переписке';

export const EMPTY_VIEWPORT: ViewportSnapshot = {
  sessionId: '',
  anchorChatMessageId: 0,
  minVisibleChatMessageId: 0,
  maxVisibleChatMessageId: 0,
  direction: 'idle',
  source: 'user',
  requestNonce: null,
  updatedAt: 0,
};

export const EMPTY_SEARCH_HIGHLIGHT: SearchHighlight = {
  query: '',
  filter: 'all',
  resultMessageIds: [],
  resultMetaByMessageId: {},
  activeMessageId: null,
};

const idOf = (value: unknown): number => (isPositiveNumber(value) ? Math.trunc(value) : 0);

let nonceCounter = 0;
export function nextScrollNonce(now = Date.now()): number {
  nonceCounter = (nonceCounter + 1) % 1000;
  return now * 1000 + nonceCounter;
}

export function normaliseViewport(snapshot: Partial<ViewportSnapshot>, now = Date.now()): ViewportSnapshot {
  return {
    sessionId: typeof snapshot.sessionId === 'string' ? snapshot.sessionId : '',
    anchorChatMessageId: idOf(snapshot.anchorChatMessageId),
    minVisibleChatMessageId: idOf(snapshot.minVisibleChatMessageId),
    maxVisibleChatMessageId: idOf(snapshot.maxVisibleChatMessageId),
    direction: snapshot.direction === 'up' || snapshot.direction === 'down' ? snapshot.direction : 'idle',
    source: snapshot.source === 'programmatic' ? 'programmatic' : 'user',
    requestNonce: isPositiveNumber(snapshot.requestNonce) ? snapshot.requestNonce : null,
    updatedAt: isPositiveNumber(snapshot.updatedAt) ? snapshot.updatedAt : now,
  };
}

export function sameViewport(a: ViewportSnapshot, b: ViewportSnapshot): boolean {
  return (
    a.sessionId === b.sessionId &&
    a.anchorChatMessageId === b.anchorChatMessageId &&
    a.minVisibleChatMessageId === b.minVisibleChatMessageId &&
    a.maxVisibleChatMessageId === b.maxVisibleChatMessageId &&
    a.direction === b.direction &&
    a.source === b.source &&
    a.requestNonce === b.requestNonce
  );
}

function cleanMeta(value: unknown): SearchMatchMeta | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const raw = value as { matchTypes?: unknown; matchRanges?: unknown };
  const matchTypes = Array.isArray(raw.matchTypes)
    ? raw.matchTypes.filter((t): t is string => typeof t === 'string')
    : [];
  const matchRanges = Array.isArray(raw.matchRanges)
    ? raw.matchRanges.flatMap((r: unknown) => {
        const range = r as Partial<MatchRange> | null;
        if (!range || typeof range !== 'object') return [];
        const { start, length } = range;
        if (typeof start !== 'number' || !Number.isFinite(start) || start < 0) return [];
        if (!isPositiveNumber(length)) return [];
        return [{ start, length }];
      })
    : [];
  return { matchTypes, matchRanges };
}

export function mergeSearchHighlight(current: SearchHighlight, patch: Partial<SearchHighlight>): SearchHighlight {
  const next: SearchHighlight = { ...current };
  if (typeof patch.query === 'string') next.query = patch.query;
  if (typeof patch.filter === 'string') next.filter = patch.filter;
  if (Array.isArray(patch.resultMessageIds)) next.resultMessageIds = patch.resultMessageIds.filter(isPositiveNumber);
  if (patch.resultMetaByMessageId && typeof patch.resultMetaByMessageId === 'object') {
    const meta: Record<number, SearchMatchMeta> = {};
    for (const [key, value] of Object.entries(patch.resultMetaByMessageId)) {
      const id = Number(key);
      const clean = isPositiveNumber(id) ? cleanMeta(value) : null;
      if (clean) meta[id] = clean;
    }
    next.resultMetaByMessageId = meta;
  }
  if ('activeMessageId' in patch)
    next.activeMessageId = isPositiveNumber(patch.activeMessageId) ? patch.activeMessageId : null;
  return next;
}

export type SearchMark = 'none' | 'hit' | 'active';

/** How the search marks a message for one match type ("image", "link"): results of that filter, or matched as it. */
export function searchMarkOf(
  highlight: SearchHighlight,
  messageId: number,
  chatMessageId: number,
  kind: { filter: string; matchType: string },
): SearchMark {
  const ids = highlight.resultMessageIds;
  const inResults = ids.includes(messageId) || (chatMessageId > 0 && ids.includes(chatMessageId));
  if (!inResults) return 'none';
  const meta = highlight.resultMetaByMessageId[messageId] ?? highlight.resultMetaByMessageId[chatMessageId];
  if (highlight.filter !== kind.filter && !meta?.matchTypes.includes(kind.matchType)) return 'none';
  const active = highlight.activeMessageId !== null && [messageId, chatMessageId].includes(highlight.activeMessageId);
  return active ? 'active' : 'hit';
}
