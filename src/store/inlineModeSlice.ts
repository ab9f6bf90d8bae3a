// The `inlineMode` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const inlineModeSlice = createSlice({
  name: 'inlineMode',
  initialState: { active: null as AnyMap | null, byQueryId: {} },
  reducers: {},
});

export default inlineModeSlice;
