// The `chatStream` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

const chatStreamSlice = createSlice({
  name: 'chatStream',
  initialState: { byChatId: {} },
  reducers: {},
});

export default chatStreamSlice;
