import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CONSOLE, EVENTS } from '../texts';
import { AUTHORIZATION_TOKEN_PREFIX, generateSessionToken, normalizeSessionToken } from './tokens';
import { joinApiUrl, stripSessionParams } from './urls';

const SESSION = 'S1sessiontoken0000000001';
const SESSION2 = 'S2sessiontoken0000000002';
const AUTH = `${AUTHORIZATION_TOKEN_PREFIX}authtoken000000001`;

type Call = { name: string; payload: unknown };
let calls: Call[];
let answerDelay: (name: string, index: number) => number;

function installHost() {
  calls = [];
  answerDelay = () => 0;
  window.__DEZAVU_IPC__ = {
    windowLabel: 'main',
    invoke: (name, payload) => {
      const index = calls.length;
      calls.push({ name, payload });
      return new Promise((resolve) =>
        setTimeout(
          () => {
            (window as unknown as { __done: Call[] }).__done.push({ name, payload });
            resolve(null);
          },
          answerDelay(name, index),
        ),
      );
    },
    listen: () => 0,
    unlisten: () => undefined,
  };
  (window as unknown as { __done: Call[] }).__done = [];
}

function done(): Call[] {
  return (window as unknown as { __done: Call[] }).__done;
}

// The runtime caches its record and mirrors sessions in module state: each test starts from a fresh copy.
type RuntimeModule = typeof import('./chatRuntime');
let adoptSessionToken: RuntimeModule['adoptSessionToken'];
let clearStaleSessionCarriers: RuntimeModule['clearStaleSessionCarriers'];
let ensureSessionToken: RuntimeModule['ensureSessionToken'];
let getChatRuntime: RuntimeModule['getChatRuntime'];
let resolveApiUrl: RuntimeModule['resolveApiUrl'];
let resolveChatRuntime: RuntimeModule['resolveChatRuntime'];
let setChatRuntime: RuntimeModule['setChatRuntime'];
let whenSessionMirrorSettled: RuntimeModule['whenSessionMirrorSettled'];

async function freshRuntime(): Promise<RuntimeModule> {
  vi.resetModules();
  const module = await import('./chatRuntime');
  ({
    adoptSessionToken,
    clearStaleSessionCarriers,
    ensureSessionToken,
    getChatRuntime,
    resolveApiUrl,
    resolveChatRuntime,
    setChatRuntime,
    whenSessionMirrorSettled,
  } = module);
  return module;
}

beforeEach(async () => {
  await freshRuntime();
  delete window.QZ_CHAT_RUNTIME;
  delete window.QZ_CHAT_CONFIG;
  delete window.QZ_DESKTOP_CONFIG;
  delete window.QZ_DESKTOP_BOOTSTRAP;
  window.QZ_SESSION = null;
  localStorage.clear();
  installHost();
});

afterEach(async () => {
  await whenSessionMirrorSettled();
  vi.restoreAllMocks();
  delete window.__DEZAVU_IPC__;
});

