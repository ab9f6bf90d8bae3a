// The app root's notification roads, set up once per page before the shell starts the realtime listener: the web
// push runtime takes its frames from the listener, and on the desktop our own message notifications take every
// frame and close what the read tracking clears.
import { registerWebPushHooks } from '../desktop/shell/realtimeListener';
import { installDesktopNotifications } from '../desktop/notifications/install';
import { handleWebPushEvent, initializeWebPushRuntime, onReadNotificationsCleared } from '../modules/webPush';

let done = false;

export function installNotificationRoads(): void {
  if (done) return;
  done = true;
  registerWebPushHooks({ initialize: initializeWebPushRuntime, handleEvent: handleWebPushEvent });
  const desktop = installDesktopNotifications();
  if (desktop) onReadNotificationsCleared((sessionKey, lastReadId) => desktop.clearRead(sessionKey, lastReadId));
}
