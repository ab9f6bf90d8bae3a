// The web push runtime: subscribing this browser, offered notifications shown through the push worker, and the
// worker's notifications of read messages cleared. Nothing here throws to its callers.
import { getMyPersonId } from '../../api/person';
import { offeredMessageIdOf, positiveSafeId, readPointerOf } from '../../api/decoders/notification';
import { asRecord, type AnyRecord } from '../../lib/object';
import { notificationPost } from './backend';
import {
  applicationServerKey,
  WEB_PUSH_TEXTS,
  webPushPermission,
  webPushState,
  webPushSupported,
  WORKER_PATH,
  type ToggleResult,
} from './pushState';

export const OFFER_DELAY_MS = 1_000;
export const WORKER_REPLY_MS = 1_800;
const SHOWN_STATUSES = new Set(['shown', 'already_shown', 'already_read', 'visible']);

/** Told of every clearing of read notifications (the desktop's own notifications listen here). */
export type ReadClearListener = (sessionKey: string, lastReadId: number) => void;

const inFlight = new Set<number>();
const readClearListeners = new Set<ReadClearListener>();
let initialized = false;

async function registration(): Promise<ServiceWorkerRegistration | null> {
  try {
    return (await navigator.serviceWorker.getRegistration(WORKER_PATH)) ?? null;
  } catch {
    return null;
  }
}

async function currentSubscription(): Promise<PushSubscription | null> {
  if (!webPushSupported()) return null;
  try {
    const found = await registration();
    return (await found?.pushManager.getSubscription()) ?? null;
  } catch {
    return null;
  }
}

function messageOf(error: unknown, fallback: string): string {
  const text = error instanceof Error ? error.message : '';
  return text.trim() ? text : fallback;
}

export async function webPushSubscribed(): Promise<boolean> {
  try {
    const subscription = await currentSubscription();
    if (!subscription) return false;
    const answer = await notificationPost('webPushStatus', { endpoint: subscription.endpoint });
    return answer.subscribed === true;
  } catch {
    return false;
  }
}

export async function enableWebPush(): Promise<ToggleResult> {
  if (!webPushSupported()) return { state: 'unsupported', subscribed: false, error: null };
  let permission: NotificationPermission;
  try {
    permission = await window.Notification.requestPermission();
  } catch {
    permission = 'denied';
  }
  if (permission !== 'granted') return { state: webPushState(false), subscribed: false, error: null };
  try {
    const config = await notificationPost('webPushConfig', {});
    const publicKey = typeof config.public_key === 'string' ? config.public_key : '';
    if (!publicKey) throw new Error(WEB_PUSH_TEXTS.noPublicKey);
    const script = typeof config.service_worker === 'string' && config.service_worker ? config.service_worker : '';
    const registered = await navigator.serviceWorker.register(script || WORKER_PATH, { scope: '/' });
    const subscription =
      (await registered.pushManager.getSubscription()) ??
      (await registered.pushManager.subscribe({
        userVisibleOnly: true,
        applicationServerKey: applicationServerKey(publicKey),
      }));
    const saved = await notificationPost('webPushSubscribe', { subscription: subscription.toJSON() });
    if (!saved.endpoint_key) throw new Error(WEB_PUSH_TEXTS.subscriptionNotSaved);
    return { state: 'enabled', subscribed: true, error: null };
  } catch (error) {
    return { state: webPushState(false), subscribed: false, error: messageOf(error, WEB_PUSH_TEXTS.enableFailed) };
  }
}

export async function disableWebPush(): Promise<ToggleResult> {
  if (!webPushSupported()) return { state: 'unsupported', subscribed: false, error: null };
  try {
    const subscription = await currentSubscription();
    if (subscription) {
      const endpoint = subscription.endpoint;
      await subscription.unsubscribe();
      await notificationPost('webPushUnsubscribe', { endpoint });
    }
    return { state: webPushState(false), subscribed: false, error: null };
  } catch (error) {
    return { state: webPushState(true), subscribed: true, error: messageOf(error, WEB_PUSH_TEXTS.disableFailed) };
  }
}

