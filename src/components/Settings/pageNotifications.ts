// The profile's "in the browser" notification channel: in the desktop app it is the desktop's own notifications
// (the host's permission), in a browser the web push subscription.
import { isDesktopHost } from '../../platform/host/core';
import { isPermissionGranted, requestPermission } from '../../platform/host/notification';
import {
  enableWebPush,
  webPushHint,
  webPushPermission,
  webPushSubscribed,
  type ToggleResult,
} from '../../modules/webPush';

export const DESKTOP_NOTICE_TEXTS = {
  denied: 'Уведомления запрещены в настройках системы',
} as const;

let desktopDenied = false;

export async function pageNotificationsOn(): Promise<boolean> {
  if (!isDesktopHost()) return webPushSubscribed();
  try {
    return await isPermissionGranted();
  } catch {
    return false;
  }
}

export function pageNotificationsDenied(): boolean {
  return isDesktopHost() ? desktopDenied : webPushPermission() === 'denied';
}

/** Switches them on; answers null on success, else the text to show. */
export async function enablePageNotifications(): Promise<string | null> {
  if (!isDesktopHost()) {
    const result: ToggleResult = await enableWebPush();
    return result.state === 'enabled' ? null : result.error || webPushHint(result.state);
  }
  try {
    const permission = await requestPermission();
    desktopDenied = permission === 'denied';
    return permission === 'granted' ? null : DESKTOP_NOTICE_TEXTS.denied;
  } catch {
    return DESKTOP_NOTICE_TEXTS.denied;
  }
}
