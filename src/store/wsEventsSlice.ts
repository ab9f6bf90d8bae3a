// The realtime feed: a counter and the last frame for readers that poll, the connection flag, and per chat the
// highest realtime cursor known (where a replay starts). Cursors only grow.
import { createSlice, type PayloadAction, type Reducer } from '@reduxjs/toolkit';
import { toSessionKey } from '../api/sessionKeys';
import { copyDict, emptyDict } from '../lib/dict';
import { ownedInBatch, ownInBatch } from './frameBatch';
import { frameChatOf, realtimeCursorOf } from './realtimeFrames';
import { isFrameAction } from './wsActions';

type AnyMap = Record<string, unknown>;

export interface WsEventsState {
  seq: number;
  lastEvent: AnyMap | null;
  lastReceivedAt: number | null;
  connected: boolean;
  /** Prototype-less: keyed by session keys from the wire. */
  realtimeCursorBySession: Record<string, number>;
}

const initialState: WsEventsState = {
  seq: 0,
  lastEvent: null,
  lastReceivedAt: null,
  connected: false,
  realtimeCursorBySession: emptyDict(),
};

function raise(state: WsEventsState, key: string, cursor: number): void {
  const current = state.realtimeCursorBySession[key];
  if (!(key in state.realtimeCursorBySession) || !Number.isFinite(current) || current < cursor) {
    state.realtimeCursorBySession[key] = cursor;
  }
}

const wsEventsSlice = createSlice({
  name: 'wsEvents',
  initialState,
  reducers: {
    setRealtimeSnapshotCursor(state, action: PayloadAction<{ sessionId: unknown; cursor: unknown }>) {
      const key = toSessionKey(action.payload?.sessionId);
      const cursor = Number(action.payload?.cursor);
      if (!key || !Number.isFinite(cursor) || cursor < 0) return;
      raise(state, key, cursor);
    },
    resetWsEvents: () => initialState,
  },
});

/** Every frame changes this slice; it is updated without a draft, which a burst of frames would pay for each. */
function feed(state: WsEventsState, frame: AnyMap): WsEventsState {
  const next: WsEventsState = { ...state, seq: state.seq + 1, lastEvent: frame, lastReceivedAt: Date.now() };
  if (!frame || typeof frame !== 'object') return next;
  const cursor = realtimeCursorOf(frame);
  if (cursor > 0) {
    const key = frameChatOf(frame);
    const current = key ? state.realtimeCursorBySession[key] : undefined;
    if (key && (!(key in state.realtimeCursorBySession) || !Number.isFinite(current) || (current as number) < cursor)) {
      // Inside a frame batch the map copied for an earlier frame is raised in place.
      const cursors = state.realtimeCursorBySession;
      next.realtimeCursorBySession = ownedInBatch(cursors) ? cursors : ownInBatch(copyDict(cursors));
      next.realtimeCursorBySession[key] = cursor;
    }
  }
  if (frame.type === 'ws_open') next.connected = true;
  else if (frame.type === 'ws_close' || frame.type === 'ws_error') next.connected = false;
  return next;
}

export const wsEventsReducer: Reducer<WsEventsState> = (state, action) =>
  state !== undefined && isFrameAction(action) ? feed(state, action.payload) : wsEventsSlice.reducer(state, action);

export const { setRealtimeSnapshotCursor, resetWsEvents } = wsEventsSlice.actions;
export default wsEventsSlice;
