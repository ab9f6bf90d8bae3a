// The `conversationQueue` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const conversationQueueSlice = createSlice({
  name: 'conversationQueue',
  initialState: { status: 'idle', configured: false, bySessionKey: {} as AnyMap },
  reducers: {},
});

export default conversationQueueSlice;