describe('resolution', () => {
  it.each([
    ['the web view origin', 'http://tauri.localhost'],
    ['a .localhost origin with a port', 'https://app.localhost:8443'],
    ['loopback 127.0.0.1', 'http://127.0.0.1:9000'],
    ['localhost', 'http://localhost'],
    ['ipv6 loopback', 'http://[::1]:8080'],
    ['unparsable local text', 'api.localhost/x'],
  ])('refuses %s as the API base', (_name, base) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const runtime = resolveChatRuntime({ apiBaseUrl: base });
    expect(runtime.apiBaseUrl).toBe('');
    expect(error).toHaveBeenCalledWith(CONSOLE.apiBaseBlocked, base.replace(/\/+$/, ''));
  });

  it('accepts 127.0.0.2 and cuts trailing slashes', () => {
    expect(resolveChatRuntime({ apiBaseUrl: 'http://127.0.0.2:8080//' }).apiBaseUrl).toBe('http://127.0.0.2:8080');
  });

  it.each([
    [
      { apiPrefix: 'api/Chat', apiBaseUrl: 'https://chat.example.org' },
      '',
      '/api/Chat',
      'https://chat.example.org/api/Chat',
    ],
    [
      { apiPrefix: 'https://chat.example.org/api/Chat' },
      'https://chat.example.org',
      'https://chat.example.org/api/Chat',
      'https://chat.example.org/api/Chat',
    ],
    [
      { chatApiBaseUrl: 'https://x.example.org/base/' },
      'https://x.example.org',
      '/api/Chat',
      'https://x.example.org/base',
    ],
  ])('prefix and chat base from %j', (input, base, prefix, chatBase) => {
    const runtime = resolveChatRuntime(input);
    if (base) expect(runtime.apiBaseUrl).toBe(base);
    expect(runtime.apiPrefix).toBe(prefix);
    expect(runtime.chatApiBaseUrl).toBe(chatBase);
  });

  it('builds a wss address with the session in query mode', () => {
    const runtime = resolveChatRuntime({ apiBaseUrl: 'https://chat.example.org', sessionToken: 'abc,def_ghi-jkl1234' });
    expect(runtime.wsBaseUrl).toBe('wss://chat.example.org');
    expect(runtime.wsUrl).toBe('wss://chat.example.org/ws?sessid=abc%2Cdef_ghi-jkl1234');
  });

  it('keeps a wsUrl that already has sessid', () => {
    const wsUrl = 'wss://rt.example.org/socket?x=1&sessid=OTHER';
    expect(resolveChatRuntime({ wsUrl, sessionToken: SESSION }).wsUrl).toBe(wsUrl);
  });

  it('has no wsUrl without any base in the desktop window', () => {
    // jsdom's page origin is http://localhost:3000, a plain loopback origin, so the relative address survives there;
    // the web view's own origin is not.
    vi.spyOn(window, 'location', 'get').mockReturnValue({
      ...window.location,
      origin: 'http://tauri.localhost',
      search: '',
    });
    expect(resolveChatRuntime({}).wsUrl).toBe('');
  });

  it.each([
    ['15 characters', 'a'.repeat(15), null],
    ['a dot', 'abcdefghijklmnop.q', null],
    ['"null"', 'null', null],
    ['16 characters', 'a'.repeat(16), 'a'.repeat(16)],
    ['padded', `  ${SESSION}  `, SESSION],
  ])('session token with %s', (_name, token, expected) => {
    expect(normalizeSessionToken(token)).toBe(expected);
  });

  it('sorts an authorization-prefixed session input into the authorization token', () => {
    const runtime = resolveChatRuntime({ sessionToken: AUTH });
    expect(runtime.sessionToken).toBeNull();
    expect(runtime.authorizationToken).toBe(AUTH);
    expect(runtime.authorizationHeaders).toEqual({ Authorization: `Bearer ${AUTH}` });
  });

  it('orders wsHeaders: given, session header, server access, authorization', () => {
    const runtime = resolveChatRuntime({
      apiBaseUrl: 'https://chat.example.org',
      wsSessionMode: 'header',
      sessionToken: SESSION,
      wsHeaders: { Origin: ' https://chat.example.org ', Empty: ' ', Number: 5 },
      serverAccessHeaders: { 'X-QZ-Server-Key': 'k1' },
      authorizationToken: AUTH,
    });
    expect(runtime.wsHeaders).toEqual({
      Origin: 'https://chat.example.org',
      'X-QZ-Session': SESSION,
      'X-QZ-Server-Key': 'k1',
      Authorization: `Bearer ${AUTH}`,
    });
    expect(runtime.wsUrl).toBe('wss://chat.example.org/ws');
  });

  it('takes the API base from the desktop configuration when nothing else names one', () => {
    window.QZ_DESKTOP_CONFIG = {
      source: null,
      runtime: { apiBaseUrl: 'http://app.localhost' },
      app: null,
      telephony: null,
      raw: { backend: { host: 'https://chat.example.org/' } },
    };
    expect(resolveChatRuntime({}).apiBaseUrl).toBe('https://chat.example.org');
  });

  it('derives the storage namespace from the profile id', () => {
    expect(resolveChatRuntime({ profileId: 'p-0001' }).storageNamespace).toBe('profile.p-0001');
    expect(resolveChatRuntime({ profileId: 'null' }).profileId).toBeNull();
    expect(resolveChatRuntime({ profileId: 'abc' }).profileId).toBeNull();
  });

  it('publishes by overlaying, so a later resolution without overrides reproduces it', async () => {
    window.QZ_CHAT_RUNTIME = { custom: 'kept' };
    const runtime = setChatRuntime({ apiBaseUrl: 'https://chat.example.org', sessionToken: SESSION });
    expect(window.QZ_CHAT_RUNTIME).toMatchObject({ custom: 'kept', sessionToken: SESSION });
    expect(window.QZ_SESSION).toBe(SESSION);
    expect(window.LOCATION_ORIGIN).toBe('https://chat.example.org');
    const reloaded = await freshRuntime();
    expect(reloaded.getChatRuntime()).toEqual(runtime);
  });
});

