// The answer to the push service worker's question whether a notification is pointless because its message is on
// screen. One listener per page serves every timeline's check. It needs a service worker container on the page's
// origin; the desktop page (our own scheme) has none, so there this does nothing and never throws.
export const VISIBILITY_MESSAGE_TYPE = 'qz-chat-notification-visibility';
export const PUSH_WORKER_PATH = '/api/Notification/serviceWorker';
const GLOBAL_KEY = '__deZavuNotificationVisibilityV1';

export interface VisibilityCheck {
  (query: { personId: number; sessionKey: string; chatMessageId: number }): boolean;
}

interface PageRecord {
  checks: Set<VisibilityCheck>;
  container: ServiceWorkerContainer;
  listener: (event: MessageEvent) => void;
}

type PageGlobal = typeof globalThis & { [GLOBAL_KEY]?: PageRecord };

function containerOf(): ServiceWorkerContainer | null {
  let scope: Window = window;
  try {
    if (window.top && window.top.navigator) scope = window.top;
  } catch {
    scope = window;
  }
  try {
    const container = scope.navigator.serviceWorker as ServiceWorkerContainer | undefined;
    return container && typeof container.addEventListener === 'function' ? container : null;
  } catch {
    return null;
  }
}

/** The worker that sent the message is the backend's push worker on the page's own origin. */
function fromPushWorker(event: MessageEvent): boolean {
  const script = (event.source as { scriptURL?: unknown } | null)?.scriptURL;
  if (typeof script !== 'string') return false;
  try {
    const url = new URL(script);
    return url.origin === window.location.origin && url.pathname === PUSH_WORKER_PATH;
  } catch {
    return false;
  }
}

const positiveId = (value: unknown): number => {
  const number = Number(value);
  return Number.isSafeInteger(number) && number > 0 ? number : 0;
};

function answer(record: PageRecord, event: MessageEvent): void {
  const data = event.data as Record<string, unknown> | null;
  if (!data || typeof data !== 'object' || data.type !== VISIBILITY_MESSAGE_TYPE) return;
  const port = event.ports?.[0];
  if (!port || !fromPushWorker(event)) return;
  const personId = positiveId(data.person_id);
  const chatMessageId = positiveId(data.chat_message_id);
  const sessionKey = typeof data.session_key === 'string' ? data.session_key : String(data.session_key ?? '');
  let visible = false;
  if (personId && chatMessageId && sessionKey) {
    for (const check of record.checks) {
      try {
        visible = check({ personId, sessionKey, chatMessageId }) === true;
      } catch {
        visible = false;
      }
      if (visible) break;
    }
  }
  port.postMessage({
    person_id: data.person_id,
    session_key: data.session_key,
    chat_message_id: data.chat_message_id,
    visible,
  });
  port.close();
}

function install(): PageRecord | null {
  const page = globalThis as PageGlobal;
  if (page[GLOBAL_KEY]) return page[GLOBAL_KEY];
  const container = containerOf();
  if (!container) return null;
  const record: PageRecord = { checks: new Set(), container, listener: () => undefined };
  record.listener = (event: MessageEvent) => {
    try {
      answer(record, event);
    } catch {
      /* a broken message gets no answer */
    }
  };
  try {
    container.addEventListener('message', record.listener);
    container.startMessages?.();
  } catch {
    return null;
  }
  page[GLOBAL_KEY] = record;
  return record;
}

/** Adds a timeline's check; answers the function that removes it (the last one removes the listener). */
export function addVisibilityCheck(check: VisibilityCheck): () => void {
  if (typeof window === 'undefined') return () => undefined;
  const record = install();
  if (!record) return () => undefined;
  record.checks.add(check);
  return () => {
    record.checks.delete(check);
    if (record.checks.size) return;
    try {
      record.container.removeEventListener('message', record.listener);
    } catch {
      /* the container went away with the page */
    }
    const page = globalThis as PageGlobal;
    if (page[GLOBAL_KEY] === record) delete page[GLOBAL_KEY];
  };
}
