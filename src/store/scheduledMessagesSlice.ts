// Scheduled messages per chat, publications ("batches"), their runs and their run targets. The thunks wrap the
// scheduling methods; realtime frames keep the lists current between fetches.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { scheduledApi, type ChatApiConfig, type ScheduledMethod } from '../api/chatApi';
import { getApiErrorMessage } from '../api/errors';
import { hasIdAndKey, listItemsOf, scheduledFrameIdOf, scheduledMessageOf } from '../api/decoders/scheduled';
import { asRecord, toNumber, type AnyRecord } from '../api/records';
import { learnSessionKey, toSessionKey } from '../api/sessionKeys';
import { emptyDict, wireKey } from '../lib/dict';
import { looseText } from '../lib/values';
import { onlyFrames } from './realtimeFrames';
import { wsEventReceived } from './wsActions';

export type ListStatus = 'idle' | 'loading' | 'success' | 'error';

export interface ScheduledList {
  items: AnyRecord[];
  status: ListStatus;
  error: string | null;
  lastFetchedAt: number | null;
}

export interface ScheduledMessagesState {
  bySession: Record<string, ScheduledList>;
  batches: ScheduledList;
  runsByBatch: Record<string, ScheduledList>;
  targetsByRun: Record<string, ScheduledList>;
}

export const SCHEDULED_TEXTS = {
  schedule: 'Не удалось запланировать сообщение',
  createBatch: 'Не удалось создать отложенную публикацию',
  fetchMessages: 'Не удалось загрузить отложенные сообщения',
  fetchBatches: 'Не удалось загрузить отложенные публикации',
  update: 'Не удалось изменить отложенное сообщение',
  cancel: 'Не удалось отменить отложенное сообщение',
  sendNow: 'Не удалось отправить отложенное сообщение',
  cancelBatch: 'Не удалось отменить отложенную публикацию',
  sendBatchNow: 'Не удалось отправить публикацию сейчас',
  retryFailed: 'Не удалось повторить неудачные отправки',
  pause: 'Не удалось поставить автопост на паузу',
  resume: 'Не удалось возобновить автопост',
  runs: 'Не удалось загрузить историю запусков',
  targets: 'Не удалось загрузить targets запуска',
  retryTargets: 'Не удалось повторить выбранные targets',
  cancelTargets: 'Не удалось отменить выбранные targets',
} as const;

/** Two fetches of one chat's list within this window make one request unless the second is forced. */
export const FETCH_THROTTLE_MS = 2_000;

export const emptyList = (): ScheduledList => ({ items: [], status: 'idle', error: null, lastFetchedAt: null });

// The three maps are keyed by ids from the wire: prototype-less.
const initialState: ScheduledMessagesState = {
  bySession: emptyDict(),
  batches: emptyList(),
  runsByBatch: emptyDict(),
  targetsByRun: emptyDict(),
};

type Arg = AnyRecord;
interface Failure {
  message: string;
}

function upsert(list: ScheduledList, record: AnyRecord): void {
  const id = looseText(record.id);
  const index = list.items.findIndex((item) => looseText(item.id) === id);
  if (index >= 0) list.items[index] = record;
  else list.items.unshift(record);
}

function removeById(list: ScheduledList | undefined, id: unknown): void {
  const wanted = looseText(id);
  if (!list || !wanted) return;
  list.items = list.items.filter((item) => looseText(item.id) !== wanted);
}

function listIn(map: Record<string, ScheduledList>, key: string): ScheduledList | null {
  if (!wireKey(key)) return null;
  map[key] ??= emptyList();
  return map[key];
}

function chatKeyOf(answer: unknown, arg: Arg | undefined): string {
  return toSessionKey(answer, asRecord(arg)?.session_id);
}

function failureOf(error: unknown, fallback: string): Failure {
  return { message: getApiErrorMessage(error, fallback) };
}

