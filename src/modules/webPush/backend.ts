// The notification service's methods under /api/Notification, through the shared API client.
import { apiClient } from '../../api/client';
import { asRecord, type AnyRecord } from '../../lib/object';

const BASE = '/api/Notification/';

/** The answer's `data` when present, else its `result`, else the body itself (an empty object for none). */
export function unwrapAnswer(body: unknown): AnyRecord {
  const record = asRecord(body);
  if (!record) return {};
  return asRecord(record.data) ?? asRecord(record.result) ?? record;
}

export async function notificationPost(method: string, body: AnyRecord): Promise<AnyRecord> {
  const response = await apiClient.post<unknown>(BASE + method, body, { suppressErrorAlert: true });
  return unwrapAnswer(response.data);
}
