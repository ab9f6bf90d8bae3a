// The `conversationQueue` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

const conversationQueueSlice = createSlice({
  name: 'conversationQueue',
  initialState: { status: 'idle', configured: false, bySessionKey: {} },
  reducers: {},
});

export default conversationQueueSlice;