describe('adoption and the shell mirror', () => {
  it('adopting an authorization token sets only the bearer header, mirrors it and sends no event', async () => {
    setChatRuntime({
      profileId: 'prof1',
      apiBaseUrl: 'https://chat.example.org',
      authorizationHeaders: { 'X-Other': 'x' },
    });
    const events = vi.fn();
    window.addEventListener(EVENTS.sessionChanged, events);
    const runtime = adoptSessionToken(AUTH);
    window.removeEventListener(EVENTS.sessionChanged, events);
    expect(runtime.authorizationHeaders).toEqual({ Authorization: `Bearer ${AUTH}` });
    expect(events).not.toHaveBeenCalled();
    await whenSessionMirrorSettled();
    expect(calls).toEqual([
      { name: 'qz_profile_set_session', payload: { profileId: 'prof1', authorizationToken: AUTH, user: null } },
    ]);
  });

  it('adopting the current session token does nothing', async () => {
    setChatRuntime({ profileId: 'prof1', sessionToken: SESSION });
    await whenSessionMirrorSettled();
    calls.length = 0;
    const events = vi.fn();
    window.addEventListener(EVENTS.sessionChanged, events);
    adoptSessionToken(SESSION);
    window.removeEventListener(EVENTS.sessionChanged, events);
    await whenSessionMirrorSettled();
    expect(events).not.toHaveBeenCalled();
    expect(calls).toEqual([]);
  });

  it('a new session token dispatches the change, clears web carriers and strips the old sessid', () => {
    localStorage.setItem('qz_session', 'legacy-carrier-token-1');
    setChatRuntime({ profileId: 'prof1', apiBaseUrl: 'https://chat.example.org', sessionToken: SESSION });
    const seen: unknown[] = [];
    const listener = (event: Event) => seen.push((event as CustomEvent).detail);
    window.addEventListener(EVENTS.sessionChanged, listener);
    const runtime = adoptSessionToken(SESSION2);
    window.removeEventListener(EVENTS.sessionChanged, listener);
    expect(seen).toEqual([{ sessionToken: SESSION2, previousSessionToken: SESSION }]);
    expect(runtime.wsUrl).toBe(`wss://chat.example.org/ws?sessid=${SESSION2}`);
    expect(localStorage.getItem('qz_session')).toBeNull();
  });

  it('in header mode the former session header does not survive an adoption', () => {
    setChatRuntime({
      profileId: 'prof1',
      apiBaseUrl: 'https://chat.example.org',
      wsSessionMode: 'header',
      sessionToken: SESSION,
    });
    expect(adoptSessionToken(SESSION2).wsHeaders['X-QZ-Session']).toBe(SESSION2);
  });

  it('mirror calls reach the shell in adoption order even when the first answers last', async () => {
    setChatRuntime({ profileId: 'prof1', apiBaseUrl: 'https://chat.example.org' });
    answerDelay = (_name, index) => (index === 0 ? 30 : 0);
    adoptSessionToken(SESSION);
    adoptSessionToken(SESSION2);
    await whenSessionMirrorSettled();
    const order = done().map((call) => (call.payload as { sessionToken: string }).sessionToken);
    expect(order.at(-1)).toBe(SESSION2);
    expect(order.indexOf(SESSION2)).toBe(order.length - 1);
  });

  it('ensureSessionToken makes a well-formed token once', () => {
    setChatRuntime({ apiBaseUrl: 'https://chat.example.org' });
    const token = ensureSessionToken();
    expect(normalizeSessionToken(token)).toBe(token);
    expect(ensureSessionToken()).toBe(token);
  });

  it('generated tokens come from the cryptographic source and fit the session form', () => {
    const spy = vi.spyOn(globalThis.crypto, 'getRandomValues');
    const random = vi.spyOn(Math, 'random');
    const token = generateSessionToken();
    expect(spy).toHaveBeenCalled();
    expect(random).not.toHaveBeenCalled();
    expect(token.length).toBeLessThanOrEqual(64);
    expect(normalizeSessionToken(token)).toBe(token);
  });
});

