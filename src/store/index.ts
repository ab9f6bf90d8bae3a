// The application store. Slices join it as their features land.
import { configureStore } from '@reduxjs/toolkit';

const appStore = configureStore({
  reducer: {
    app: (state: { ready: boolean } = { ready: true }) => state,
  },
});

export type AppStore = typeof appStore;
export type RootState = ReturnType<AppStore['getState']>;
export type AppDispatch = AppStore['dispatch'];
export default appStore;
