// The browser environment the report describes. It carries storage key names only, never values, and the page
// address without its query or fragment: the report is meant to be pasted elsewhere, and both may hold secrets.
import { isSecretKey, isSecretValue, type Redaction } from './redact';

function storageDump(label: 'localStorage' | 'sessionStorage', read: () => Storage, out: Redaction[]) {
  try {
    const storage = read();
    const items = Object.create(null) as Record<string, string>;
    for (let index = 0; index < storage.length; index += 1) {
      const key = storage.key(index);
      if (key === null) continue;
      const value = storage.getItem(key) ?? '';
      const reason = isSecretKey(key)
        ? 'browser_storage_secret_like_key'
        : isSecretValue(value)
          ? 'browser_storage_secret_like_value'
          : 'browser_storage_value_omitted';
      items[key] = `[redacted:${value.length} chars]`;
      out.push({ path: `${label}.${key}`, reason, value_type: 'string', value_length: value.length });
    }
    return { available: true, label, length: storage.length, items: { ...items } };
  } catch (error) {
    return { available: false, label, error: error instanceof Error ? error.message : String(error) };
  }
}

const omitted = (part: string) => (part ? '[omitted]' : '');

export function environmentOf(out: Redaction[]): Record<string, unknown> {
  if (typeof window === 'undefined') return { available: false, reason: 'no_window' };
  const { location, navigator } = window;
  let timezone = '';
  try {
    timezone = Intl.DateTimeFormat().resolvedOptions().timeZone ?? '';
  } catch {
    timezone = '';
  }
  const screen = window.screen
    ? {
        width: window.screen.width,
        height: window.screen.height,
        avail_width: window.screen.availWidth,
        avail_height: window.screen.availHeight,
      }
    : null;
  return {
    generated_from: 'dezavu_debug_trace_drawer',
    url: `${location.origin}${location.pathname}`,
    origin: location.origin,
    pathname: location.pathname,
    search: omitted(location.search),
    hash: omitted(location.hash),
    timezone,
    timezone_offset_minutes: new Date().getTimezoneOffset(),
    locale: navigator.language,
    languages: [...(navigator.languages ?? [])],
    user_agent: navigator.userAgent,
    platform: navigator.platform,
    online: navigator.onLine,
    visibility_state: document.visibilityState,
    viewport: { width: window.innerWidth, height: window.innerHeight, device_pixel_ratio: window.devicePixelRatio },
    screen,
    local_storage: storageDump('localStorage', () => window.localStorage, out),
    session_storage: storageDump('sessionStorage', () => window.sessionStorage, out),
  };
}
