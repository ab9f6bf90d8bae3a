// The chat application's start data: role, side modules, server icon.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

export type ChatInitStatus = 'idle' | 'loading' | 'success' | 'failed';

export interface ChatInitState {
  role: string | null;
  modules: unknown[];
  canCreateGroup: boolean;
  serverIcon: string | null;
  status: ChatInitStatus;
  error: string | null;
}

const initialState: ChatInitState = {
  role: null,
  modules: [],
  canCreateGroup: false,
  serverIcon: null,
  status: 'idle',
  error: null,
};

const chatInitSlice = createSlice({
  name: 'chatInit',
  initialState,
  reducers: {
    setInitRole(state, action: PayloadAction<string | null>) {
      state.role = action.payload;
    },
    setInitModules(state, action: PayloadAction<unknown>) {
      state.modules = Array.isArray(action.payload) ? action.payload : [];
    },
    setInitCanCreateGroup(state, action: PayloadAction<unknown>) {
      state.canCreateGroup = action.payload === true;
    },
    setInitServerIcon(state, action: PayloadAction<string | null>) {
      state.serverIcon = action.payload;
    },
    setInitStatus(state, action: PayloadAction<ChatInitStatus>) {
      state.status = action.payload;
    },
    setInitError(state, action: PayloadAction<string | null>) {
      state.error = action.payload;
    },
    resetInit() {
      return initialState;
    },
  },
});

export const {
  setInitRole,
  setInitModules,
  setInitCanCreateGroup,
  setInitServerIcon,
  setInitStatus,
  setInitError,
  resetInit,
} = chatInitSlice.actions;
export default chatInitSlice;
