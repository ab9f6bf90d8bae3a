// The `messageDrafts` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

type AnyMap = Record<string, unknown>;

const messageDraftsSlice = createSlice({
  name: 'messageDrafts',
  initialState: { byKey: {} as AnyMap, keysByChatId: {} as Record<string, string[]> },
  reducers: {},
});

export default messageDraftsSlice;
