// The `chatStream` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const chatStreamSlice = createSlice({
  name: 'chatStream',
  initialState: { byChatId: {} as AnyMap },
  reducers: {},
});

export default chatStreamSlice;
