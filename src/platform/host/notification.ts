// Desktop notifications through the host's notification facility (the desktop's notification service).
import { invoke } from './core';

export type Permission = 'granted' | 'denied' | 'default';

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

/**
 * Replaces the page's standard Notification interface with one that goes through the host, so the
 * page's notifications use the facility's permission and notify operations.
 */
export function installNotificationBridge(target: Window = window): void {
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
      sendNotification({ title, body: this.body, tag: this.tag || undefined });
    }
    close(): void {}
  }
  Object.defineProperty(target, 'Notification', { value: HostNotification, configurable: true, writable: true });
}
