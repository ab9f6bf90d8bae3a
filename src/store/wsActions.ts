// The shared realtime actions: every frame, replayed frame and local projection reaches the store through them.
import { createAction } from '@reduxjs/toolkit';

export interface RealtimeFrame {
  type: string;
  [field: string]: unknown;
}

export const wsEventReceived = createAction<RealtimeFrame>('ws/eventReceived');

/**
 * Several frames in one store pass, in order (a replay page). The store reduces them exactly as the same frames
 * dispatched one by one; the frame bus still hands each one to its subscribers, after the whole batch.
 */
export const wsEventsReceived = createAction<RealtimeFrame[]>('ws/eventsReceived');

/**
 * Whether the action is `ws/eventReceived`. Reducers ask this for every action of every frame, so it compares the
 * type only (the action creator's `match` also checks that the action is a plain object, which costs in a burst).
 */
export function isFrameAction(action: unknown): action is ReturnType<typeof wsEventReceived> {
  return (action as { type?: unknown } | null)?.type === wsEventReceived.type;
}

/** Whether the action is a batch, `ws/eventsReceived` (the type only, as above). */
export function isFrameBatchAction(action: unknown): action is ReturnType<typeof wsEventsReceived> {
  return (action as { type?: unknown } | null)?.type === wsEventsReceived.type;
}

/** The frames an action carries: one for `ws/eventReceived`, all of a batch, none for anything else. */
export function framesOfAction(action: unknown): RealtimeFrame[] {
  if (isFrameAction(action)) return [action.payload];
  if (isFrameBatchAction(action)) return Array.isArray(action.payload) ? action.payload : [];
  return [];
}
