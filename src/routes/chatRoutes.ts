// Hash routes of the page (chat, join and section routes), the start route with the legacy URL parameters
// older links carry, the address bar writes and shareable chat links. Every hash is built by `buildRouteHash`.
import { nonBlankString } from '../lib/values';
import { getLocationOrigin } from '../platform/runtime/chatRuntime';
import { parseChatAddress } from './chatAddress';

export const SECTIONS = ['chats', 'groups', 'bots', 'unread'] as const;
export type Section = (typeof SECTIONS)[number];

export interface ChatRouteChat {
  kind: 'chat';
  address: string;
  messageId: number | null;
  tab: string | null;
  via: string | null;
  dialog?: string;
}
export type ChatRoute =
  { kind: 'empty' } | { kind: 'section'; section: Section } | { kind: 'join'; address: string } | ChatRouteChat;

export interface LegacyTarget {
  via: 'person_id' | 'user_id';
  value: string;
}
export interface BootRoute {
  route: ChatRoute;
  legacyTarget: LegacyTarget | null;
  fromLegacy: boolean;
}

const EMPTY: ChatRoute = { kind: 'empty' };
const TRUE_VALUES = ['1', 'true', 'yes', 'on', 'y'];
const FALSE_VALUES = ['0', 'false', 'no', 'off', 'n'];

// ---- parsing and building ------------------------------------------------------------------------------------

function decodeSegment(segment: string): string {
  const text = segment.trim();
  if (!text.includes('%')) return text;
  try {
    return decodeURIComponent(text).trim();
  } catch {
    return text;
  }
}

function chatRoute(used: string[], query: string): ChatRoute {
  const address = decodeSegment(used[0] ?? '');
  if (!address) return EMPTY;
  const params = new URLSearchParams(query);
  let messageId: number | null = null;
  const at = used.findIndex((segment, index) => index > 0 && segment.toLowerCase() === 'm');
  if (at > 0 && at + 1 < used.length) {
    const number = parseInt(used[at + 1], 10);
    if (Number.isFinite(number) && number > 0) messageId = number;
  }
  const route: ChatRouteChat = {
    kind: 'chat',
    address,
    messageId,
    tab: nonBlankString(params.get('tab')) ?? null,
    via: nonBlankString(params.get('via')) ?? null,
  };
  if (params.has('dialog')) route.dialog = (params.get('dialog') ?? '').trim();
  return route;
}

export function parseChatRoute(hash: unknown): ChatRoute {
  let text = typeof hash === 'string' ? hash.trim() : '';
  if (text.startsWith('#')) text = text.slice(1);
  if (!text) return EMPTY;
  const queryAt = text.indexOf('?');
  const path = queryAt < 0 ? text : text.slice(0, queryAt);
  const query = queryAt < 0 ? '' : text.slice(queryAt + 1);
  const segments = path.split('/').filter((segment) => segment !== '');
  if (!segments.length) return EMPTY;
  const head = segments[0].toLowerCase();
  if (head === 'c') return chatRoute(segments.slice(1), query);
  if (head === 'join') {
    const address = decodeSegment(segments[1] ?? '');
    return address ? { kind: 'join', address } : EMPTY;
  }
  if ((SECTIONS as readonly string[]).includes(head)) {
    return segments.length > 1 ? chatRoute(segments.slice(1), query) : { kind: 'section', section: head as Section };
  }
  return parseChatAddress(decodeSegment(segments[0])) ? chatRoute(segments, query) : EMPTY;
}

