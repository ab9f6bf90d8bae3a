// Inline bot searches of the composer, one entry per search text.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { inlineBotsSearch } from '../api/chatApi';
import { getApiErrorMessage } from '../api/errors';
import { arrayAt, asRecord, type AnyRecord } from '../api/records';
import { emptyDict } from '../lib/dict';
import { scalarText } from '../lib/values';
import { cutText, evictBeyond } from './entryCache';

export const INLINE_BOTS_QUERY_MAX_CHARS = 64;
export const INLINE_BOTS_ENTRY_LIMIT = 20;
export const INLINE_BOTS_DEFAULT_LIMIT = 20;
export const INLINE_BOTS_MAX_LIMIT = 50;
export const INLINE_BOTS_FAILED_TEXT = 'Не удалось получить список ботов';

export interface InlineBotsEntry {
  query: string;
  status: 'idle' | 'loading' | 'ready' | 'failed';
  items: AnyRecord[];
  error: string;
  requestedAt: number;
  updatedAt: number;
}

export interface InlineBotsState {
  activeQuery: string;
  byQuery: Record<string, InlineBotsEntry>;
}

// Keyed by what the person typed: prototype-less, so any text is an ordinary key.
const initialState: InlineBotsState = { activeQuery: '', byQuery: emptyDict() };

export const searchTextOf = (value: unknown): string => cutText(scalarText(value), INLINE_BOTS_QUERY_MAX_CHARS);

/**
 * The page size sent: a positive number is truncated and capped at 50; 0, a negative value or a non-number asks
 * for the default 20 (the backend never sees a size it would refuse).
 */
export function searchLimitOf(value: unknown): number {
  const number = typeof value === 'number' ? Math.trunc(value) : NaN;
  if (!Number.isFinite(number) || number < 1) return INLINE_BOTS_DEFAULT_LIMIT;
  return Math.min(number, INLINE_BOTS_MAX_LIMIT);
}

/** The bots of a search answer: `data` as a list, else `data.items`, else its own `items`, else `bots`. */
export function botItemsOf(answer: unknown): AnyRecord[] {
  const root = asRecord(answer) ?? {};
  const data = root.data;
  const items = Array.isArray(data)
    ? data
    : Array.isArray(asRecord(data)?.items)
      ? arrayAt(data, 'items')
      : Array.isArray(root.items)
        ? root.items
        : arrayAt(root, 'bots');
  return items.filter((item): item is AnyRecord => asRecord(item) !== null);
}

function entryFor(state: InlineBotsState, query: string, now = Date.now()): InlineBotsEntry {
  const held = state.byQuery[query];
  if (held) {
    held.updatedAt = now;
    return held;
  }
  state.byQuery[query] = { query, status: 'idle', items: [], error: '', requestedAt: now, updatedAt: now };
  evictBeyond(state.byQuery, INLINE_BOTS_ENTRY_LIMIT, state.activeQuery);
  return state.byQuery[query];
}

export interface InlineBotsArg {
  query?: unknown;
  sessionId?: unknown;
  limit?: unknown;
}

interface BotsFailure {
  query: string;
  message: string;
}

export const requestInlineBots = createAsyncThunk<
  AnyRecord,
  InlineBotsArg,
  { state: { inlineBots: InlineBotsState }; rejectValue: BotsFailure }
>(
  'inlineBots/requestInlineBots',
  async (arg, { signal, rejectWithValue }) => {
    const query = searchTextOf(arg.query);
    const sessionId = scalarText(arg.sessionId);
    const body: AnyRecord = {
      q: query,
      ...(sessionId ? { session_id: sessionId } : {}),
      limit: searchLimitOf(arg.limit),
    };
    try {
      const raw = await inlineBotsSearch(body, { signal, suppressErrorAlert: true });
      return { ...arg, query, items: botItemsOf(raw), raw };
    } catch (error) {
      const record = asRecord(error);
      if (signal.aborted || record?.name === 'CanceledError' || record?.code === 'ERR_CANCELED')
        return rejectWithValue({ query, message: 'aborted' });
      return rejectWithValue({ query, message: getApiErrorMessage(error, 'inline bots search failed') });
    }
  },
  // A search the user has already typed past is not started.
  { condition: (arg, { getState }) => searchTextOf(arg.query) === getState().inlineBots.activeQuery },
);

const isActiveSearch = (state: InlineBotsState, arg: InlineBotsArg) =>
  state.activeQuery !== '' && searchTextOf(arg.query) === state.activeQuery;

const inlineBotsSlice = createSlice({
  name: 'inlineBots',
  initialState,
  reducers: {
    inlineBotsSearchStarted(state, action: PayloadAction<{ query?: unknown }>) {
      const query = searchTextOf(action.payload?.query);
      state.activeQuery = query;
      if (!query) return;
      const now = Date.now();
      const entry = entryFor(state, query, now);
      entry.status = 'loading';
      entry.error = '';
      entry.requestedAt = now;
    },
    inlineBotsSearchStopped(state) {
      state.activeQuery = '';
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(requestInlineBots.pending, (state, action) => {
        if (!isActiveSearch(state, action.meta.arg)) return;
        const entry = entryFor(state, state.activeQuery);
        entry.status = 'loading';
        entry.error = '';
      })
      .addCase(requestInlineBots.fulfilled, (state, action) => {
        if (!isActiveSearch(state, action.meta.arg)) return;
        const entry = entryFor(state, state.activeQuery);
        entry.items = botItemsOf({ items: action.payload.items });
        entry.status = 'ready';
        entry.error = '';
      })
      .addCase(requestInlineBots.rejected, (state, action) => {
        if (action.meta.condition || !isActiveSearch(state, action.meta.arg)) return;
        const entry = entryFor(state, state.activeQuery);
        entry.status = 'failed';
        entry.error = action.payload?.message || action.error.message || INLINE_BOTS_FAILED_TEXT;
      });
  },
});

export const { inlineBotsSearchStarted, inlineBotsSearchStopped } = inlineBotsSlice.actions;
export default inlineBotsSlice;
