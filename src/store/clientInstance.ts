// This tab's client instance id: sent with each callback and echoed in its acknowledgement, so that a tab acts
// only on its own. Kept in session storage (one per tab); the tabs of a profile compare ids over a
// BroadcastChannel, because a tab the browser duplicates starts with a copy of the other's session storage.
import { getChatRuntime } from '../api/runtimeAccess';
import { profileStorageKey } from '../platform/storage/profileStorage';
import { sessionStore } from '../lib/storage';

export const CLIENT_INSTANCE_KEY = 'dezavu.client_instance_id';
export const CLIENT_INSTANCE_CHANNEL_KEY = 'dezavu.client_instance_id.v1';
export const CLIENT_INSTANCE_HELLO = 'dezavu-client-instance:hello';
/** Ids this tab gave up stay its own for late acknowledgements of callbacks sent under them. */
export const GIVEN_UP_ID_GRACE_MS = 300_000;
const INIT_RETRY_DELAY_MS = 250;

interface Hello {
  type: typeof CLIENT_INSTANCE_HELLO;
  id: string;
  nonce: string;
  reason: string;
  ts: number;
}

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

function randomBase36(length: number): string {
  const bytes = new Uint8Array(length);
  try {
    crypto.getRandomValues(bytes);
  } catch {
    for (let index = 0; index < length; index += 1) bytes[index] = Math.floor(Math.random() * 256);
  }
  return Array.from(bytes, (byte) => BASE36[byte % 36]).join('');
}

function randomUuid(): string | null {
  try {
    return typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function' ? crypto.randomUUID() : null;
  } catch {
    return null;
  }
}

function newClientInstanceId(): string {
  const uuid = randomUuid();
  return `qzcid:${uuid ?? `${Date.now().toString(36)}:${randomBase36(10)}`}`;
}

const nonce = randomUuid() ?? `${Date.now().toString(36)}:${randomBase36(16)}`;

let heldId: string | null = null;
let heldNamespace: string | null | undefined;
const givenUp = new Map<string, number>();
let channel: BroadcastChannel | null = null;
let channelNamespace: string | null | undefined;

function currentNamespace(): string | null {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
}

function announce(reason: string): void {
  if (!channel || !heldId) return;
  const hello: Hello = { type: CLIENT_INSTANCE_HELLO, id: heldId, nonce, reason, ts: Date.now() };
  try {
    channel.postMessage(hello);
  } catch {
    /* a closed channel: the id still serves this tab */
  }
}

function takeNewId(namespace: string | null): string {
  heldId = newClientInstanceId();
  sessionStore.set(profileStorageKey(namespace, CLIENT_INSTANCE_KEY), heldId);
  return heldId;
}

function onHello(event: MessageEvent): void {
  const hello = event.data as Partial<Hello> | null;
  if (!hello || hello.type !== CLIENT_INSTANCE_HELLO || typeof hello.nonce !== 'string') return;
  if (hello.nonce === nonce || !heldId || hello.id !== heldId) return;
  // Two tabs with one id: the tab with the greater nonce changes, the other tells it to.
  if (hello.nonce > nonce) {
    givenUp.set(heldId, Date.now());
    takeNewId(channelNamespace ?? null);
    announce('duplicate_tab_collision');
  } else {
    announce('duplicate_tab_seen');
  }
}

function joinChannel(namespace: string | null): void {
  if (channel && channelNamespace === namespace) return;
  if (channel) {
    channel.close();
    channel = null;
  }
  channelNamespace = namespace;
  if (typeof BroadcastChannel === 'undefined') return;
  try {
    channel = new BroadcastChannel(profileStorageKey(namespace, CLIENT_INSTANCE_CHANNEL_KEY));
  } catch {
    channel = null;
    return;
  }
  channel.onmessage = onHello;
  setTimeout(() => announce('init'), 0);
  setTimeout(() => announce('init_retry'), INIT_RETRY_DELAY_MS);
}

export function getClientInstanceId(): string {
  if (typeof window === 'undefined') return 'qzcid:ssr';
  const namespace = currentNamespace();
  if (heldNamespace !== namespace) {
    heldId = null;
    givenUp.clear();
    heldNamespace = namespace;
  }
  if (!heldId) {
    const stored = sessionStore.get(profileStorageKey(namespace, CLIENT_INSTANCE_KEY))?.trim();
    if (stored) heldId = stored;
    else takeNewId(namespace);
  }
  joinChannel(namespace);
  return heldId as string;
}

export function isOwnClientInstanceId(id: unknown): boolean {
  const text = typeof id === 'string' ? id.trim() : '';
  if (!text) return false;
  if (text === getClientInstanceId()) return true;
  const since = givenUp.get(text);
  return since !== undefined && Date.now() - since < GIVEN_UP_ID_GRACE_MS;
}
