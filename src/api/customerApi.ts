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
  headers?: Record<string, string>;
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
    () =>
      apiClient.post(resolveApiUrl(path), body, {
        signal: options.signal,
        suppressErrorAlert: true,
        ...(options.headers ? { headers: options.headers } : {}),
      }),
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

export const NOTE_PATHS = {
  list: '/api/QzCrmPerson/note/list',
  add: '/api/QzCrmPerson/note/add',
  save: '/api/QzCrmPerson/note/save',
  remove: '/api/QzCrmPerson/note/delete',
} as const;

export const PILL_PATHS = {
  tag: {
    list: '/api/QzCrmPerson/tag/list',
    assign: '/api/QzCrmPerson/tag/assign',
    remove: '/api/QzCrmPerson/tag/remove',
    save: '/api/QzCrmPerson/tag/save',
    removeEntry: '/api/QzCrmPerson/tag/delete',
    create: null,
  },
  group: {
    list: '/api/QzCrmPerson/group/list',
    assign: '/api/QzCrmPerson/group/assign',
    remove: '/api/QzCrmPerson/group/remove',
    save: '/api/QzCrmPerson/group/save',
    removeEntry: '/api/QzCrmPerson/group/delete',
    create: '/api/QzCrmPerson/group/create',
  },
} as const;

export const COMPANY_PATHS = {
  personCompanies: '/api/QzCrmCompany/personCompanies',
  search: '/api/QzCrmCompany/search',
  suggest: '/api/QzCrmCompany/suggest',
  positions: '/api/QzCrmCompany/positions',
  positionsCreate: '/api/QzCrmCompany/positionsCreate',
  attach: '/api/QzCrmCompany/attach',
  detach: '/api/QzCrmCompany/detach',
  setPrimary: '/api/QzCrmCompany/setPrimary',
  lookupByInn: '/api/QzCrmCompany/lookupByInn',
  findByInn: '/api/QzCrmCompany/findByInn',
  create: '/api/QzCrmCompany/create',
} as const;

export const VATS_PATHS = {
  users: '/api/VatsConnector/listVatsUsers',
  start: '/api/VatsConnector/outgoingCallStart',
} as const;

export const EXTENSION_PATHS = {
  list: '/api/QzCrmExtension/list',
  issue: '/api/QzCrmExtension/runtimeIssue',
  proxy: '/api/QzCrmExtension/runtimeProxy',
} as const;
