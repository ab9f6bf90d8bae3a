// What this browser can do for push notifications, the state the settings show and its hint.
import { isDesktopHost } from '../../platform/host/core';

export const WORKER_PATH = '/api/Notification/serviceWorker';

export const WEB_PUSH_TEXTS = {
  noPublicKey: 'Сервер не отдал публичный ключ',
  subscriptionNotSaved: 'Не удалось сохранить подписку на сервере',
  enableFailed: 'Не удалось включить уведомления',
  disableFailed: 'Не удалось отключить уведомления',
} as const;

const HINTS = {
  unsupported: 'Этот браузер не умеет уведомления',
  blocked: 'Заблокировано. Замок в адресной строке → Уведомления → Разрешить',
  enabled: 'Уведомления подключены в этом браузере',
  granted_not_subscribed: 'Разрешение есть. Подключите этот браузер для получения уведомлений',
  askable: 'Разрешите уведомления в этом браузере',
} as const;

export type WebPushState = keyof typeof HINTS;

export interface ToggleResult {
  state: WebPushState;
  subscribed: boolean;
  error: string | null;
}

/**
 * True when the page has service workers, the push manager and notifications. The desktop page lives on the
 * host's own scheme, where no service worker can be registered: there the desktop's own notifications serve.
 */
export function webPushSupported(): boolean {
  try {
    return (
      !isDesktopHost() &&
      typeof navigator !== 'undefined' &&
      'serviceWorker' in navigator &&
      !!navigator.serviceWorker &&
      typeof window !== 'undefined' &&
      'PushManager' in window &&
      'Notification' in window
    );
  } catch {
    return false;
  }
}

export function webPushPermission(): NotificationPermission | 'unsupported' {
  if (!webPushSupported()) return 'unsupported';
  try {
    const permission = window.Notification.permission;
    return permission === 'granted' || permission === 'denied' ? permission : 'default';
  } catch {
    return 'unsupported';
  }
}

export function webPushState(subscribed = false): WebPushState {
  switch (webPushPermission()) {
    case 'unsupported':
      return 'unsupported';
    case 'denied':
      return 'blocked';
    case 'granted':
      return subscribed ? 'enabled' : 'granted_not_subscribed';
    default:
      return 'askable';
  }
}

export function webPushHint(state: string): string {
  return Object.hasOwn(HINTS, state) ? HINTS[state as WebPushState] : HINTS.askable;
}

/** The application server key: base64url padded with "=" to a multiple of 4, "-" read as "+" and "_" as "/". */
export function applicationServerKey(publicKey: string): Uint8Array<ArrayBuffer> {
  const padded = publicKey + '='.repeat((4 - (publicKey.length % 4)) % 4);
  const binary = atob(padded.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(new ArrayBuffer(binary.length));
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
