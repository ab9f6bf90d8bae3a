// Inline bot queries of the composer and their results. A query is acknowledged by `inlineQuery`; its results
// arrive later as a `chat_inline_results` frame, page after page.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { inlineQuery } from '../api/chatApi';
import { getApiErrorMessage } from '../api/errors';
import { asRecord, type AnyRecord } from '../api/records';
import { emptyDict } from '../lib/dict';
import { scalarText } from '../lib/values';
import { cutText, evictBeyond } from './entryCache';
import { wsEventReceived } from './wsActions';

export const INLINE_QUERY_MAX_CHARS = 256;
export const INLINE_QUERY_ENTRY_LIMIT = 24;
export const INLINE_QUERY_FAILED_TEXT = 'Не удалось выполнить inline-запрос';

export type InlineQueryStatus = 'idle' | 'loading' | 'ready' | 'failed';

export interface InlineQuery {
  sessionId: string;
  inlineQueryId: string;
  query: string;
  triggerMode: string;
  botCode?: string;
}

export interface InlineQueryEntry extends InlineQuery {
  status: InlineQueryStatus;
  results: AnyRecord[];
  error: string;
  nextOffset: string;
  lastRequestedOffset: string;
  busyResultId: string;
  requestedAt: number;
  updatedAt: number;
}

export interface InlineModeState {
  active: InlineQuery | null;
  byQueryId: Record<string, InlineQueryEntry>;
}

// Keyed by query ids that frames name too: prototype-less.
const initialState: InlineModeState = { active: null, byQueryId: emptyDict() };

export interface InlineQueryArg {
  sessionId?: unknown;
  inlineQueryId?: unknown;
  query?: unknown;
  offset?: unknown;
  botCode?: unknown;
  triggerMode?: unknown;
}

function queryOf(payload: InlineQueryArg): InlineQuery {
  const botCode = scalarText(payload.botCode);
  return {
    sessionId: scalarText(payload.sessionId),
    inlineQueryId: scalarText(payload.inlineQueryId),
    query: cutText(scalarText(payload.query), INLINE_QUERY_MAX_CHARS),
    triggerMode: scalarText(payload.triggerMode) || 'mention',
    ...(botCode ? { botCode } : {}),
  };
}

/** The entry of the active query: refreshed from it when held, else created idle; creation bounds the map. */
function activeEntry(state: InlineModeState, now = Date.now()): InlineQueryEntry | null {
  const active = state.active;
  if (!active) return null;
  const held = state.byQueryId[active.inlineQueryId];
  if (held) {
    held.sessionId = active.sessionId;
    held.query = active.query;
    held.triggerMode = active.triggerMode;
    if (active.botCode) held.botCode = active.botCode;
    else delete held.botCode;
    held.updatedAt = now;
    return held;
  }
  state.byQueryId[active.inlineQueryId] = {
    ...active,
    status: 'idle',
    results: [],
    error: '',
    nextOffset: '',
    lastRequestedOffset: '',
    busyResultId: '',
    requestedAt: now,
    updatedAt: now,
  };
  evictBeyond(state.byQueryId, INLINE_QUERY_ENTRY_LIMIT, active.inlineQueryId);
  return state.byQueryId[active.inlineQueryId];
}

function isActiveRequest(state: InlineModeState, arg: InlineQueryArg): boolean {
  const active = state.active;
  return Boolean(
    active && active.inlineQueryId === scalarText(arg.inlineQueryId) && active.sessionId === scalarText(arg.sessionId),
  );
}

interface InlineFailure {
  inlineQueryId: string;
  message: string;
}

function isAbort(error: unknown, signal: AbortSignal): boolean {
  const record = asRecord(error);
  return signal.aborted || record?.name === 'CanceledError' || record?.code === 'ERR_CANCELED';
}

export const requestInlineResults = createAsyncThunk<
  AnyRecord,
  InlineQueryArg,
  { state: { inlineMode: InlineModeState }; rejectValue: InlineFailure }
>(
  'inlineMode/requestInlineResults',
  async (arg, { signal, rejectWithValue }) => {
    const { sessionId, inlineQueryId, query, triggerMode, botCode } = queryOf(arg);
    if (!sessionId) return rejectWithValue({ inlineQueryId, message: 'sessionId is empty' });
    if (!inlineQueryId) return rejectWithValue({ inlineQueryId, message: 'inlineQueryId is empty' });
    const body: AnyRecord = {
      session_id: sessionId,
      inline_query_id: inlineQueryId,
      query,
      offset: scalarText(arg.offset),
      ...(botCode ? { bot_code: botCode, inline_bot_code: botCode } : {}),
      meta: { widget_surface: 'composer', trigger_mode: triggerMode, ...(botCode ? { bot_code: botCode } : {}) },
    };
    try {
      const raw = await inlineQuery(body, { signal, suppressErrorAlert: true });
      return { ...arg, sessionId, inlineQueryId, acknowledged: true, raw };
    } catch (error) {
      if (isAbort(error, signal)) return rejectWithValue({ inlineQueryId, message: 'aborted' });
      return rejectWithValue({ inlineQueryId, message: getApiErrorMessage(error, 'inline query failed') });
    }
  },
  {
    // While a query is shown, only that query of that chat may ask for results.
    condition: (arg, { getState }) => {
      const { active } = getState().inlineMode;
      return !active || isActiveRequest(getState().inlineMode, arg);
    },
  },
);

