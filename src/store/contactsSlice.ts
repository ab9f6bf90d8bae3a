// Contact list and contact search, mounted under `contacts` (the slice keeps its historical name `chatList`).
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { users } from '../api/chatApi';
import { asRecord, type AnyRecord } from '../api/records';
import { rejectionOf } from './rejection';

export interface ContactsState {
  contactList: unknown[];
  searchList: unknown[];
  status: string;
  searchStatus: string;
  searchLoading: boolean;
  error: string;
  loading: boolean;
  isLastPage: boolean;
  page: number;
  searchMoreBnt: boolean;
}

const initialState: ContactsState = {
  contactList: [],
  searchList: [],
  status: 'idle',
  searchStatus: 'idle',
  searchLoading: false,
  error: '',
  loading: false,
  isLastPage: false,
  page: 1,
  searchMoreBnt: false,
};

export const getContacts = createAsyncThunk('contacts/getContacts', async (params: AnyRecord | undefined, api) => {
  try {
    return await users({ params: { page: 1, perPage: 6, ...(params ?? {}) } });
  } catch (error) {
    return api.rejectWithValue(rejectionOf(error, 'get contacts failed'));
  }
});

export const searchContacts = createAsyncThunk(
  'contacts/searchContacts',
  async (params: AnyRecord | undefined, api) => {
    try {
      return await users({ params: { scope: 'people', include_people: 1, ...(params ?? {}) } });
    } catch (error) {
      return api.rejectWithValue(rejectionOf(error, 'search contacts failed'));
    }
  },
);

const contactsSlice = createSlice({
  name: 'chatList',
  initialState,
  reducers: {
    setSearchList(state, action: PayloadAction<unknown[]>) {
      state.searchList = action.payload;
    },
    clearSearchList(state) {
      state.searchList = [];
    },
    removeContact(state, action: PayloadAction<{ participants?: Array<{ userId?: unknown }> }>) {
      const userId = action.payload?.participants?.[0]?.userId;
      if (userId === undefined || userId === null) return;
      state.contactList = state.contactList.filter((entry) => String(asRecord(entry)?.id) !== String(userId));
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(getContacts.fulfilled, (state, action) => {
        const data: unknown = action.payload?.data;
        if (Array.isArray(data)) state.contactList.push(...(data as unknown[]));
        state.status = 'success';
        state.loading = false;
        state.isLastPage = action.payload?.is_last_page === true;
        if (!state.isLastPage) state.page += 1;
      })
      .addCase(searchContacts.pending, (state) => {
        state.searchStatus = 'loading';
        state.searchLoading = true;
      })
      .addCase(searchContacts.fulfilled, (state, action) => {
        state.searchList = Array.isArray(action.payload?.data) ? action.payload.data : [];
        state.searchStatus = 'idle';
        state.searchLoading = false;
      })
      .addCase(searchContacts.rejected, (state) => {
        state.searchStatus = 'idle';
        state.searchLoading = false;
      });
  },
});

export const { setSearchList, clearSearchList, removeContact } = contactsSlice.actions;
export default contactsSlice;
