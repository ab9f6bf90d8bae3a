import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ChatRuntime } from '../platform/runtime/chatRuntime';
import { WebSocketManager, type BrowserSocket, type Frame, type ManagerDeps, type NativeConnection } from './manager';
import { TICKET_PREFIX } from './texts';
import { maskUrl, reconnectDelayFor } from './urls';

const API = 'https://chat.example.com';
const SESSION = 'SESSIONtoken0000000001';

function runtime(overrides: Partial<ChatRuntime> = {}): ChatRuntime {
  return {
    target: 'desktop',
    apiBaseUrl: API,
    apiPrefix: '/api/Chat',
    chatApiBaseUrl: `${API}/api/Chat`,
    wsBaseUrl: 'wss://chat.example.com',
    wsPath: '/ws',
    wsUrl: `wss://chat.example.com/ws?sessid=${SESSION}`,
    wsTransport: 'browser',
    wsSessionMode: 'query',
    wsHeaders: {},
    sessionToken: SESSION,
    authorizationToken: null,
    authorizationHeaders: {},
    serverAccessHeaders: {},
    locationOrigin: API,
    profileId: 'p1',
    storageNamespace: 'profile.p1',
    guestMode: false,
    isDesktop: true,
    ...overrides,
  };
}

class FakeSocket implements BrowserSocket {
  static made: FakeSocket[] = [];
  readyState = 0;
  onopen: ((event: unknown) => void) | null = null;
  onclose: ((event: { code?: number }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  sent: string[] = [];
  constructor(readonly url: string) {
    FakeSocket.made.push(this);
  }
  send(data: string) {
    this.sent.push(data);
  }
  close() {
    this.readyState = 3;
  }
  open() {
    this.readyState = 1;
    this.onopen?.({});
  }
}

const goodTicket = () => `${TICKET_PREFIX}${'A'.repeat(43)}`;
function ticketAnswer(fields: Record<string, unknown> = {}) {
  return {
    success: true,
    data: { ticket: goodTicket(), expires_at: new Date(Date.now() + 60_000).toISOString(), expires_in: 60, ...fields },
  };
}

interface World {
  manager: WebSocketManager;
  frames: Frame[];
  deps: ManagerDeps;
  setRuntime(next: ChatRuntime): void;
}

function world(current: ChatRuntime, deps: Partial<ManagerDeps> = {}): World {
  let active = current;
  const full: ManagerDeps = {
    runtime: () => active,
    pageOrigin: () => 'http://dezavu.localhost',
    pageHost: () => 'dezavu.localhost',
    nativeConnect: () => Promise.reject(new Error('no native')),
    createBrowserSocket: (url) => new FakeSocket(url),
    requestTicket: () => Promise.resolve(ticketAnswer()),
    sameOriginWebPage: () => false,
    ...deps,
  };
  const manager = new WebSocketManager(full);
  const frames: Frame[] = [];
  manager.addListener((frame) => frames.push(frame));
  return { manager, frames, deps: full, setRuntime: (next) => (active = next) };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-03-01T10:00:00Z') });
  FakeSocket.made = [];
  vi.spyOn(console, 'info').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('back-off', () => {
  it.each([
    [0, 5_000],
    [59_000, 5_000],
    [60_000, 10_000],
    [5 * 60_000 - 1, 10_000],
    [5 * 60_000, 60_000],
    [30 * 60_000, 600_000],
  ])('%i ms into an outage the next delay is %i ms', (elapsed, delay) => {
    expect(reconnectDelayFor(elapsed)).toBe(delay);
  });

  it('a missing address repeats after 5 s, and after 10 s once a minute has passed; it never gives up', async () => {
    const { manager, frames } = world(runtime({ wsUrl: '' }));
    manager.setupWebSocket();
    expect(frames).toEqual([{ type: 'ws_error', reason: 'missing_ws_url' }]);
    const attemptsAt: number[] = [];
    const start = Date.now();
    manager.addListener(() => attemptsAt.push(Date.now() - start));
    await vi.advanceTimersByTimeAsync(41 * 60_000);
    // Attempts every 5 s for the first minute, then 10 s, then a minute, then 10 min.
    expect(attemptsAt.slice(0, 12)).toEqual([5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60].map((s) => s * 1000));
    expect(attemptsAt[12]).toBe(70_000);
    expect(attemptsAt).toContain(360_000);
    expect(attemptsAt.slice(-2)).toEqual([30 * 60_000, 40 * 60_000]);
    expect(manager.reconnectAttempt).toBe(attemptsAt.length + 1);
  });
});

describe('browser transport and tickets', () => {
  it('a valid ticket replaces every session parameter in the address and the socket opens', async () => {
    const { manager, frames } = world(
      runtime({ wsUrl: `wss://chat.example.com/ws?SESSID=x&user_id=3&qz_ws_ticket=old&keep=1#frag` }),
    );
    manager.setupWebSocket();
    await flush();
    const [socket] = FakeSocket.made;
    expect(socket.url).toBe(`wss://chat.example.com/ws?keep=1&qz_ws_ticket=${goodTicket()}`);
    socket.open();
    expect(frames).toEqual([{ type: 'ws_open', transport: 'browser' }]);
    expect(manager.isConnected).toBe(true);
  });

  it.each([
    ['expired', () => ticketAnswer({ expires_at: new Date(Date.now() - 1).toISOString() })],
    ['expires_in 0', () => ticketAnswer({ expires_in: 0 })],
    ['malformed', () => ticketAnswer({ ticket: `${TICKET_PREFIX}short` })],
    ['wrong prefix', () => ticketAnswer({ ticket: `abcd_${'A'.repeat(43)}` })],
    ['not a success', () => ({ ...ticketAnswer(), success: false })],
  ])('a ticket that is %s is refused', async (_name, answer) => {
    const { manager, frames } = world(runtime(), { requestTicket: () => Promise.resolve(answer()) });
    manager.setupWebSocket();
    await flush();
    expect(FakeSocket.made).toHaveLength(0);
    expect(frames).toEqual([{ type: 'ws_error', reason: 'browser_connect_failed', error: 'browser_connect_failed' }]);
  });

  it('a ticket whose lifetime passed while it was requested is refused', async () => {
    const { manager, frames } = world(runtime(), {
      requestTicket: () =>
        new Promise((resolve) =>
          setTimeout(
            () => resolve(ticketAnswer({ expires_in: 2, expires_at: new Date(Date.now() + 3_600_000).toISOString() })),
            2_500,
          ),
        ),
    });
    manager.setupWebSocket();
    await vi.advanceTimersByTimeAsync(2_500);
    expect(FakeSocket.made).toHaveLength(0);
    expect(frames.at(-1)).toMatchObject({ type: 'ws_error', reason: 'browser_connect_failed' });
  });

  it.each([
    ['another origin than the API', runtime({ wsUrl: 'wss://other.example.com/ws' })],
    ['an insecure socket from an https page', runtime({ wsUrl: 'ws://chat.example.com/ws' })],
    ['credentials in the address', runtime({ wsUrl: 'wss://u:p@chat.example.com/ws' })],
  ])('%s is refused before any ticket is asked', async (_name, given) => {
    const requestTicket = vi.fn(() => Promise.resolve(ticketAnswer()));
    const { manager, frames } = world(given, { requestTicket, pageOrigin: () => 'https://dezavu.localhost' });
    manager.setupWebSocket();
    await flush();
    expect(requestTicket).not.toHaveBeenCalled();
    expect(frames.at(-1)).toMatchObject({ type: 'ws_error', reason: 'browser_connect_failed' });
  });

  it('a session change during the ticket request abandons the attempt and starts over', async () => {
    let release: (value: unknown) => void = () => {};
    const requestTicket = vi.fn(
      () =>
        new Promise((resolve) => {
          release = resolve;
        }),
    );
    const w = world(runtime(), { requestTicket });
    w.manager.setupWebSocket();
    await flush();
    w.setRuntime(runtime({ sessionToken: 'OTHERsession00000000001' }));
    release(ticketAnswer());
    await flush();
    expect(requestTicket).toHaveBeenCalledTimes(2);
    release(ticketAnswer());
    await flush();
    expect(FakeSocket.made).toHaveLength(1);
  });
});

describe('native transport', () => {
  function nativeFake() {
    let callback: ((message: unknown) => void) | null = null;
    const connection: NativeConnection & { sent: string[]; closed: number } = {
      sent: [],
      closed: 0,
      addListener: (cb) => {
        callback = cb as (message: unknown) => void;
        return () => (callback = null);
      },
      send: async (text) => {
        connection.sent.push(text);
      },
      disconnect: () => {
        connection.closed += 1;
      },
    };
    return { connection, emit: (message: unknown) => callback?.(message) };
  }

  it('auto on the desktop uses the host socket with the headers; the session goes only in the header', async () => {
    const fake = nativeFake();
    const nativeConnect = vi.fn(() => Promise.resolve(fake.connection));
    const { manager, frames } = world(
      runtime({
        wsTransport: 'auto',
        wsSessionMode: 'header',
        wsUrl: `wss://chat.example.com/ws?sessid=${SESSION}`,
        wsHeaders: { 'X-QZ-Session': SESSION },
      }),
      { nativeConnect },
    );
    manager.setupWebSocket();
    await flush();
    expect(nativeConnect).toHaveBeenCalledWith('wss://chat.example.com/ws', { headers: [['X-QZ-Session', SESSION]] });
    fake.emit({ type: 'Text', data: '{"type":"chat_new","n":1}' });
    fake.emit('[1,2]');
    fake.emit({ type: 'text', data: 'not json' });
    fake.emit('{}');
    fake.emit({ type: 'Close', data: null });
    expect(frames).toEqual([
      { type: 'ws_open', transport: 'native' },
      { type: 'chat_new', n: 1 },
      {},
      { type: 'ws_close', reason: 'native_close' },
    ]);
    expect(manager.reconnectTimer).not.toBeNull();
  });

  it('a failed native connect falls back to the browser within the same attempt; "native" reports it', async () => {
    const auto = world(runtime({ wsTransport: 'auto' }));
    auto.manager.setupWebSocket();
    await flush();
    expect(FakeSocket.made).toHaveLength(1);
    expect(auto.manager.connectAttemptId).toBe(1);

    const native = world(runtime({ wsTransport: 'native' }));
    native.manager.setupWebSocket();
    await flush();
    expect(native.frames).toEqual([{ type: 'ws_error', reason: 'native_connect_failed', error: 'no native' }]);
  });

  it('a connection that arrives for a stale attempt is disconnected at once', async () => {
    const fake = nativeFake();
    let arrive: (c: NativeConnection) => void = () => {};
    const { manager, frames } = world(runtime({ wsTransport: 'native' }), {
      nativeConnect: () => new Promise((resolve) => (arrive = resolve)),
    });
    manager.setupWebSocket();
    await flush();
    manager.cleanupConnection();
    arrive(fake.connection);
    await flush();
    expect(fake.connection.closed).toBe(1);
    expect(frames).toEqual([]);
    expect(manager.nativeConn).toBeNull();
  });
});

describe('session and sending', () => {
  it('waits for a session on the desktop and connects at once when it arrives', async () => {
    const w = world(runtime({ sessionToken: null, wsUrl: 'wss://chat.example.com/ws' }));
    w.manager.setupWebSocket();
    expect(w.frames).toEqual([{ type: 'ws_error', reason: 'waiting_for_session' }]);
    w.setRuntime(runtime());
    w.manager.handleRuntimeSessionChanged();
    await flush();
    expect(FakeSocket.made).toHaveLength(1);
    FakeSocket.made[0].open();
    // Same signature and address while connected: nothing happens.
    w.manager.handleRuntimeSessionChanged();
    expect(w.manager.isConnected).toBe(true);
  });

  it('sends a ping every 30 s; a send while waiting drops the frame and keeps one reconnect timer', async () => {
    const { manager } = world(runtime());
    manager.setupWebSocket();
    await flush();
    const socket = FakeSocket.made[0];
    socket.open();
    await vi.advanceTimersByTimeAsync(30_000);
    expect(socket.sent).toEqual(['{"type":"ping"}']);
    socket.onclose?.({ code: 1012 });
    const timer = manager.reconnectTimer;
    manager.sendMessage({ type: 'x' });
    expect(manager.reconnectTimer).toBe(timer);
  });

  it('a stalled attempt times out after 15 s', async () => {
    const { manager, frames } = world(runtime());
    manager.setupWebSocket();
    await vi.advanceTimersByTimeAsync(15_000);
    expect(frames).toEqual([{ type: 'ws_error', reason: 'connect_timeout', error: 'connect_timeout' }]);
  });

  it('masks session and ticket values in logged addresses', () => {
    expect(maskUrl('wss://h/ws?sessid=abc&x=1&QZ_WS_TICKET=t&sessionId=9#f')).toBe(
      'wss://h/ws?sessid=***&x=1&QZ_WS_TICKET=***&sessionId=***#f',
    );
  });
});
