// A batch of frames in one store pass. The root reducer folds the frames one by one through every slice, so the
// state is the same as after the frames dispatched singly; while the fold runs, objects a reducer copied earlier
// in the same batch are still private to it (nobody can have seen an intermediate state) and may be changed in
// place instead of being copied again. That turns a burst from one copy of the message map per frame into one
// per batch.
import { combineReducers, type ReducersMapObject, type UnknownAction } from '@reduxjs/toolkit';
import { isFrameBatchAction, wsEventReceived, wsEventsReceived, type RealtimeFrame } from './wsActions';

let owned: WeakSet<object> | null = null;

/** Marks an object made during the running batch as private to it (no-op outside a batch). */
export function ownInBatch<T extends object>(value: T): T {
  owned?.add(value);
  return value;
}

/** Whether the object was made during the running batch and may still be changed in place. */
export function ownedInBatch(value: object): boolean {
  // A slice reducer that ran in between may have frozen it (immer freezes what it returns).
  return owned !== null && owned.has(value) && !Object.isFrozen(value);
}

type SliceReducer = (state: unknown, action: UnknownAction) => unknown;

/**
 * `combineReducers` of the slices, where a batch becomes its frames, one by one through every slice, in a single
 * pass: the same state as the frames dispatched singly, with one new root object per batch instead of per frame.
 */
export function combineWithFrameBatches<M extends ReducersMapObject>(slices: M) {
  const typed = combineReducers(slices);
  const combined = typed as unknown as SliceReducer;
  const entries = Object.entries(slices) as Array<[string, SliceReducer]>;
  const root = (state: unknown, action: UnknownAction): unknown => {
    if (state === undefined || !isFrameBatchAction(action)) return combined(state, action);
    const frames = (Array.isArray(action.payload) ? action.payload : []).map((frame) => ({
      type: wsEventReceived.type,
      payload: frame,
    }));
    const before = state as Record<string, unknown>;
    let after: Record<string, unknown> | null = null;
    const outer = owned;
    owned = outer ?? new WeakSet();
    try {
      for (const frame of frames) {
        for (const [key, reduce] of entries) {
          const current = (after ?? before)[key];
          const slice = reduce(current, frame);
          if (slice !== current) (after ??= { ...before })[key] = slice;
        }
      }
    } finally {
      owned = outer;
    }
    return after ?? before;
  };
  return root as unknown as typeof typed;
}

/** Frames a middleware reads the state for before the reducers run, or that start work of their own. */
const ALONE = new Set(['ws_open', 'ws_close', 'ws_error', 'chat_delete_message']);

/**
 * Dispatches frames in order, runs of ordinary frames as batches and the few that must see the state of the frames
 * before them (socket pseudo-frames, deletions) one by one.
 */
export function dispatchFrames(dispatch: (action: UnknownAction) => unknown, frames: readonly RealtimeFrame[]): void {
  let run: RealtimeFrame[] = [];
  const flush = () => {
    if (run.length === 1) dispatch(wsEventReceived(run[0]));
    else if (run.length > 1) dispatch(wsEventsReceived(run));
    run = [];
  };
  for (const frame of frames) {
    if (ALONE.has(frame.type)) {
      flush();
      dispatch(wsEventReceived(frame));
    } else run.push(frame);
  }
  flush();
}
