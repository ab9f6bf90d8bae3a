// Thunk failures travel as values: a text or a record with `message`, never a thrown error.
import { asRecord } from '../api/records';

export type Rejection = string | { message: string; [field: string]: unknown };

export function rejectionOf(error: unknown, fallback: string): string {
  if (typeof error === 'string' && error.trim()) return error;
  const message = asRecord(error)?.message;
  return typeof message === 'string' && message.trim() ? message : fallback;
}