describe('clearing stale carriers', () => {
  it.each([
    [{}, false, false],
    [{ preserveServerAccess: true }, false, true],
    [{ preserveAuthorization: true, preserveServerAccess: true }, true, true],
  ])('with options %j', (options, keepsAuth, keepsAccess) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    setChatRuntime({
      apiBaseUrl: 'https://chat.example.org',
      sessionToken: SESSION,
      authorizationToken: AUTH,
      serverAccessHeaders: { 'X-QZ-Server-Key': 'k' },
    });
    clearStaleSessionCarriers(options);
    const published = window.QZ_CHAT_RUNTIME as Record<string, unknown>;
    expect(published.sessionToken).toBeNull();
    expect(published.wsUrl).toBe('wss://chat.example.org/ws');
    expect('authorizationToken' in published).toBe(keepsAuth);
    expect('serverAccessHeaders' in published).toBe(keepsAccess);
    expect(window.QZ_SESSION).toBeNull();
    const next = getChatRuntime();
    expect(next.sessionToken).toBeNull();
    expect('Authorization' in next.wsHeaders).toBe(keepsAuth);
    expect('X-QZ-Server-Key' in next.wsHeaders).toBe(keepsAccess);
    expect(warn).toHaveBeenCalledWith(CONSOLE.staleCarriersCleared, { removedUrlSession: false, path: '/' });
    for (const args of warn.mock.calls) expect(JSON.stringify(args)).not.toContain(SESSION);
  });
});

describe('addresses', () => {
  it.each([
    ['relative/path', 'relative/path'],
    ['blob:https://x/1', 'blob:https://x/1'],
    ['data:text/plain,hi', 'data:text/plain,hi'],
    ['https://other.example.org/x', 'https://other.example.org/x'],
    ['/api/User/me', 'https://chat.example.org/api/User/me'],
    ['  ', ''],
  ])('resolveApiUrl(%j)', (value, expected) => {
    setChatRuntime({ apiBaseUrl: 'https://chat.example.org/' });
    expect(resolveApiUrl(value)).toBe(expected);
  });

  it.each([
    ['https://a.example/', '', 'https://a.example'],
    ['https://a.example/', 'x', 'https://a.example/x'],
    ['', '/x', '/x'],
    ['https://a.example', 'wss://b.example/ws/', 'wss://b.example/ws'],
  ])('joinApiUrl(%j, %j)', (base, path, expected) => {
    expect(joinApiUrl(base, path)).toBe(expected);
  });

  it.each([
    ['wss://h/ws?sessid=a&x=1', 'wss://h/ws?x=1'],
    ['/ws?x=1&qz_session=a#frag', '/ws?x=1#frag'],
    ['/ws?sessid=a', '/ws'],
  ])('stripSessionParams(%j)', (address, expected) => {
    expect(stripSessionParams(address)).toBe(expected);
  });
});
