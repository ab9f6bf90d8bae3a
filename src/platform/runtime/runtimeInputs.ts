// Reading the runtime's inputs: the page address, the published globals, the desktop configuration and the
// web session carriers (storage and cookie) a page outside a profile falls back on.
import { isPlainObject } from '../../lib/object';
import { localStore } from '../../lib/storage';
import { firstString } from '../../lib/values';
import { STORAGE_KEYS } from '../texts';
import {
  BOOTSTRAP_PATHS,
  CONFIG_RAW_BACKEND_PATHS,
  CONFIG_RUNTIME_PATHS,
  valueAtPath,
  type RecordPath,
} from './backendPaths';
import './globals';
import type { HeaderMap, RuntimeOverrides } from './types';
import { isAbsoluteHttpUrl, isLocalHostUrl, trimTrailingSlashes } from './urls';

export function cleanHeaderMap(value: unknown): HeaderMap {
  const out: HeaderMap = {};
  if (!isPlainObject(value)) return out;
  for (const [name, headerValue] of Object.entries(value)) {
    if (typeof headerValue !== 'string') continue;
    const key = name.trim();
    const text = headerValue.trim();
    if (key && text) out[key] = text;
  }
  return out;
}

export function removeWebCarriers(): void {
  for (const key of STORAGE_KEYS.webSessionCarriers) localStore.remove(key);
}

function readCookie(name: string): string | null {
  try {
    for (const part of document.cookie.split(';')) {
      const at = part.indexOf('=');
      if (at < 0 || part.slice(0, at).trim() !== name) continue;
      const raw = part.slice(at + 1).trim();
      try {
        return decodeURIComponent(raw);
      } catch {
        return raw;
      }
    }
  } catch {
    /* no cookies */
  }
  return null;
}

/** The web session carriers in the order they are trusted; each may hold anything, so callers normalise. */
export function webSessionCarriers(): unknown[] {
  return [window.QZ_SESSION, localStore.get('qz_session'), localStore.get('qz-session'), readCookie('qz_session')];
}

export function addressInputs(): RuntimeOverrides {
  const out: RuntimeOverrides = {};
  let params: URLSearchParams;
  try {
    params = new URLSearchParams(window.location.search);
  } catch {
    return out;
  }
  const get = (name: string) => firstString(params.get(name));
  const target = get('dezavu_runtime_target');
  if (target) out.target = target;
  const session = firstString(
    ...['dezavu_runtime_session', 'dezavu_qz_session', 'qz_session', 'sessid'].map((n) => params.get(n)),
  );
  const mode = get('dezavu_ws_session_mode');
  if (session) {
    out.sessionToken = session;
    out.wsSessionMode = mode ?? 'query';
  } else if (mode) {
    out.wsSessionMode = mode;
  }
  const authorization = get('authorization_token');
  if (authorization) {
    out.authorizationToken = authorization;
    out.authorizationHeaders = { Authorization: `Bearer ${authorization}` };
  }
  const serverKey = get('qz_server_key');
  if (serverKey) out.serverAccessHeaders = { 'X-QZ-Server-Key': serverKey };
  return out;
}

/** Later layers win; undefined members and layers that are not plain objects are passed over. */
export function mergeInputs(...layers: unknown[]): RuntimeOverrides {
  const out: RuntimeOverrides = {};
  for (const layer of layers) {
    if (!isPlainObject(layer)) continue;
    for (const [key, value] of Object.entries(layer)) {
      if (value !== undefined) out[key] = value;
    }
  }
  return out;
}

/** The backend named by the desktop configuration or the bootstrap record, never a local host. */
export function desktopConfigApiBase(): string | null {
  const config = typeof window !== 'undefined' ? window.QZ_DESKTOP_CONFIG : undefined;
  const boot = typeof window !== 'undefined' ? window.QZ_DESKTOP_BOOTSTRAP : undefined;
  const candidates: Array<[unknown, RecordPath]> = [
    ...CONFIG_RUNTIME_PATHS.map((path): [unknown, RecordPath] => [config, path]),
    ...CONFIG_RAW_BACKEND_PATHS.map((path): [unknown, RecordPath] => [config, path]),
    ...BOOTSTRAP_PATHS.map((path): [unknown, RecordPath] => [boot, path]),
  ];
  for (const [root, path] of candidates) {
    const value = valueAtPath(root, path);
    if (typeof value !== 'string') continue;
    const text = trimTrailingSlashes(value.trim());
    if (text && isAbsoluteHttpUrl(text) && !isLocalHostUrl(text)) return text;
  }
  return null;
}
