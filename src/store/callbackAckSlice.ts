// The `callbackAck` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const callbackAckSlice = createSlice({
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

export default callbackAckSlice;
