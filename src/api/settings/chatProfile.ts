// The signed-in user's chat profile. Callers that ask while a load is in flight share it.
import type { AxiosRequestConfig } from 'axios';
import { apiClient } from '../client';
import { asRecord, type AnyRecord } from '../records';

export const CHAT_PROFILE_PATH = '/api/chatProfile/get';

let pending: Promise<AnyRecord> | null = null;

/** The answer's `data`, else the answer itself. */
export function getChatProfile(config?: AxiosRequestConfig): Promise<AnyRecord> {
  pending ??= apiClient
    .get<unknown>(CHAT_PROFILE_PATH, config)
    .then((response) => {
      const body = asRecord(response.data) ?? {};
      return asRecord(body.data) ?? body;
    })
    .finally(() => {
      pending = null;
    });
  return pending;
}
