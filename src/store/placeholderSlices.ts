// Slices whose behaviour lands with their own features; until then each holds only its initial state so the
// store has its full shape from the start.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

export const chatStreamSlice = createSlice({
  name: 'chatStream',
  initialState: { byChatId: {} },
  reducers: {},
});

export const scheduledMessagesSlice = createSlice({
  name: 'scheduledMessages',
  initialState: {
    bySession: {},
    batches: {
      items: [] as unknown[],
      status: 'idle',
      error: null as string | null,
      lastFetchedAt: null as number | null,
    },
    runsByBatch: {},
    targetsByRun: {},
  },
  reducers: {},
});

export const messageDraftsSlice = createSlice({
  name: 'messageDrafts',
  initialState: { byKey: {}, keysByChatId: {} },
  reducers: {},
});

export const inlineModeSlice = createSlice({
  name: 'inlineMode',
  initialState: { active: null as AnyMap | null, byQueryId: {} },
  reducers: {},
});

export const inlineBotsSlice = createSlice({
  name: 'inlineBots',
  initialState: { activeQuery: '', byQuery: {} },
  reducers: {},
});

export const callbackAckSlice = createSlice({
  name: 'callbackAck',
  initialState: {
    pendingById: {},
    pendingButtonKeys: {},
    lastPending: null as AnyMap | null,
    currentToast: null as AnyMap | null,
    currentAlert: null as AnyMap | null,
    alertQueue: [] as AnyMap[],
    lastAck: null as AnyMap | null,
    lastIgnoredAck: null as AnyMap | null,
    ignoredAckCount: 0,
    lastUrlOpen: null as AnyMap | null,
  },
  reducers: {},
});

export const conversationQueueSlice = createSlice({
  name: 'conversationQueue',
  initialState: { status: 'idle', configured: false, bySessionKey: {} },
  reducers: {},
});

export const wsEventsSlice = createSlice({
  name: 'wsEvents',
  initialState: {
    seq: 0,
    lastEvent: null as AnyMap | null,
    lastReceivedAt: null as number | null,
    connected: false,
    realtimeCursorBySession: {},
  },
  reducers: {},
});
