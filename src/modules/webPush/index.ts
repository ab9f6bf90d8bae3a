// The web push runtime's public face (the app root, the read tracking and the profile settings use it).
export {
  applicationServerKey,
  WEB_PUSH_TEXTS,
  webPushHint,
  webPushPermission,
  webPushState,
  webPushSupported,
  WORKER_PATH,
  type ToggleResult,
  type WebPushState,
} from './pushState';
export {
  clearReadWebPushNotifications,
  clearWebPushNotifications,
  disableWebPush,
  enableWebPush,
  handleWebPushEvent,
  initializeWebPushRuntime,
  onReadNotificationsCleared,
  OFFER_DELAY_MS,
  webPushSubscribed,
  WORKER_REPLY_MS,
  type ReadClearListener,
} from './runtime';