const resultsOf = (record: AnyRecord): AnyRecord[] =>
  (Array.isArray(record.results) ? record.results : []).filter((item): item is AnyRecord => asRecord(item) !== null);

const resultId = (result: AnyRecord): string => scalarText(result.id);

function reduceResults(state: InlineModeState, frame: AnyRecord): void {
  const record = asRecord(frame.message) ?? frame;
  const queryId = scalarText(record.inline_query_id) || scalarText(record.inlineQueryId);
  if (!queryId) return;
  const results = resultsOf(record);
  const nextOffset = scalarText(record.next_offset) || scalarText(record.nextOffset);
  const now = Date.now();
  const active = state.active;
  if (!active || active.inlineQueryId !== queryId) {
    const entry = state.byQueryId[queryId];
    if (!entry) return;
    entry.results = results;
    entry.nextOffset = nextOffset;
    entry.status = 'ready';
    entry.updatedAt = now;
    return;
  }
  const session = scalarText(record.session_id) || scalarText(record.sessionId) || scalarText(record.session);
  if (session && session !== active.sessionId) return;
  const entry = activeEntry(state, now);
  if (!entry) return;
  if (entry.lastRequestedOffset && entry.results.length > 0) {
    // A further page: results the list already holds (by id) are not repeated.
    const seen = new Set(entry.results.map(resultId).filter(Boolean));
    for (const result of results) {
      const id = resultId(result);
      if (id && seen.has(id)) continue;
      if (id) seen.add(id);
      entry.results.push(result);
    }
  } else {
    entry.results = results;
  }
  entry.nextOffset = nextOffset;
  entry.lastRequestedOffset = '';
  entry.error = '';
  entry.status = 'ready';
}

const inlineModeSlice = createSlice({
  name: 'inlineMode',
  initialState,
  reducers: {
    inlineModeStarted(state, action: PayloadAction<InlineQueryArg>) {
      const query = queryOf(action.payload ?? {});
      if (!query.sessionId || !query.inlineQueryId) return;
      state.active = query;
      const now = Date.now();
      const entry = activeEntry(state, now);
      if (!entry) return;
      Object.assign(entry, {
        status: 'loading',
        results: [],
        error: '',
        nextOffset: '',
        lastRequestedOffset: '',
        busyResultId: '',
        requestedAt: now,
        updatedAt: now,
      });
    },
    inlineModeStopped(state) {
      state.active = null;
    },
    inlineModeResultBusySet(state, action: PayloadAction<{ inlineQueryId?: unknown; resultId?: unknown }>) {
      const payload = action.payload ?? {};
      const queryId = scalarText(payload.inlineQueryId) || state.active?.inlineQueryId || '';
      const entry = queryId ? state.byQueryId[queryId] : undefined;
      if (entry) entry.busyResultId = scalarText(payload.resultId);
    },
    inlineModeClearResults(state) {
      const entry = state.active ? state.byQueryId[state.active.inlineQueryId] : undefined;
      if (entry) Object.assign(entry, { status: 'idle', results: [], error: '', busyResultId: '' });
      state.active = null;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(requestInlineResults.pending, (state, action) => {
        if (!isActiveRequest(state, action.meta.arg)) return;
        const entry = activeEntry(state);
        if (!entry) return;
        entry.status = 'loading';
        entry.error = '';
        entry.lastRequestedOffset = scalarText(action.meta.arg.offset);
      })
      .addCase(requestInlineResults.fulfilled, (state, action) => {
        if (!isActiveRequest(state, action.meta.arg)) return;
        const entry = activeEntry(state);
        // Acknowledged: the results frame is still to come unless it overtook the answer.
        if (entry && entry.results.length === 0) entry.status = 'loading';
      })
      .addCase(requestInlineResults.rejected, (state, action) => {
        if (action.meta.condition || !isActiveRequest(state, action.meta.arg)) return;
        const entry = activeEntry(state);
        if (!entry) return;
        entry.status = 'failed';
        entry.error = action.payload?.message || action.error.message || INLINE_QUERY_FAILED_TEXT;
      })
      .addCase(wsEventReceived, (state, action) => {
        if (action.payload?.type === 'chat_inline_results') reduceResults(state, action.payload);
      });
  },
});

export const { inlineModeStarted, inlineModeStopped, inlineModeResultBusySet, inlineModeClearResults } =
  inlineModeSlice.actions;
export default inlineModeSlice;