function isAbort(error: unknown, signal: AbortSignal): boolean {
  const record = asRecord(error);
  return signal.aborted || record?.name === 'CanceledError' || record?.code === 'ERR_CANCELED';
}

/** A thunk that posts through one scheduling method and rejects with {message}. */
function scheduledThunk(
  name: string,
  method: ScheduledMethod,
  fallback: string,
  shape: (answer: AnyRecord, arg: Arg) => AnyRecord = (answer) => answer,
  params: (arg: Arg) => AnyRecord = (arg) => arg,
) {
  return createAsyncThunk<AnyRecord, Arg | undefined, { rejectValue: Failure }>(
    `scheduledMessages/${name}`,
    async (input, { rejectWithValue }) => {
      const arg = input ?? {};
      try {
        const answer = await scheduledApi[method]({ params: params(arg) });
        return shape(asRecord(answer) ?? {}, arg);
      } catch (error) {
        return rejectWithValue(failureOf(error, fallback));
      }
    },
  );
}

const withIdAndSession = (answer: AnyRecord, arg: Arg): AnyRecord => ({
  ...answer,
  id: arg.id,
  session_id: arg.session_id ?? '',
});
const onlyId = (arg: Arg): AnyRecord => ({ id: arg.id });

export const scheduleMessage = scheduledThunk(
  'scheduleMessage',
  'messageSchedule',
  SCHEDULED_TEXTS.schedule,
  (a, arg) => ({
    ...a,
    session_id: arg.session_id,
  }),
);
export const createBatch = scheduledThunk('createBatch', 'scheduledBatchCreate', SCHEDULED_TEXTS.createBatch);
export const fetchBatches = scheduledThunk('fetchBatches', 'scheduledBatchesList', SCHEDULED_TEXTS.fetchBatches);
export const updateMessage = scheduledThunk('updateMessage', 'scheduledMessageUpdate', SCHEDULED_TEXTS.update);
export const cancelMessage = scheduledThunk(
  'cancelMessage',
  'scheduledMessageCancel',
  SCHEDULED_TEXTS.cancel,
  withIdAndSession,
  onlyId,
);
export const sendMessageNow = scheduledThunk(
  'sendMessageNow',
  'scheduledMessageSendNow',
  SCHEDULED_TEXTS.sendNow,
  withIdAndSession,
  onlyId,
);
export const cancelBatch = scheduledThunk('cancelBatch', 'scheduledBatchCancel', SCHEDULED_TEXTS.cancelBatch);
export const sendBatchNow = scheduledThunk('sendBatchNow', 'scheduledBatchSendNow', SCHEDULED_TEXTS.sendBatchNow);
export const retryBatchFailed = scheduledThunk(
  'retryBatchFailed',
  'scheduledBatchRetryFailed',
  SCHEDULED_TEXTS.retryFailed,
);
export const pauseBatch = scheduledThunk('pauseBatch', 'scheduledBatchPause', SCHEDULED_TEXTS.pause);
export const resumeBatch = scheduledThunk('resumeBatch', 'scheduledBatchResume', SCHEDULED_TEXTS.resume);
export const fetchBatchRuns = scheduledThunk(
  'fetchBatchRuns',
  'scheduledBatchRunsList',
  SCHEDULED_TEXTS.runs,
  (a, arg) => ({
    ...a,
    batch_id: arg.batch_id ?? arg.id ?? 0,
  }),
);
export const fetchBatchTargets = scheduledThunk(
  'fetchBatchTargets',
  'scheduledBatchTargetsList',
  SCHEDULED_TEXTS.targets,
  (a, arg) => ({ ...a, run_id: arg.run_id ?? 0, batch_id: arg.batch_id ?? 0 }),
);
export const retryBatchTargets = scheduledThunk(
  'retryBatchTargets',
  'scheduledBatchTargetsRetry',
  SCHEDULED_TEXTS.retryTargets,
);
export const cancelBatchTargets = scheduledThunk(
  'cancelBatchTargets',
  'scheduledBatchTargetsCancel',
  SCHEDULED_TEXTS.cancelTargets,
);

