// Where the player's audio comes from: blob and data addresses as they are; any other address resolves against
// the backend, and only the backend's origin gets the user's credentials.
import { apiOrigins } from '../../api/session';
import { resolveApiUrl } from '../../api/runtimeAccess';

/** The address a source names: blob: and data: as they are, others resolved against the backend. */
export function audioAddressOf(source: string): string {
  if (/^(blob|data):/i.test(source)) return source;
  return resolveApiUrl(source);
}

export function isLocalAddress(address: string): boolean {
  return /^(blob|data):/i.test(address);
}

function originOf(address: string): string | null {
  try {
    return new URL(address).origin;
  } catch {
    return null;
  }
}

export function isBackendAddress(address: string): boolean {
  const origin = originOf(address);
  return origin !== null && apiOrigins().has(origin);
}

/** The fetch options for an audio address: plain for blob and data, CORS otherwise, credentials to the backend only. */
export function audioFetchInit(address: string, signal?: AbortSignal): RequestInit {
  if (isLocalAddress(address)) return { signal };
  return {
    mode: 'cors',
    credentials: isBackendAddress(address) ? 'include' : 'omit',
    referrerPolicy: 'no-referrer',
    signal,
  };
}

/**
 * The media element's `crossOrigin` for an address: none for blob, data and the backend (the element's own
 * request then carries the backend's cookies), "anonymous" elsewhere so another origin never receives them.
 */
export function mediaCrossOrigin(address: string): 'anonymous' | undefined {
  return isLocalAddress(address) || isBackendAddress(address) ? undefined : 'anonymous';
}

export async function fetchAudioBlob(address: string, signal?: AbortSignal): Promise<Blob> {
  const response = await fetch(address, audioFetchInit(address, signal));
  if (!response.ok) throw new Error(`audio answer ${response.status}`);
  return response.blob();
}
