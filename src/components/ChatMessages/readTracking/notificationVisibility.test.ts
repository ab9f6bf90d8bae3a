import { addVisibilityCheck, PUSH_WORKER_PATH, VISIBILITY_MESSAGE_TYPE } from './notificationVisibility';

/** A service worker container stand-in that hands its message listener to the test. */
function fakeContainer() {
  const listeners = new Set<(event: MessageEvent) => void>();
  const container = {
    addEventListener: vi.fn((_type: string, listener: (event: MessageEvent) => void) => listeners.add(listener)),
    removeEventListener: vi.fn((_type: string, listener: (event: MessageEvent) => void) => listeners.delete(listener)),
    startMessages: vi.fn(),
  };
  const deliver = (data: unknown, scriptURL = `${window.location.origin}${PUSH_WORKER_PATH}`, withPort = true) => {
    const port = { postMessage: vi.fn(), close: vi.fn() };
    const event = { data, ports: withPort ? [port] : [], source: { scriptURL } } as unknown as MessageEvent;
    for (const listener of listeners) listener(event);
    return port;
  };
  return { container, listeners, deliver };
}

const query = { type: VISIBILITY_MESSAGE_TYPE, person_id: 7, session_key: 'SESSION-A', chat_message_id: 5 };

function withServiceWorker(value: unknown, throwing = false) {
  const original = Object.getOwnPropertyDescriptor(window.navigator, 'serviceWorker');
  Object.defineProperty(window.navigator, 'serviceWorker', {
    configurable: true,
    get: () => {
      if (throwing) throw new DOMException('not allowed here', 'SecurityError');
      return value;
    },
  });
  return () => {
    if (original) Object.defineProperty(window.navigator, 'serviceWorker', original);
    else delete (window.navigator as { serviceWorker?: unknown }).serviceWorker;
  };
}

describe('notification visibility on the desktop page', () => {
  it.each([
    ['no service worker container', undefined, false],
    ['a container that cannot be reached', {}, true],
    ['something that is not a container', { addEventListener: 'no' }, false],
  ])('stays inert with %s', (_case, value, throwing) => {
    const restore = withServiceWorker(value, throwing);
    try {
      const check = vi.fn(() => true);
      const remove = addVisibilityCheck(check);
      expect(() => remove()).not.toThrow();
      expect(check).not.toHaveBeenCalled();
    } finally {
      restore();
    }
  });
});

describe('notification visibility with a push worker', () => {
  let restore: () => void;
  let fake: ReturnType<typeof fakeContainer>;
  beforeEach(() => {
    fake = fakeContainer();
    restore = withServiceWorker(fake.container);
  });
  afterEach(() => restore());

  it('answers on the port with the three fields and whether a check saw the message', () => {
    const seen = vi.fn(() => true);
    const remove = addVisibilityCheck(vi.fn(() => false));
    const removeSeen = addVisibilityCheck(seen);
    expect(fake.container.startMessages).toHaveBeenCalledTimes(1);
    const port = fake.deliver(query);
    expect(seen).toHaveBeenCalledWith({ personId: 7, sessionKey: 'SESSION-A', chatMessageId: 5 });
    expect(port.postMessage).toHaveBeenCalledWith({
      person_id: 7,
      session_key: 'SESSION-A',
      chat_message_id: 5,
      visible: true,
    });
    expect(port.close).toHaveBeenCalled();
    removeSeen();
    remove();
    expect(fake.listeners.size).toBe(0);
    expect('__deZavuNotificationVisibilityV1' in globalThis).toBe(false);
  });

  it.each([
    ['a worker at another path', query, `${window.location.origin}/sw.js`],
    ['a worker of another origin', query, `https://elsewhere.example${PUSH_WORKER_PATH}`],
    ['a worker address that does not parse', query, 'not a url'],
    ['another message type', { ...query, type: 'other' }, undefined],
  ])('gives no answer to %s', (_case, data, script) => {
    const remove = addVisibilityCheck(() => true);
    const port = fake.deliver(data, script);
    expect(port.postMessage).not.toHaveBeenCalled();
    remove();
  });

  it.each([
    ['a zero person', { ...query, person_id: 0 }],
    ['a message id that is not a number', { ...query, chat_message_id: 'x' }],
    ['an empty session key', { ...query, session_key: '' }],
  ])('answers false without asking for %s', (_case, data) => {
    const check = vi.fn(() => true);
    const remove = addVisibilityCheck(check);
    const port = fake.deliver(data);
    expect(check).not.toHaveBeenCalled();
    expect(port.postMessage).toHaveBeenCalledWith(expect.objectContaining({ visible: false }));
    remove();
  });

  it('a check that throws counts as false and the next one is asked', () => {
    const removeBroken = addVisibilityCheck(() => {
      throw new Error('gone');
    });
    const removeSeen = addVisibilityCheck(() => true);
    const port = fake.deliver(query);
    expect(port.postMessage).toHaveBeenCalledWith(expect.objectContaining({ visible: true }));
    removeBroken();
    removeSeen();
  });
});
