// The shared realtime action: every frame, replayed frame and local projection reaches the store through it.
import { createAction } from '@reduxjs/toolkit';

export interface RealtimeFrame {
  type: string;
  [field: string]: unknown;
}

export const wsEventReceived = createAction<RealtimeFrame>('ws/eventReceived');
