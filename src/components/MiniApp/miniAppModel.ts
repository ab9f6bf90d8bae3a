// The mini-app host's pure parts: which launch addresses may be framed, the frame address, the theme handed to the
// page, the launch answer, and what a message from the frame means.
import { asRecord, type AnyRecord } from '../../lib/object';

export const FRAME_SURFACE = 'web_dezavu';

const LOOPBACK_HOST = /^(localhost|127(\.\d{1,3}){3}|\[::1\])$/i;

/**
 * The launch address parsed, when a frame may show it: https (http only on a loopback host, which browsers treat
 * as secure too), and an origin that is neither the page's nor the backend's, so the framed page never shares
 * their storage or cookies. Anything else (unparsable, other schemes, our own origins) is refused.
 */
export function acceptedLaunchUrl(value: string, ownOrigins: string[]): URL | null {
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return null;
  }
  const secure = url.protocol === 'https:' || (url.protocol === 'http:' && LOOPBACK_HOST.test(url.hostname));
  if (!secure || url.username || url.password) return null;
  if (ownOrigins.some((origin) => origin && origin === url.origin)) return null;
  return url;
}

/** The launch address with the session, launch key, surface and bridge marks set. */
export function miniAppFrameUrl(launch: URL, sessionUuid: string, launchKey: string): string {
  const url = new URL(launch.href);
  url.searchParams.set('qz_miniapp_session', sessionUuid);
  url.searchParams.set('qz_miniapp_launch', launchKey);
  url.searchParams.set('qz_miniapp_surface', FRAME_SURFACE);
  url.searchParams.set('qz_miniapp_bridge', '1');
  return url.href;
}

/** The frame may run scripts and forms in its own (foreign) origin; no top navigation, popups or downloads. */
export const FRAME_SANDBOX = 'allow-scripts allow-forms allow-same-origin';

export function miniAppThemeParams(): AnyRecord {
  const dark =
    typeof window !== 'undefined' &&
    typeof window.matchMedia === 'function' &&
    window.matchMedia('(prefers-color-scheme: dark)').matches;
  const style = typeof document !== 'undefined' ? getComputedStyle(document.documentElement) : null;
  const read = (name: string) => style?.getPropertyValue(name).trim() ?? '';
  return {
    color_scheme: dark ? 'dark' : 'light',
    background_color: read('--chat-bg') || read('--background'),
    text_color: read('--foreground'),
    button_color: read('--primary'),
  };
}

export function unwrapMiniAppLaunchResponse(answer: unknown): AnyRecord {
  const record = asRecord(answer) ?? {};
  return asRecord(record.data) ?? record;
}

// ---- frame messages ------------------------------------------------------------------------------------------

const READY = ['qz-miniapp:ready', 'qz.webapp.ready', 'qzwebapp.ready', 'miniapp.ready', 'webapp.ready'];
const CLOSE = ['qz-miniapp:close', 'qz.webapp.close', 'qzwebapp.close', 'miniapp.close', 'webapp.close'];
const SEND_DATA = [
  'qz-miniapp:send-data',
  'qz.webapp.senddata',
  'qzwebapp.senddata',
  'miniapp.senddata',
  'webapp.senddata',
  'web_app_data',
];
const EVENT = ['qz-miniapp:event', 'qz.webapp.event', 'qzwebapp.event', 'miniapp.event', 'webapp.event'];
const EVENT_KEYS = ['event_type', 'eventType', 'mini_app_event_type', 'miniAppEventType', 'event_code', 'eventCode'];

export type FrameMessage =
  | { kind: 'ready' }
  | { kind: 'close'; reason: string }
  | { kind: 'event'; eventType: string; eventCode: string; payload: AnyRecord; closeAfter: boolean };

const text = (value: unknown) => (typeof value === 'string' && value.trim() ? value.trim() : '');

function payloadOf(record: AnyRecord): AnyRecord {
  const value = [record.payload, record.data, record.mini_app_data, record.miniAppData].find(
    (entry) => entry !== undefined,
  );
  if (value === undefined || value === null || value === '') return {};
  return asRecord(value) ? { ...(value as AnyRecord) } : { value };
}

export function eventCodeForType(type: string): string {
  switch (type) {
    case 'ready':
      return 'miniapp.ready';
    case 'closed':
    case 'close':
      return 'miniapp.closed';
    case 'error':
      return 'miniapp.error';
    case 'main_button':
      return 'miniapp.main_button.clicked';
    case 'back_button':
      return 'miniapp.back_button.clicked';
    case 'data':
      return 'miniapp.data';
    default:
      return `miniapp.${type.toLowerCase().replace(/[^a-z0-9_.-]+/g, '_')}`;
  }
}

function closeAfterOf(record: AnyRecord, fallback: boolean): boolean {
  const value = record.close_after ?? record.closeAfter;
  if (value === undefined || value === null) return fallback;
  if (typeof value === 'string') return ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase());
  return Boolean(value);
}

/** What a message from the frame asks, or null for anything that is not one of the bridge's messages. */
export function parseFrameMessage(data: unknown): FrameMessage | null {
  const record = asRecord(data);
  if (!record) return null;
  const type = (text(record.type) || text(record.event) || text(record.kind)).toLowerCase();
  if (READY.includes(type)) return { kind: 'ready' };
  if (CLOSE.includes(type)) {
    return { kind: 'close', reason: text(record.reason) || text(record.close_reason) || 'frame_closed' };
  }
  const sendData = SEND_DATA.includes(type);
  if (!sendData && !EVENT.includes(type) && !EVENT_KEYS.some((key) => Object.hasOwn(record, key))) return null;
  const eventType =
    text(record.event_type) ||
    text(record.eventType) ||
    text(record.mini_app_event_type) ||
    text(record.miniAppEventType) ||
    'data';
  const given = text(record.event_code) || text(record.eventCode) || text(record.code);
  const eventCode = given || (sendData ? 'miniapp.data' : eventCodeForType(eventType));
  return {
    kind: 'event',
    eventType,
    eventCode,
    payload: payloadOf(record),
    closeAfter: closeAfterOf(record, sendData),
  };
}