/** The schedule sheet calls these two directly. */
export const scheduledBatchDryRun = (params: AnyRecord, config?: ChatApiConfig) =>
  scheduledApi.scheduledBatchDryRun({ params, config });
export const scheduledBatchCreate = (params: AnyRecord, config?: ChatApiConfig) =>
  scheduledApi.scheduledBatchCreate({ params, config });

export const fetchMessages = createAsyncThunk<
  AnyRecord,
  Arg,
  { state: { scheduledMessages: ScheduledMessagesState }; rejectValue: Failure }
>(
  'scheduledMessages/fetchMessages',
  async (arg, { signal, rejectWithValue }) => {
    const { force: _force, ...params } = arg;
    try {
      const answer = await scheduledApi.scheduledMessagesList({
        params,
        config: { signal, suppressErrorAlert: true },
      });
      return { ...(asRecord(answer) ?? {}), session_id: arg.session_id ?? '' };
    } catch (error) {
      if (isAbort(error, signal)) return rejectWithValue({ message: 'aborted' });
      return rejectWithValue(failureOf(error, SCHEDULED_TEXTS.fetchMessages));
    }
  },
  {
    condition: (arg, { getState }) => {
      if (arg?.force === true) return true;
      const key = toSessionKey(arg);
      if (!key) return true;
      const list = getState().scheduledMessages.bySession[key];
      if (!list) return true;
      if (list.status === 'loading') return false;
      return !(list.lastFetchedAt !== null && Date.now() - list.lastFetchedAt < FETCH_THROTTLE_MS);
    },
  },
);

function listFailure(action: { payload?: Failure; error: { message?: string } }, fallback: string): string {
  return action.payload?.message || action.error.message || fallback;
}

// A message record is pending while it has not been sent, moved into the history or finished.
function isPendingScheduled(message: AnyRecord): boolean {
  const status = String(message.status ?? '').trim();
  return (
    ['scheduled', 'failed', 'processing'].includes(status) &&
    message.is_pending_scheduled !== false &&
    message.visible_in_history !== true &&
    toNumber(message.sent_chat_message_id) <= 0 &&
    toNumber(message.sent_us_message_id) <= 0
  );
}

const MESSAGE_UPSERT_FRAMES = new Set([
  'chat_scheduled_message_created',
  'chat_scheduled_message_updated',
  'chat_scheduled_message_failed',
]);
const MESSAGE_REMOVE_FRAMES = new Set(['chat_scheduled_message_sent', 'chat_scheduled_message_canceled']);
const BATCH_FRAMES = new Set([
  'chat_scheduled_batch_created',
  'chat_scheduled_batch_updated',
  'chat_scheduled_batch_failed',
  'chat_scheduled_batch_paused',
  'chat_scheduled_batch_resumed',
]);
const RUN_FRAMES = new Set(['chat_scheduled_run_created', 'chat_scheduled_run_updated']);

