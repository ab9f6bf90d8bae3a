// The list's failure text: the envelope's `err`, the response body's `err`, the error's message, else the fallback.
import { asRecord } from '../../../api/records';

export function getApiErrorMessageOf(error: unknown, fallback: string): string {
  const record = asRecord(error) ?? {};
  const found = [
    asRecord(record.payload)?.err,
    asRecord(asRecord(record.response)?.data)?.err,
    error instanceof Error ? error.message : record.message,
  ].find((value) => typeof value === 'string' && value.trim() !== '');
  return typeof found === 'string' ? found : fallback;
}
