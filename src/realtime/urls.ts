// Address rules of the realtime connection: masking for logs, the desktop usability check, the back-off
// schedule and the browser-transport ticket form.
import { isLocalHostUrl, isLoopbackHttpOrigin, wsHttpOrigin } from '../platform/runtime/urls';
import { MASKED_QUERY_PARAMS, RECONNECT_SCHEDULE, SESSION_QUERY_PARAMS, TICKET_PATTERN, TICKET_PREFIX } from './texts';

const MASKED = new Set(MASKED_QUERY_PARAMS.map((name) => name.toLowerCase()));
const SESSION = new Set(SESSION_QUERY_PARAMS.map((name) => name.toLowerCase()));

/** The address with every session or ticket value replaced by "***"; also for text that does not parse. */
export function maskUrl(address: string): string {
  if (!address) return address;
  return address.replace(/([?&])([^=&#]+)=([^&#]*)/g, (whole, lead: string, name: string) =>
    MASKED.has(safeDecode(name).toLowerCase()) ? `${lead}${name}=***` : whole,
  );
}

function safeDecode(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** Removes the session carriers and the ticket (any letter case) and the fragment. */
export function stripSessionQuery(url: URL): URL {
  const out = new URL(url.toString());
  for (const name of [...out.searchParams.keys()]) {
    if (SESSION.has(name.toLowerCase())) out.searchParams.delete(name);
  }
  out.hash = '';
  return out;
}

/**
 * Whether the desktop page may connect to this address. A relative address only works behind a development
 * server at a loopback origin; the web view's own "<name>.localhost" origin is never a backend.
 */
export function isUsableDesktopWsUrl(address: string, pageOrigin: string): boolean {
  if (!/^wss?:\/\//i.test(address)) return isLoopbackHttpOrigin(pageOrigin);
  const origin = wsHttpOrigin(address);
  if (!origin) return false;
  return !(isLocalHostUrl(origin) && !isLoopbackHttpOrigin(origin));
}

export function reconnectDelayFor(elapsedMs: number): number {
  let delay = RECONNECT_SCHEDULE[0][1];
  for (const [threshold, value] of RECONNECT_SCHEDULE) if (elapsedMs >= threshold) delay = value;
  return delay;
}

export function formatDelay(ms: number): string {
  if (ms < 1000) return `${Math.round(ms)} мс`;
  if (ms < 60_000) return `${Math.round(ms / 1000)} сек`;
  return `${Math.round(ms / 60_000)} мин`;
}

export function isTicketForm(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith(TICKET_PREFIX) && TICKET_PATTERN.test(value);
}
