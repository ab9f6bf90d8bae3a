// The customer card and history client: the shared client's configuration (backend base, credentials, request
// rules) without its global alert; a failure shows the error notice here (once) and rejects with its text.
// Cancellations reject silently.
import { showApiAlert } from './alertBus';
import { apiClient, isCancellation } from './client';
import { backendErrorText } from './errors';
import { resolveApiUrl } from './runtimeAccess';
import type { AnyRecord } from './records';

export const CUSTOMER_PATHS = {
  card: '/api/QzCrmPerson/card',
  save: '/api/QzCrmPerson/save',
  cardBlocks: '/api/QzCrmPerson/cardBlocks',
  cardBlocksSave: '/api/QzCrmPerson/cardBlocksSave',
  visitContext: '/api/Chat/visitContext',
  history: '/api/QzCrmHistory/timeline',
} as const;

export const REQUEST_FAILED = 'Ошибка запроса';

/** A failed customer request: `message` is the text the user saw. */
export class CustomerRequestError extends Error {}

interface RequestOptions {
  signal?: AbortSignal;
  /** No notice for this failure (the caller shows its own text). */
  quiet?: boolean;
}

async function run(send: () => Promise<{ data: unknown }>, options: RequestOptions): Promise<unknown> {
  try {
    return (await send()).data;
  } catch (error) {
    if (isCancellation(error)) throw error;
    const fallback = error instanceof Error && error.message ? error.message : REQUEST_FAILED;
    const shown = backendErrorText(error, fallback);
    if (!options.quiet) showApiAlert(shown, { type: 'error' });
    console.error('customer request failed', error);
    throw new CustomerRequestError(shown);
  }
}

export function customerGet(path: string, params: AnyRecord, options: RequestOptions = {}): Promise<unknown> {
  return run(
    () => apiClient.get(resolveApiUrl(path), { params, signal: options.signal, suppressErrorAlert: true }),
    options,
  );
}

export function customerPost(path: string, body: AnyRecord, options: RequestOptions = {}): Promise<unknown> {
  return run(
    () => apiClient.post(resolveApiUrl(path), body, { signal: options.signal, suppressErrorAlert: true }),
    options,
  );
}

export const isCustomerCancel = isCancellation;

export const CONTACT_PATHS = {
  list: '/api/QzCrmPerson/contact/list',
  add: '/api/QzCrmPerson/contact/add',
  save: '/api/QzCrmPerson/contact/save',
  remove: '/api/QzCrmPerson/contact/delete',
  setPreferred: '/api/QzCrmPerson/contact/setPreferred',
  toggleActive: '/api/QzCrmPerson/contact/toggleActive',
  reorder: '/api/QzCrmPerson/contact/reorder',
} as const;
