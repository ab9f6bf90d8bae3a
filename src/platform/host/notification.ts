// Desktop notifications through the host's notification facility (the desktop's notification service).
import { invoke } from './core';
import { listen } from './event';

export type Permission = 'granted' | 'denied' | 'default';

/** The host's event when the user clicks a notification that has a tag: payload {tag}. */
export const NOTIFICATION_CLICK_EVENT = 'qz-notification-click';

export interface NotificationOptions {
  title: string;
  body?: string;
  tag?: string;
}

export function isPermissionGranted(): Promise<boolean> {
  return invoke<boolean>('plugin:notification|is_permission_granted', {});
}

export function requestPermission(): Promise<Permission> {
  return invoke<Permission>('plugin:notification|request_permission', {});
}

export function sendNotification(options: NotificationOptions | string): void {
  const body = typeof options === 'string' ? { title: options } : options;
  invoke('plugin:notification|notify', { options: body }).catch((error) =>
    console.error('[notification] notify failed', error),
  );
}

/** Withdraws the notifications with these tags from the desktop (tags never shown are no error). */
export function removeNotifications(tags: string[]): Promise<void> {
  return invoke<void>('plugin:notification|remove_active', { notifications: tags.map((tag) => ({ tag })) });
}

/**
 * Replaces the page's standard Notification interface with one that goes through the host, so the page's
 * notifications use the facility's permission and notify operations. A notification with a tag hears its click
 * (the host's click event, as `click` with `onclick`) and leaves the desktop on `close()`; a later notification
 * with the same tag replaces the earlier one, as in browsers.
 */
export function installNotificationBridge(target: Window = window): void {
  const open = new Map<string, HostNotification>();
  let listening: Promise<unknown> | null = null;
  const listenForClicks = () => {
    listening ??= listen<{ tag?: unknown }>(NOTIFICATION_CLICK_EVENT, (event) => {
      const tag = typeof event.payload?.tag === 'string' ? event.payload.tag : '';
      // Still open after the click: its click handler usually closes it, which withdraws it from the desktop.
      const notification = tag ? open.get(tag) : undefined;
      notification?.dispatchEvent(new Event('click'));
    }).catch((error) => console.error('[notification] click events unavailable', error));
  };

  class HostNotification extends EventTarget {
    static permission: NotificationPermission = 'granted';
    static async requestPermission(): Promise<NotificationPermission> {
      const permission = await requestPermission();
      HostNotification.permission = permission;
      return permission;
    }
    readonly title: string;
    readonly body: string;
    readonly tag: string;
    onclick: ((event: Event) => void) | null = null;
    onclose: ((event: Event) => void) | null = null;
    onerror: ((event: Event) => void) | null = null;
    onshow: ((event: Event) => void) | null = null;
    constructor(title: string, options: { body?: string; tag?: string } = {}) {
      super();
      this.title = title;
      this.body = options.body ?? '';
      this.tag = options.tag ?? '';
      this.addEventListener('click', (event) => this.onclick?.(event));
      this.addEventListener('close', (event) => this.onclose?.(event));
      if (this.tag) {
        open.set(this.tag, this);
        listenForClicks();
      }
      sendNotification({ title, body: this.body, tag: this.tag || undefined });
    }
    close(): void {
      if (!this.tag || open.get(this.tag) !== this) return;
      open.delete(this.tag);
      removeNotifications([this.tag]).catch((error) => console.error('[notification] remove failed', error));
      this.dispatchEvent(new Event('close'));
    }
  }
  Object.defineProperty(target, 'Notification', { value: HostNotification, configurable: true, writable: true });
}
