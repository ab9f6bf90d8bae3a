// The backend's blocked recipients (session keys), fetched at most once a minute for all rows together.
// A failed look-up keeps the previous set.
import { useEffect, useSyncExternalStore } from 'react';
import { blockedRecipients } from '../../../api/chatApi';
import { payloadOf } from '../../../api/decoders/envelope';
import { asRecord } from '../../../api/records';
import { Emitter } from '../../../lib/emitter';

const TTL_MS = 60_000;

let keys: ReadonlySet<string> = new Set();
let fetchedAt = -Infinity;
let running: Promise<void> | null = null;
const changes = new Emitter<{ change: [] }>();

export function blockedKeysOf(answer: unknown): Set<string> {
  const data = payloadOf(answer);
  const items = Array.isArray(data.items) ? data.items : [];
  const out = new Set<string>();
  for (const item of items) {
    const key = asRecord(item)?.session_key;
    if (typeof key === 'string' && key.trim()) out.add(key.trim());
  }
  return out;
}

export function refreshBlockedRecipients(
  fetcher: () => Promise<unknown> = () => blockedRecipients({}),
  now = Date.now(),
): Promise<void> {
  if (running) return running;
  if (now - fetchedAt < TTL_MS) return Promise.resolve();
  fetchedAt = now;
  running = fetcher()
    .then((answer) => {
      keys = blockedKeysOf(answer);
      changes.emit('change');
    })
    .catch(() => undefined)
    .finally(() => {
      running = null;
    });
  return running;
}

function subscribe(listener: () => void): () => void {
  return changes.on('change', listener);
}

/** The blocked set for staff (an empty set for others); refreshed when older than a minute. */
export function useBlockedRecipients(enabled: boolean): ReadonlySet<string> {
  const current = useSyncExternalStore(subscribe, () => keys);
  useEffect(() => {
    if (!enabled) return undefined;
    void refreshBlockedRecipients();
    const timer = setInterval(() => void refreshBlockedRecipients(), TTL_MS);
    return () => clearInterval(timer);
  }, [enabled]);
  return enabled ? current : EMPTY;
}

const EMPTY: ReadonlySet<string> = new Set();

export function resetBlockedRecipientsForTests(): void {
  keys = new Set();
  fetchedAt = -Infinity;
  running = null;
}
