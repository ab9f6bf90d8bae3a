import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLIENT_TEXTS } from '../texts';
import { SoftphoneClient } from './SoftphoneClient';
import type { CallEvent, SipLibrary, SoftphoneHandlers } from './types';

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
  ended = false;
  terminated: unknown[] = [];
  dtmf: unknown[][] = [];
  connection = null;
  constructor(
    public direction: 'incoming' | 'outgoing',
    public remote_identity = { display_name: '', uri: { toString: () => 'sip:79991234567@pbx' } },
  ) {
    super();
  }
  answer() {}
  terminate(options?: unknown) {
    this.terminated.push(options ?? null);
  }
  mute() {}
  unmute() {}
  isEnded() {
    return this.ended;
  }
  sendDTMF(...args: unknown[]) {
    this.dtmf.push(args);
  }
}

class FakeUA extends Emitter {
  static last: FakeUA;
  registered = false;
  connected = true;
  registerCalls = 0;
  calls: [string, unknown][] = [];
  constructor(public options: Record<string, unknown>) {
    super();
    FakeUA.last = this;
  }
  start() {}
  stop() {}
  register() {
    this.registerCalls += 1;
  }
  unregister() {}
  call(target: string, options: unknown) {
    this.calls.push([target, options]);
    return new FakeSession('outgoing');
  }
  isConnected() {
    return this.connected;
  }
  isRegistered() {
    return this.registered;
  }
}

const library: SipLibrary = {
  UA: FakeUA as unknown as SipLibrary['UA'],
  WebSocketInterface: class {
    via_transport = 'ws';
    constructor(public url: string) {}
  },
};

const CONFIG = {
  wss_url: 'wss://pbx.example/ws',
  sip_domain: 'pbx.example',
  extension: '101',
  auth_user: '101',
  display_name: 'Оператор',
  ice_servers: [],
};

function started() {
  const reports: { status: string; message: string }[] = [];
  const events: CallEvent[] = [];
  const handlers: SoftphoneHandlers = {
    onRegistration: (report) => reports.push(report),
    onCall: (event) => events.push(event),
    onRemoteStream: () => undefined,
    onLog: () => undefined,
  };
  const client = new SoftphoneClient(handlers, library);
  client.start({ config: CONFIG, password: 'pw', registerExpiresSec: 120, microphoneLevel: 1 });
  return { client, ua: FakeUA.last, reports, events };
}

beforeEach(() => {
  vi.useFakeTimers();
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

describe('registration', () => {
  it('a 403 refusal is final: "failed" with the cause, no retry', () => {
    const { ua, reports } = started();
    ua.emit('registrationFailed', { cause: 'Rejected', response: { status_code: 403, reason_phrase: 'Forbidden' } });
    expect(reports.at(-1)).toEqual({ status: 'failed', message: 'Rejected' });
    vi.advanceTimersByTime(60_000);
    expect(ua.registerCalls).toBe(0);
  });

  it('a 503 refusal retries after 1.5 s, 3 s, 4.5 s … at most 12 s apart; success resets the sequence', () => {
    const { ua, reports } = started();
    const fail = () => ua.emit('registrationFailed', { response: { status_code: 503, reason_phrase: 'Busy' } });
    const gaps: number[] = [];
    for (let attempt = 1; attempt <= 10; attempt += 1) {
      fail();
      expect(reports.at(-1)).toEqual({ status: 'recovering', message: CLIENT_TEXTS.transientFailure + 'Busy' });
      const before = ua.registerCalls;
      let waited = 0;
      while (ua.registerCalls === before) {
        vi.advanceTimersByTime(500);
        waited += 500;
      }
      gaps.push(waited);
    }
    expect(gaps).toEqual([1500, 3000, 4500, 6000, 7500, 9000, 10500, 12000, 12000, 12000]);
    ua.emit('registered');
    fail();
    vi.advanceTimersByTime(1_500);
    expect(ua.registerCalls).toBe(11);
  });
});

describe('calls', () => {
  it.each([
    ['101', 'sip:101@pbx.example'],
    ['boss@other.example', 'sip:boss@other.example'],
    ['sips:x@secure.example', 'sips:x@secure.example'],
  ])('dials %s as %s', (target, uri) => {
    const { client, ua } = started();
    ua.registered = true;
    client.call(target);
    expect(ua.calls[0][0]).toBe(uri);
  });

  it('refuses to call while registration is recovering, after asking for a refresh', () => {
    const { client, ua } = started();
    expect(() => client.call('101')).toThrow(CLIENT_TEXTS.notRegistered);
    expect(ua.registerCalls).toBe(1);
  });

  it('tones: one key of 0-9, A-D, # or * in band; others throw', () => {
    const { client, ua } = started();
    ua.registered = true;
    client.call('101');
    const session = client.activeSession as unknown as FakeSession;
    for (const tone of ['a', '#', '*']) expect(client.sendDTMF(tone)).toBe(true);
    expect(session.dtmf[0]).toEqual(['a', { duration: 160, interToneGap: 80, transportType: 'RFC2833' }]);
    expect(() => client.sendDTMF('E')).toThrow(`${CLIENT_TEXTS.badTone}E`);
    expect(() => client.sendDTMF('12')).toThrow(`${CLIENT_TEXTS.badTone}12`);
  });

  it('an unanswered incoming call is cleared after 32 s as failed, then idle 1.2 s later', () => {
    const { ua, events } = started();
    const session = new FakeSession('incoming');
    ua.emit('newRTCSession', { session, originator: 'remote', request: { getHeader: () => undefined } });
    expect(events.at(-1)?.status).toBe('incoming');
    vi.advanceTimersByTime(31_999);
    expect(session.terminated).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(session.terminated).toEqual([{ status_code: 487, reason_phrase: 'Request Terminated' }]);
    expect(events.at(-1)).toMatchObject({ status: 'failed', cause: 'Incoming ring timeout', direction: 'incoming' });
    vi.advanceTimersByTime(1_200);
    expect(events.at(-1)).toEqual({ status: 'idle' });
  });

  it('a second incoming call during a call is answered 486 and never reported', () => {
    const { ua, events } = started();
    ua.emit('newRTCSession', { session: new FakeSession('incoming'), originator: 'remote' });
    const count = events.length;
    const second = new FakeSession('incoming');
    ua.emit('newRTCSession', { session: second, originator: 'remote' });
    expect(second.terminated).toEqual([{ status_code: 486, reason_phrase: 'Busy Here' }]);
    expect(events.length).toBe(count);
  });

  it('the handover header marks an incoming call', () => {
    const { ua, events } = started();
    const request = { getHeader: (name: string) => (name === 'X-Qz-Handover' ? ' 1 ' : undefined) };
    ua.emit('newRTCSession', { session: new FakeSession('incoming'), originator: 'remote', request });
    expect(events.at(-1)).toMatchObject({ status: 'incoming', handover: true });
  });
});
