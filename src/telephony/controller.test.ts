import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SipLibrary } from './client/types';

vi.mock('../api/telephonyApi', () => ({
  getVoiceIdentity: vi.fn(async () => ({
    password: 'assigned',
    config: {
      wss_url: 'wss://pbx.example/ws',
      sip_domain: 'pbx.example',
      extension: '101',
      auth_user: '101',
      display_name: 'Оператор',
      ice_servers: [],
    },
  })),
  lookupCallerByPhone: vi.fn(async () => null),
}));

type Handler = (...args: unknown[]) => void;

class Emitter {
  handlers = new Map<string, Handler[]>();
  on(event: string, handler: Handler) {
    this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
  }
  emit(event: string, ...args: unknown[]) {
    for (const handler of this.handlers.get(event) ?? []) handler(...args);
  }
}

class FakeSession extends Emitter {
  direction = 'incoming';
  connection = null;
  remote_identity = { display_name: '', uri: { toString: () => 'sip:89991234567@pbx.example' } };
  answered = 0;
  answer() {
    this.answered += 1;
  }
  terminate() {}
  mute() {}
  unmute() {}
  isEnded() {
    return false;
  }
}

let ua: FakeUA;
class FakeUA extends Emitter {
  constructor() {
    super();
    // eslint-disable-next-line @typescript-eslint/no-this-alias
    ua = this;
  }
  start() {}
  stop() {}
  register() {}
  unregister() {}
  call() {
    return new FakeSession();
  }
  isConnected = () => true;
  isRegistered = () => true;
}

const library = {
  UA: FakeUA,
  WebSocketInterface: class {
    via_transport = 'ws';
  },
} as unknown as SipLibrary;

async function connected() {
  vi.resetModules();
  const state = await import('./state');
  const controller = await import('./controller');
  controller.setSoftphoneLibraryLoader(async () => library);
  const store = new Map<string, string>();
  controller.initSoftphone(
    { read: (k) => store.get(k) ?? null, write: (k, v) => store.set(k, v), remove: (k) => store.delete(k) },
    {
      enabled: true,
      host: 'https://pbx.example',
      apiPrefix: '/api/v1',
      sipDomain: null,
      extension: null,
      registerExpiresSec: 120,
    },
  );
  expect(await controller.connectAssignedNumber()).toBe(true);
  return { controller, state: state.getTelephonyState, store };
}

const ring = (request: { getHeader: (name: string) => string | undefined } = { getHeader: () => undefined }) => {
  const session = new FakeSession();
  ua.emit('newRTCSession', { session, originator: 'remote', request });
  return session;
};

beforeEach(() => {
  vi.stubGlobal(
    'MediaStream',
    class {
      getTracks = () => [];
      getAudioTracks = () => [];
    },
  );
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the call journal', () => {
  it('an incoming call that rings out for 32 s is journalled "missed" and counted', async () => {
    const { state, store } = await connected();
    vi.useFakeTimers();
    ring();
    expect(state().call?.status).toBe('incoming');
    vi.advanceTimersByTime(32_000);
    expect(state().recent[0]).toMatchObject({
      direction: 'incoming',
      remote: '+7 999 123-45-67',
      outcome: 'missed',
      durationSec: null,
    });
    expect(state().missed).toBe(1);
    expect(JSON.parse(store.get('dezavu.telephony.recent.v1') ?? '[]')).toHaveLength(1);
    vi.advanceTimersByTime(2_500);
    expect(state().call).toBeNull();
  });

  it.each([
    ['incoming', true, false, 'declined'],
    ['incoming', false, false, 'missed'],
    ['outgoing', true, false, 'cancelled'],
    ['outgoing', false, false, 'failed'],
    ['outgoing', false, true, 'answered'],
  ] as const)('%s, ended locally %s, answered %s → %s', async (direction, local, answered, outcome) => {
    const { controller, state } = await connected();
    vi.useFakeTimers();
    const remoteIdentity = 'sip:202@pbx.example';
    controller.onCallReport({ status: direction === 'incoming' ? 'incoming' : 'calling', direction, remoteIdentity });
    if (answered) {
      controller.onCallReport({ status: 'active', direction, remoteIdentity });
      vi.advanceTimersByTime(61_400);
    }
    if (local) controller.hangupSoftphoneCall();
    controller.onCallReport({ status: 'ended', direction, remoteIdentity, cause: 'ended' });
    expect(state().recent[0]).toMatchObject({ outcome, durationSec: answered ? 61 : null });
  });
});

describe('handover', () => {
  it('a handover call within 45 s of a take-over is answered without ringing; later it rings', async () => {
    const { controller, state } = await connected();
    vi.useFakeTimers();
    const handover = { getHeader: (name: string) => (name === 'X-Qz-Handover' ? '1' : undefined) };
    controller.expectCallHandover();
    vi.advanceTimersByTime(44_000);
    const first = ring(handover);
    vi.advanceTimersByTime(0);
    expect(first.answered).toBe(1);
    first.emit('failed', { cause: 'Canceled' });
    vi.advanceTimersByTime(3_000);

    controller.expectCallHandover();
    vi.advanceTimersByTime(46_000);
    const second = ring(handover);
    vi.advanceTimersByTime(0);
    expect(second.answered).toBe(0);
    expect(state().call?.status).toBe('incoming');
  });
});