async function activeWorker(): Promise<ServiceWorker | null> {
  return (await registration())?.active ?? null;
}

export async function clearWebPushNotifications(tag?: string | null): Promise<boolean> {
  if (!webPushSupported()) return false;
  try {
    const worker = await activeWorker();
    if (!worker) return false;
    worker.postMessage({ type: 'qz-clear-notifications', tag: tag ?? null });
    return true;
  } catch {
    return false;
  }
}

export async function clearReadWebPushNotifications(sessionKey: string, lastReadId: number): Promise<void> {
  const key = typeof sessionKey === 'string' ? sessionKey : '';
  const upTo = positiveSafeId(lastReadId);
  for (const listener of readClearListeners) {
    try {
      if (key && upTo) listener(key, upTo);
    } catch {
      /* a listener's failure is its own */
    }
  }
  if (!webPushSupported() || !key || !upTo) return;
  try {
    const personId = getMyPersonId();
    if (personId === null || personId <= 0) return;
    const worker = await activeWorker();
    worker?.postMessage({ type: 'qz-clear-notifications', person_id: personId, session_key: key, up_to: upTo });
  } catch {
    /* ignored */
  }
}

/** Adds a listener of read-notification clearing; answers the function that removes it. */
export function onReadNotificationsCleared(listener: ReadClearListener): () => void {
  readClearListeners.add(listener);
  return () => readClearListeners.delete(listener);
}

export function initializeWebPushRuntime(): void {
  if (initialized || !webPushSupported()) return;
  initialized = true;
  void registration()
    .then((found) => found?.update())
    .catch(() => undefined);
}

/** Asks the worker to show the notification; answers its status, "timeout" or "error". */
function askWorker(worker: ServiceWorker, notification: unknown): Promise<string> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    let settled = false;
    const settle = (status: string) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      channel.port1.onmessage = null;
      channel.port1.close();
      resolve(status);
    };
    const timer = setTimeout(() => settle('timeout'), WORKER_REPLY_MS);
    channel.port1.onmessage = (event: MessageEvent) => {
      const data = asRecord(event.data);
      settle(data && data.status !== undefined && data.status !== null ? String(data.status) : '');
    };
    try {
      worker.postMessage({ type: 'qz-show-notification', notification }, [channel.port2]);
    } catch {
      settle('error');
    }
  });
}

async function deliver(id: number): Promise<void> {
  const subscription = await currentSubscription();
  if (!subscription || webPushPermission() !== 'granted') return;
  const endpoint = subscription.endpoint;
  const answer = await notificationPost('webPushDelivery', { chat_message_id: id, endpoint });
  if (answer.status !== 'ready' || answer.notification === undefined || answer.notification === null) return;
  const worker = await activeWorker();
  if (!worker) return;
  const status = await askWorker(worker, answer.notification);
  if (SHOWN_STATUSES.has(status))
    await notificationPost('webPushDelivery', { action: 'shown', chat_message_id: id, endpoint });
}

function offer(id: number): void {
  if (!id || inFlight.has(id)) return;
  inFlight.add(id);
  setTimeout(() => {
    deliver(id)
      .catch(() => undefined)
      .finally(() => inFlight.delete(id));
  }, OFFER_DELAY_MS);
}

export function handleWebPushEvent(frame: AnyRecord): void {
  if (!webPushSupported()) return;
  initializeWebPushRuntime();
  if (frame?.type === 'chat_notification_offer') {
    offer(offeredMessageIdOf(frame));
  } else if (frame?.type === 'chat_read_state_update') {
    const { chatKey, lastReadId } = readPointerOf(frame);
    if (lastReadId > 0 && chatKey) void clearReadWebPushNotifications(chatKey, lastReadId);
  }
}

/** Test hook: forget the initialised flag, the offers in flight and the listeners. */
export function resetWebPushForTests(): void {
  initialized = false;
  inFlight.clear();
  readClearListeners.clear();
}
