// The `scheduledMessages` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const scheduledMessagesSlice = createSlice({
  name: 'scheduledMessages',
  initialState: {
    bySession: {} as AnyMap,
    batches: {
      items: [] as unknown[],
      status: 'idle',
      error: null as string | null,
      lastFetchedAt: null as number | null,
    },
    runsByBatch: {} as AnyMap,
    targetsByRun: {} as AnyMap,
  },
  reducers: {},
});

export default scheduledMessagesSlice;
