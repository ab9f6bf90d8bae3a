// The `messageDrafts` slice: only its initial state until its feature lands.
import { createSlice } from '@reduxjs/toolkit';

const messageDraftsSlice = createSlice({
  name: 'messageDrafts',
  initialState: { byKey: {}, keysByChatId: {} },
  reducers: {},
});

export default messageDraftsSlice;
