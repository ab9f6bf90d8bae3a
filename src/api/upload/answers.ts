// Reading upload answers: records, group ids and lists, in the forms the backend sends them.
import { asRecord } from '../../lib/object';
import { positiveInteger } from '../../lib/values';

export type Answer = Record<string, unknown>;

/** The answer body of a request; a `success: false` answer arrives as the client's failure with its `payload`. */
export async function answerOf(request: Promise<unknown>): Promise<Answer> {
  try {
    return asRecord(await request) ?? {};
  } catch (error) {
    const payload = asRecord(asRecord(error)?.payload);
    if (payload) return payload;
    throw error;
  }
}

/** The first positive id among the values, else 0. */
export function firstPositiveId(...values: unknown[]): number {
  for (const value of values) {
    const id = positiveInteger(value);
    if (id !== undefined) return id;
  }
  return 0;
}

export function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

/** A finite number of bytes of at least 0, else null. */
export function byteOffset(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.floor(value) : null;
}
