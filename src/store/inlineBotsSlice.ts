// The `inlineBots` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

const inlineBotsSlice = createSlice({
  name: 'inlineBots',
  initialState: { activeQuery: '', byQuery: {} },
  reducers: {},
});

export default inlineBotsSlice;
