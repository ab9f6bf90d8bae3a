// Scheduled messages and publications. Until the scheduling screens land, only realtime frames fill it: pending
// messages per chat, publications, and the runs of each publication.
import { createSlice } from '@reduxjs/toolkit';
import { asRecord, type AnyRecord } from '../api/records';
import { learnSessionKey, toSessionKey } from '../api/sessionKeys';
import { firstOf, frameMessage, onlyFrames, positiveNumber } from './realtimeFrames';
import { wsEventReceived } from './wsActions';

export interface ListState {
  items: unknown[];
  status: 'idle' | 'loading' | 'success' | 'error';
  error: string | null;
  lastFetchedAt: number | null;
}

export interface ScheduledMessagesState {
  bySession: Record<string, ListState>;
  batches: ListState;
  runsByBatch: Record<string, ListState>;
  targetsByRun: Record<string, ListState>;
}

const emptyList = (): ListState => ({ items: [], status: 'idle', error: null, lastFetchedAt: null });

const initialState: ScheduledMessagesState = {
  bySession: {},
  batches: emptyList(),
  runsByBatch: {},
  targetsByRun: {},
};

function sameId(a: unknown, b: unknown): boolean {
  return a !== undefined && a !== null && String(a) === String(b);
}

function upsert(list: ListState, record: AnyRecord): void {
  const at = list.items.findIndex((item) => sameId(asRecord(item)?.id, record.id));
  if (at >= 0) list.items[at] = record;
  else list.items.unshift(record);
  list.lastFetchedAt = Date.now();
}

function remove(list: ListState | undefined, id: unknown): void {
  if (!list) return;
  const at = list.items.findIndex((item) => sameId(asRecord(item)?.id, id));
  if (at < 0) return;
  list.items.splice(at, 1);
  list.lastFetchedAt = Date.now();
}

function isStillPending(record: AnyRecord): boolean {
  const status = String(record.status ?? '');
  return (
    ['scheduled', 'failed', 'processing'].includes(status) &&
    record.is_pending_scheduled !== false &&
    record.visible_in_history !== true &&
    !positiveNumber(record.sent_chat_message_id) &&
    !positiveNumber(record.sent_us_message_id)
  );
}

const present = (value: unknown) => value !== undefined && value !== null && value !== '';

const scheduledMessagesSlice = createSlice({
  name: 'scheduledMessages',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder.addCase(wsEventReceived, (state, action) => {
      const frame = action.payload as AnyRecord;
      const type = typeof frame?.type === 'string' ? frame.type : '';
      if (!type.startsWith('chat_scheduled_')) return;
      const message = frameMessage(frame);
      learnSessionKey(message ?? frame);
      switch (type) {
        case 'chat_scheduled_message_created':
        case 'chat_scheduled_message_updated':
        case 'chat_scheduled_message_failed': {
          if (!message || !present(message.id) || !present(message.session_key) || !isStillPending(message)) return;
          const key = toSessionKey(message.session_key);
          if (!key) return;
          upsert((state.bySession[key] ??= emptyList()), message);
          return;
        }
        case 'chat_scheduled_message_sent':
        case 'chat_scheduled_message_canceled': {
          const key = message ? toSessionKey(message, frame) : toSessionKey(frame);
          remove(state.bySession[key], firstOf(frame.id, message?.id));
          return;
        }
        case 'chat_scheduled_batch_created':
        case 'chat_scheduled_batch_updated':
        case 'chat_scheduled_batch_failed':
        case 'chat_scheduled_batch_paused':
        case 'chat_scheduled_batch_resumed': {
          const batch = asRecord(frame.batch);
          if (!batch || !present(batch.id)) return;
          if (batch.status === 'completed' || batch.status === 'canceled') remove(state.batches, batch.id);
          else upsert(state.batches, batch);
          return;
        }
        case 'chat_scheduled_batch_canceled': {
          const id = positiveNumber(firstOf(frame.id, asRecord(frame.batch)?.id));
          if (id) remove(state.batches, id);
          return;
        }
        case 'chat_scheduled_run_created':
        case 'chat_scheduled_run_updated': {
          const run = asRecord(frame.run);
          if (!run || !present(run.id) || !present(run.batch_id)) return;
          upsert((state.runsByBatch[String(run.batch_id)] ??= emptyList()), run);
          return;
        }
        default:
      }
    });
  },
});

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