function reduceFrame(state: ScheduledMessagesState, frame: AnyRecord): void {
  const type = String(frame.type ?? '');
  if (!type.startsWith('chat_scheduled_')) return;
  const now = Date.now();
  const message = asRecord(frame.message);
  const batch = asRecord(frame.batch);
  const run = asRecord(frame.run);
  for (const record of [frame, message, batch, run]) if (record) learnSessionKey(record);

  if (MESSAGE_UPSERT_FRAMES.has(type)) {
    if (!hasIdAndKey(message) || !isPendingScheduled(message)) return;
    const list = listIn(state.bySession, toSessionKey(message, frame.session_id));
    if (!list) return;
    upsert(list, message);
    list.lastFetchedAt = now;
  } else if (MESSAGE_REMOVE_FRAMES.has(type)) {
    const key = toSessionKey(frame) || (message ? toSessionKey(message) : '');
    const list = key ? state.bySession[key] : undefined;
    if (!list) return;
    removeById(list, scheduledFrameIdOf(frame, message));
    list.lastFetchedAt = now;
  } else if (BATCH_FRAMES.has(type)) {
    if (!batch || !looseText(batch.id)) return;
    const status = String(batch.status ?? '').trim();
    if (status === 'completed' || status === 'canceled') removeById(state.batches, batch.id);
    else upsert(state.batches, batch);
    state.batches.lastFetchedAt = now;
  } else if (type === 'chat_scheduled_batch_canceled') {
    const id = scheduledFrameIdOf(frame, batch);
    if (toNumber(id) <= 0) return;
    removeById(state.batches, id);
    state.batches.lastFetchedAt = now;
  } else if (RUN_FRAMES.has(type)) {
    if (!run || !looseText(run.id) || !looseText(run.batch_id)) return;
    const list = listIn(state.runsByBatch, looseText(run.batch_id));
    if (!list) return;
    upsert(list, run);
    list.lastFetchedAt = now;
  }
}

