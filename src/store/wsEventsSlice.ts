// The `wsEvents` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const wsEventsSlice = createSlice({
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

export default wsEventsSlice;
