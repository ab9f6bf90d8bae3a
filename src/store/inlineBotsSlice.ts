// The `inlineBots` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const inlineBotsSlice = createSlice({
  name: 'inlineBots',
  initialState: { activeQuery: '', byQuery: {} as AnyMap },
  reducers: {},
});

export default inlineBotsSlice;