const scheduledMessagesSlice = createSlice({
  name: 'scheduledMessages',
  initialState,
  reducers: {
    clearScheduledMessagesForSession(state, action: PayloadAction<unknown>) {
      const key = toSessionKey(action.payload);
      if (key) delete state.bySession[key];
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchMessages.pending, (state, action) => {
        const list = listIn(state.bySession, chatKeyOf(action.meta.arg, action.meta.arg));
        if (!list) return;
        list.status = 'loading';
        list.error = null;
      })
      .addCase(fetchMessages.fulfilled, (state, action) => {
        const list = listIn(state.bySession, chatKeyOf(action.payload, action.meta.arg));
        if (!list) return;
        list.items = listItemsOf(action.payload);
        list.status = 'success';
        list.error = null;
        list.lastFetchedAt = Date.now();
      })
      .addCase(fetchMessages.rejected, (state, action) => {
        if (action.meta.condition) return;
        const list = listIn(state.bySession, chatKeyOf(action.meta.arg, action.meta.arg));
        if (!list) return;
        if (action.payload?.message === 'aborted' || action.meta.aborted) {
          list.status = 'idle';
          list.error = null;
          return;
        }
        list.status = 'error';
        list.error = listFailure(action, SCHEDULED_TEXTS.fetchMessages);
      })
      .addCase(scheduleMessage.fulfilled, (state, action) => {
        const message = scheduledMessageOf(action.payload);
        const list = listIn(state.bySession, chatKeyOf(message ?? action.payload, action.meta.arg));
        if (!list) return;
        if (message) upsert(list, message);
        list.lastFetchedAt = Date.now();
      })
      .addCase(updateMessage.fulfilled, (state, action) => {
        const message = scheduledMessageOf(action.payload);
        if (!message) return;
        const list = listIn(state.bySession, chatKeyOf(message, action.meta.arg));
        if (list) upsert(list, message);
      })
      .addCase(fetchBatches.pending, (state) => {
        state.batches.status = 'loading';
      })
      .addCase(fetchBatches.fulfilled, (state, action) => {
        state.batches.items = listItemsOf(action.payload);
        state.batches.status = 'success';
        state.batches.error = null;
        state.batches.lastFetchedAt = Date.now();
      })
      .addCase(fetchBatches.rejected, (state, action) => {
        state.batches.status = 'error';
        state.batches.error = listFailure(action, SCHEDULED_TEXTS.fetchBatches);
      })
      .addCase(pauseBatch.fulfilled, (state, action) => {
        const data = asRecord(action.payload.data);
        if (!data || !looseText(data.id)) return;
        const index = state.batches.items.findIndex((item) => looseText(item.id) === looseText(data.id));
        if (index >= 0) state.batches.items[index] = data;
      })
      .addCase(resumeBatch.fulfilled, (state, action) => {
        const data = asRecord(action.payload.data);
        if (data && looseText(data.id)) upsert(state.batches, data);
      })
      .addCase(fetchBatchRuns.pending, (state, action) => {
        const arg = action.meta.arg ?? {};
        const list = listIn(state.runsByBatch, looseText(arg.batch_id ?? arg.id));
        if (list) {
          list.status = 'loading';
          list.error = null;
        }
      })
      .addCase(fetchBatchRuns.fulfilled, (state, action) => {
        const arg = action.meta.arg ?? {};
        const list = listIn(state.runsByBatch, looseText(action.payload.batch_id ?? arg.batch_id ?? arg.id));
        if (!list) return;
        list.items = listItemsOf(action.payload);
        list.status = 'success';
        list.error = null;
        list.lastFetchedAt = Date.now();
      })
      .addCase(fetchBatchRuns.rejected, (state, action) => {
        const arg = action.meta.arg ?? {};
        const list = listIn(state.runsByBatch, looseText(arg.batch_id ?? arg.id));
        if (!list) return;
        list.status = 'error';
        list.error = listFailure(action, SCHEDULED_TEXTS.runs);
      })
      .addCase(fetchBatchTargets.pending, (state, action) => {
        const list = listIn(state.targetsByRun, looseText(action.meta.arg?.run_id));
        if (list) {
          list.status = 'loading';
          list.error = null;
        }
      })
      .addCase(fetchBatchTargets.fulfilled, (state, action) => {
        const list = listIn(state.targetsByRun, looseText(action.payload.run_id ?? action.meta.arg?.run_id));
        if (!list) return;
        list.items = listItemsOf(action.payload);
        list.status = 'success';
        list.error = null;
        list.lastFetchedAt = Date.now();
      })
      .addCase(fetchBatchTargets.rejected, (state, action) => {
        const list = listIn(state.targetsByRun, looseText(action.meta.arg?.run_id));
        if (!list) return;
        list.status = 'error';
        list.error = listFailure(action, SCHEDULED_TEXTS.targets);
      })
      .addCase(wsEventReceived, (state, action) => reduceFrame(state, action.payload))
      .addMatcher(
        (action) => cancelMessage.fulfilled.match(action) || sendMessageNow.fulfilled.match(action),
        (state, action: PayloadAction<AnyRecord>) => {
          const payload = action.payload;
          removeById(state.bySession[toSessionKey(payload)], payload.id);
        },
      )
      .addMatcher(
        (action) =>
          createBatch.fulfilled.match(action) ||
          retryBatchFailed.fulfilled.match(action) ||
          retryBatchTargets.fulfilled.match(action) ||
          cancelBatchTargets.fulfilled.match(action),
        (state) => {
          state.batches.lastFetchedAt = Date.now();
        },
      )
      .addMatcher(
        (action) => cancelBatch.fulfilled.match(action) || sendBatchNow.fulfilled.match(action),
        (state, action: PayloadAction<AnyRecord, string, { arg?: Arg }>) => {
          const arg = action.meta.arg ?? {};
          const id = arg.batch_id ?? arg.id;
          if (toNumber(id) > 0) removeById(state.batches, id);
        },
      );
  },
});

export const { clearScheduledMessagesForSession } = scheduledMessagesSlice.actions;
// Frames other than the scheduling ones pass this slice by without a copy.
export const scheduledMessagesReducer = onlyFrames(
  scheduledMessagesSlice.reducer,
  new Set(
    [
      'message_created',
      'message_updated',
      'message_failed',
      'message_sent',
      'message_canceled',
      'batch_created',
      'batch_updated',
      'batch_failed',
      'batch_paused',
      'batch_resumed',
      'batch_canceled',
      'run_created',
      'run_updated',
    ].map((name) => `chat_scheduled_${name}`),
  ),
);
export default scheduledMessagesSlice;
