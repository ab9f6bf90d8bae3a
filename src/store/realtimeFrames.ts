// What the slices that reduce realtime frames share: the frame decoder's readers (the frame's chat, its realtime
// cursor, its message) and the filter that lets a slice see only its frames.
import type { Reducer } from '@reduxjs/toolkit';
import type { AnyRecord } from '../lib/object';
import { isFrameAction } from './wsActions';

export { frameChatOf, frameMessage, realtimeCursorOf } from '../api/decoders/frame';
/** The name the slices import this reader by. */
export { positiveNumeric as positiveNumber } from '../lib/values';

/**
 * Lets through only the realtime frames a slice reduces. Every other frame skips the slice entirely: a draft is
 * cheap but not free, and a burst of frames pays it once per slice per frame.
 */
export function onlyFrames<S>(
  reducer: Reducer<S>,
  types: ReadonlySet<string>,
  concerns: (state: S, frame: AnyRecord) => boolean = () => true,
): Reducer<S> {
  return (state, action) => {
    if (state !== undefined && isFrameAction(action)) {
      const frame = action.payload as AnyRecord;
      const type = frame?.type;
      if (typeof type !== 'string' || !types.has(type) || !concerns(state, frame)) return state;
    }
    return reducer(state, action);
  };
}

/** True when the record has at least one key. */
export function hasAnyKey(record: Record<string, unknown>): boolean {
  for (const _key in record) return true;
  return false;
}
