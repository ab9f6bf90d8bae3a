// Readers shared by the slices that reduce realtime frames: the frame's chat, its realtime cursor, its message.
import type { Reducer } from '@reduxjs/toolkit';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { isFrameAction } from './wsActions';

const CURSOR_FIELDS = ['realtime_event_id', 'realtime_event_seq', 'seq'];

/** The record a frame is about (its `message`), or null. */
export function frameMessage(frame: AnyRecord): AnyRecord | null {
  return asRecord(frame.message);
}

/** The chat of a frame: the session key of its message (or of the frame), falling back to the frame. */
export function frameChatOf(frame: AnyRecord): string {
  const message = frameMessage(frame);
  return message ? toSessionKey(message, frame) : toSessionKey(frame);
}

function firstCursorField(record: AnyRecord | null): unknown {
  if (!record) return undefined;
  for (const field of CURSOR_FIELDS) {
    const value = record[field];
    if (value !== undefined && value !== null) return value;
  }
  return undefined;
}

/** The frame's realtime cursor: a positive finite number, else 0. */
export function realtimeCursorOf(frame: AnyRecord): number {
  const message = frameMessage(frame);
  const inner = message ? asRecord(message.message) : null;
  for (const record of [frame, message, inner]) {
    const value = firstCursorField(record);
    if (value === undefined) continue;
    const number = typeof value === 'boolean' || value === '' ? NaN : Number(value);
    return Number.isFinite(number) && number > 0 ? number : 0;
  }
  return 0;
}

/** Trimmed text of a scalar, '' for anything else. */
export function textOf(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

/** The first value that is neither undefined nor null. */
export function firstOf(...values: unknown[]): unknown {
  return values.find((value) => value !== undefined && value !== null);
}

export function positiveNumber(value: unknown): number | undefined {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return undefined;
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : undefined;
}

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
