// The `scheduledMessages` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

const scheduledMessagesSlice = createSlice({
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

export default scheduledMessagesSlice;