/** An address as one path segment: plain when safe, else percent-encoded with "@" and ":" kept readable. */
export function encodeAddressSegment(address: string): string {
  if (!/[/?#%\s]/.test(address)) return address;
  return encodeURIComponent(address).replace(/%40/g, '@').replace(/%3a/gi, ':');
}

export function buildRouteHash(route: ChatRoute | null | undefined): string {
  if (!route) return '';
  switch (route.kind) {
    case 'section':
      return `#/${route.section}`;
    case 'join':
      return `#/join/${encodeAddressSegment(route.address)}`;
    case 'chat': {
      let hash = `#/c/${encodeAddressSegment(route.address)}`;
      if (typeof route.messageId === 'number' && route.messageId > 0) hash += `/m/${route.messageId}`;
      const params = new URLSearchParams();
      for (const key of ['tab', 'via', 'dialog'] as const) {
        const value = route[key];
        if (typeof value === 'string' && value !== '') params.set(key, value);
      }
      const query = params.toString();
      return query ? `${hash}?${query}` : hash;
    }
    default:
      return '';
  }
}

function pageLocation(): Location | null {
  try {
    return typeof window === 'undefined' ? null : window.location;
  } catch {
    return null;
  }
}

export function currentChatRoute(): ChatRoute {
  const location = pageLocation();
  return location ? parseChatRoute(location.hash) : EMPTY;
}

// ---- URL state mode and the start route ----------------------------------------------------------------------

let urlStateEnabled: boolean | null = null;
let bootRoute: BootRoute | null = null;

function flagOf(value: string | null): boolean | null {
  if (value === null) return null;
  const text = value.trim().toLowerCase();
  if (TRUE_VALUES.includes(text)) return true;
  if (FALSE_VALUES.includes(text)) return false;
  return null;
}

function inFrame(): boolean {
  try {
    return window.self !== window.top;
  } catch {
    return true;
  }
}

export function isUrlStateEnabled(): boolean {
  if (urlStateEnabled !== null) return urlStateEnabled;
  const location = pageLocation();
  if (!location) return false;
  const params = new URLSearchParams(location.search);
  const explicit = flagOf(params.get('dezavu_url_state'));
  if (explicit !== null) {
    urlStateEnabled = explicit;
  } else {
    const hidden = ['dezavu_hide_chat_list', 'dezavu_hide_list', 'hide_chat_list', 'dezavu_business_only'].some(
      (key) => flagOf(params.get(key)) === true,
    );
    const widget = (params.get('dezavu_runtime_target') ?? '').trim() === 'widget';
    urlStateEnabled = !(hidden || widget || inFrame());
  }
  return urlStateEnabled;
}

const INVITE_PARAMS = ['dezavu_invite', 'invite', 'invite_token', 'token'];
const GROUP_PARAMS = ['g', 'group', 'dezavu_group', 'dezavu_public_name'];
const OTHER_LEGACY_PARAMS = ['dezavu_session', 'dezavu_person_id', 'dezavu_user', 'dezavu_user_id'];
const INVITE_PATH = /\/invite\/([^/?#]+)/;
const GROUP_PATH = /\/@([A-Za-z0-9_]{3,32})/;
const HASH_PARAM = (name: string) => new RegExp(`(?:^|[?#&])${name}=([^&]*)`);

function firstParam(params: URLSearchParams, keys: string[]): string {
  for (const key of keys) {
    const value = (params.get(key) ?? '').trim();
    if (value) return value;
  }
  return '';
}

/** A captured piece of the path or hash, percent-decoded; a capture that fails to decode counts as absent. */
function capture(pattern: RegExp, text: string): string {
  const match = pattern.exec(text);
  if (!match) return '';
  try {
    return decodeURIComponent(match[1]).trim();
  } catch {
    return '';
  }
}

function legacyRoute(location: Location): BootRoute | null {
  const params = new URLSearchParams(location.search);
  const hash = location.hash.replace(/^#/, '');
  const invite =
    firstParam(params, INVITE_PARAMS) || capture(INVITE_PATH, location.pathname) || capture(HASH_PARAM('invite'), hash);
  if (invite) return { route: { kind: 'join', address: `i:${invite}` }, legacyTarget: null, fromLegacy: true };
  const group = (
    firstParam(params, GROUP_PARAMS) ||
    capture(GROUP_PATH, location.pathname) ||
    capture(HASH_PARAM('g'), hash)
  )
    .replace(/^@+/, '')
    .trim()
    .toLowerCase();
  if (group) return { route: { kind: 'join', address: `@${group}` }, legacyTarget: null, fromLegacy: true };
  const session = firstParam(params, ['dezavu_session']);
  if (session) {
    return {
      route: { kind: 'chat', address: session, messageId: null, tab: null, via: null },
      legacyTarget: null,
      fromLegacy: true,
    };
  }
  const person = firstParam(params, ['dezavu_person_id']);
  if (person) return { route: EMPTY, legacyTarget: { via: 'person_id', value: person }, fromLegacy: true };
  const user = firstParam(params, ['dezavu_user', 'dezavu_user_id']);
  if (user) return { route: EMPTY, legacyTarget: { via: 'user_id', value: user }, fromLegacy: true };
  return null;
}

export function readBootRoute(): BootRoute {
  if (bootRoute) return bootRoute;
  const location = pageLocation();
  const route = location ? parseChatRoute(location.hash) : EMPTY;
  if (route.kind !== 'empty' || !location) {
    bootRoute = { route, legacyTarget: null, fromLegacy: false };
  } else {
    bootRoute = legacyRoute(location) ?? { route, legacyTarget: null, fromLegacy: false };
  }
  return bootRoute;
}

export type BootJoinTarget = { kind: 'group'; name: string } | { kind: 'invite'; token: string } | null;

export function readBootJoinTarget(): BootJoinTarget {
  const { route } = readBootRoute();
  if (route.kind !== 'join') return null;
  const address = route.address.trim();
  if (address.toLowerCase().startsWith('i:')) {
    const token = address.slice(2).trim();
    return token ? { kind: 'invite', token } : null;
  }
  if (address.startsWith('@')) {
    const name = address.replace(/^@+/, '').trim().toLowerCase();
    return name ? { kind: 'group', name } : null;
  }
  return null;
}

/** Test hook: forget the start route and the URL state mode. */
export function resetRouteStateForTests(): void {
  urlStateEnabled = null;
  bootRoute = null;
}

// ---- the address bar -----------------------------------------------------------------------------------------

function replaceUrl(url: string): void {
  window.history.replaceState(window.history.state, '', url);
}

export function stripLegacyRouteParams(): void {
  try {
    const location = pageLocation();
    if (!location) return;
    const params = new URLSearchParams(location.search);
    let changed = false;
    for (const key of [...INVITE_PARAMS, ...GROUP_PARAMS, ...OTHER_LEGACY_PARAMS]) {
      if (params.has(key)) {
        params.delete(key);
        changed = true;
      }
    }
    let path = location.pathname;
    const withoutGroup = path.replace(/\/@[A-Za-z0-9_]{3,32}\/?$/, '');
    const withoutInvite = withoutGroup.replace(/\/invite\/[^/?#]+\/?$/, '');
    if (withoutInvite !== path) {
      path = withoutInvite || '/';
      changed = true;
    }
    let hash = location.hash;
    if (hash && !hash.startsWith('#/') && /(?:^|[?#&])(?:g|invite)=/.test(hash)) {
      hash = '';
      changed = true;
    }
    if (!changed) return;
    const search = params.toString();
    replaceUrl(`${path}${search ? `?${search}` : ''}${hash}`);
  } catch {
    /* the address bar is best effort */
  }
}

export function clearJoinRoute(): void {
  stripLegacyRouteParams();
  try {
    const location = pageLocation();
    if (location && parseChatRoute(location.hash).kind === 'join') replaceUrl(`${location.pathname}${location.search}`);
  } catch {
    /* the address bar is best effort */
  }
}

export function writeRouteHash(route: ChatRoute, mode: 'replace' | 'push' = 'replace'): void {
  try {
    if (!isUrlStateEnabled()) return;
    const hash = buildRouteHash(route);
    const location = pageLocation();
    if (!hash || !location || location.hash === hash) return;
    const url = `${location.pathname}${location.search}${hash}`;
    if (mode === 'push') window.history.pushState(window.history.state, '', url);
    else replaceUrl(url);
  } catch {
    /* the address bar is best effort */
  }
}

export function canonicalizeRouteAddress(address: string): void {
  const route = currentChatRoute();
  const next = String(address ?? '').trim();
  if (route.kind !== 'chat' || !next || route.address === next) return;
  writeRouteHash({ ...route, address: next });
}

// ---- links ---------------------------------------------------------------------------------------------------

const WEB_PROTOCOLS = ['http:', 'https:'];

/** Where shareable links point: the runtime's web origin, else the page itself when it is a web page. */
function shareableBase(): string | null {
  try {
    const origin = new URL(getLocationOrigin());
    if (WEB_PROTOCOLS.includes(origin.protocol)) return `${origin.origin}/`;
  } catch {
    /* no web origin configured */
  }
  const location = pageLocation();
  if (location && WEB_PROTOCOLS.includes(location.protocol)) return `${location.origin}${location.pathname}`;
  return null;
}

/**
 * The absolute shareable link of a chat (and message) on the backend's web origin. The desktop page's own address
 * (its private scheme) opens nowhere else, so without a web origin there is no link (an empty text).
 */
export function buildChatLink(address: unknown, messageId?: unknown, via?: unknown, dialog?: unknown): string {
  const text = typeof address === 'string' ? address.trim() : '';
  if (!text) return '';
  const id = typeof messageId === 'number' ? messageId : Number(messageId);
  const route: ChatRouteChat = {
    kind: 'chat',
    address: text,
    messageId: Number.isFinite(id) && id > 0 ? Math.trunc(id) : null,
    tab: null,
    via: typeof via === 'string' && via ? via : null,
  };
  if (typeof dialog === 'string' && dialog) route.dialog = dialog;
  const base = shareableBase();
  return base ? `${base}${buildRouteHash(route)}` : '';
}
