// Requests that carry the session, a password or a pairing code never follow a redirect: followed, the request
// would be sent again, credentials and body included, to wherever the answer points.

export const REDIRECT_REFUSED_TEXT = 'Сервер перенаправил запрос на другой адрес. Запрос остановлен.';

export class RedirectRefusedError extends Error {
  constructor(readonly status: number) {
    super(REDIRECT_REFUSED_TEXT);
    this.name = 'RedirectRefusedError';
  }
}

/** A browser hands a stopped redirect over as an opaque answer with status 0; other fetches hand it over as is. */
export function isStoppedRedirect(status: number | undefined, type?: string): boolean {
  return type === 'opaqueredirect' || status === 0 || (status !== undefined && status >= 300 && status < 400);
}

/** `fetch` stopped at any redirect, which rejects with `RedirectRefusedError`. */
export async function fetchWithoutRedirect(url: string, init: RequestInit = {}): Promise<Response> {
  const response = await fetch(url, { ...init, redirect: 'manual' });
  if (isStoppedRedirect(response.status, response.type)) throw new RedirectRefusedError(response.status);
  return response;
}
