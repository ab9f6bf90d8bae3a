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

/** The frames an action carries: one for `ws/eventReceived`, all of a batch, none for anything else. */
export function framesOfAction(action: unknown): RealtimeFrame[] {
  if (wsEventReceived.match(action)) return [(action as { payload: RealtimeFrame }).payload];
  if (wsEventsReceived.match(action)) {
    const frames = (action as { payload: unknown }).payload;
    return Array.isArray(frames) ? (frames as RealtimeFrame[]) : [];
  }
  return [];
}
