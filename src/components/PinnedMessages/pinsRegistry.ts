// The pins the bar knows, published per chat for the message menu (which asks whether a message is pinned), under
// every alias of the chat. A module store, not a page global; "dezavu:message-pins:changed" tells other listeners.
import type { PinnedMessage } from '../../api/decoders/pinnedMessages';
import { toSessionKey } from '../../api/sessionKeys';
import { Emitter } from '../../lib/emitter';
import { scalarText } from '../../lib/values';
import { PINS_EVENTS } from './pinsTexts';
import type { PinsState } from './pinsModel';

export interface PublishedPins {
  current: PinnedMessage | null;
  count: number;
  items: PinnedMessage[];
  status: PinsState['status'];
  updatedAt: number;
}

const bySession = new Map<string, PublishedPins>();
const owners = new Map<string, string[]>();
const changes = new Emitter<{ change: [aliases: string[]] }>();

function aliasesOf(state: PinsState): string[] {
  const values: unknown[] = [state.sessionId, state.current?.sessionId, state.current?.sessionPk];
  for (const pin of state.items) values.push(pin.sessionId, pin.sessionPk);
  const out = new Set<string>();
  for (const value of values) {
    const text = scalarText(value);
    if (!text) continue;
    out.add(text);
    const key = toSessionKey(text);
    if (key) out.add(key);
  }
  return [...out];
}

function announce(sessionId: string, aliases: string[], state: PublishedPins | null): void {
  changes.emit('change', aliases);
  try {
    window.dispatchEvent(
      new CustomEvent(PINS_EVENTS.changed, { detail: { session_id: sessionId, session_aliases: aliases, state } }),
    );
  } catch {
    /* no page */
  }
}

/** Publishes the chat's pins state under its aliases (the previous aliases of the same chat are replaced). */
export function publishPins(state: PinsState): void {
  const aliases = aliasesOf(state);
  for (const alias of owners.get(state.sessionId) ?? []) bySession.delete(alias);
  const published: PublishedPins = {
    current: state.current,
    count: state.count,
    items: state.items,
    status: state.status,
    updatedAt: state.updatedAt,
  };
  for (const alias of aliases) bySession.set(alias, published);
  owners.set(state.sessionId, aliases);
  announce(state.sessionId, aliases, published);
}

/** Forgets a chat's pins (its bar went away). */
export function unpublishPins(sessionId: string): void {
  const aliases = owners.get(sessionId) ?? [];
  for (const alias of aliases) bySession.delete(alias);
  owners.delete(sessionId);
  announce(sessionId, aliases, null);
}

/** The published pins of a chat, looked up as given and as its session key. */
export function publishedPinsOf(session: unknown): PublishedPins | undefined {
  const text = scalarText(session);
  if (!text) return undefined;
  return bySession.get(text) ?? bySession.get(toSessionKey(text));
}

/** Calls back with the aliases of every chat whose pins change; answers the unsubscribe. */
export function subscribePublishedPins(listener: (aliases: string[]) => void): () => void {
  return changes.on('change', listener);
}

export function resetPublishedPinsForTests(): void {
  bySession.clear();
  owners.clear();
}
