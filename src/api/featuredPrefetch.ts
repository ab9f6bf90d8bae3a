// The featured entries' request: `widgetBootstrap`, else `featuredItems`. The app root starts it once at page
// start (with a saved session only); its first caller for that scope takes the started request, later callers
// load afresh.
import { getChatRuntime, hasAuthorization } from '../platform/runtime/chatRuntime';
import { featuredItems, widgetBootstrap } from './chatApi';
import { asRecord } from './records';

/** The answer the entries come from, or null when both calls failed. */
export type FeaturedAnswer = { source: 'bootstrap' | 'featured'; answer: unknown } | null;

const QUIET = { suppressErrorAlert: true };
const PLACEMENT = 'above_chat_list';
const SURFACES = new Set(['conversation', 'list']);

/** A bootstrap answer counts only when it names its surface. */
function namesSurface(answer: unknown): boolean {
  const surface = asRecord(asRecord(answer)?.data)?.surface;
  return typeof surface === 'string' && SURFACES.has(surface.trim());
}

export async function requestFeaturedItems(scope: string): Promise<FeaturedAnswer> {
  const body = { widget_scope: scope, placement: PLACEMENT };
  try {
    const answer = await widgetBootstrap(body, QUIET);
    if (namesSurface(answer)) return { source: 'bootstrap', answer };
  } catch {
    /* falls back to the plain entries */
  }
  try {
    return { source: 'featured', answer: await featuredItems(body, QUIET) };
  } catch {
    return null;
  }
}

let started: { scope: string; asker: string; answer: Promise<FeaturedAnswer> } | null = null;
let startTried = false;

/** Who asks: the profile and its backend (a renewed session is the same asker); a started answer serves only it. */
function askerOf(): string {
  const runtime = getChatRuntime();
  return JSON.stringify([runtime.profileId, runtime.apiBaseUrl]);
}

/** A saved or restored session to ask with; before sign-in there is none, and nothing is sent. */
function hasSession(): boolean {
  try {
    return Boolean(getChatRuntime().sessionToken) || hasAuthorization();
  } catch {
    return false;
  }
}

/** Starts the request once per page, for a page with a session; later calls do nothing. */
export function startFeaturedItems(scope: string | null): void {
  if (startTried) return;
  startTried = true;
  if (scope && hasSession()) started = { scope, asker: askerOf(), answer: requestFeaturedItems(scope) };
}

/** The started request to the first caller of its scope (same profile and backend); any other call loads afresh. */
export function takeFeaturedItems(scope: string): Promise<FeaturedAnswer> {
  if (started && started.scope === scope) {
    const { answer, asker } = started;
    started = null;
    if (asker === askerOf()) return answer;
  }
  return requestFeaturedItems(scope);
}

/** Tests: a page that has not started yet. */
export function resetFeaturedPrefetch(): void {
  started = null;
  startTried = false;
}
