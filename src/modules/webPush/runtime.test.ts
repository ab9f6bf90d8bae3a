import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/client';
import { resetPersonForTests, setMyPersonId } from '../../api/person';
import {
  clearReadWebPushNotifications,
  disableWebPush,
  enableWebPush,
  handleWebPushEvent,
  OFFER_DELAY_MS,
  onReadNotificationsCleared,
  WORKER_REPLY_MS,
  webPushSubscribed,
} from './index';
import { resetWebPushForTests } from './runtime';
import { webPushHint, webPushState, webPushSupported } from './pushState';

// A browser with push: a registration under the worker path, its subscription, and a worker that answers the
// show message as `reply` says ('silent': never).
interface World {
  permission?: NotificationPermission;
  refuse?: boolean;
  subscribed?: boolean;
  /** The worker's status; 'silent' answers nothing. */
  reply?: string;
  answers?: Record<string, unknown>;
}

let posts: { path: string; body: Record<string, unknown> }[];
let workerMessages: unknown[];

function install(world: World = {}) {
  posts = [];
  workerMessages = [];
  const subscription = {
    endpoint: 'https://push.example/ep-1',
    unsubscribe: vi.fn(async () => true),
    toJSON: () => ({ endpoint: 'https://push.example/ep-1', keys: { p256dh: 'k', auth: 'a' } }),
  };
  let current = world.subscribed === false ? null : subscription;
  const worker = {
    postMessage: (message: { type: string }, ports?: MessagePort[]) => {
      workerMessages.push(message);
      if (message.type === 'qz-show-notification' && world.reply !== 'silent')
        ports?.[0].postMessage({ status: world.reply ?? 'shown' });
    },
  };
  const pushManager = {
    getSubscription: async () => current,
    subscribe: vi.fn(async () => (current = subscription)),
  };
  const registration = { active: worker, pushManager, update: vi.fn(async () => undefined) };
  const register = vi.fn(async (_script: string, _options: unknown) => registration);
  Object.defineProperty(navigator, 'serviceWorker', {
    configurable: true,
    value: { getRegistration: async () => registration, register },
  });
  const notification = {
    permission: world.permission ?? 'granted',
    requestPermission: vi.fn(async () => {
      notification.permission = world.refuse ? 'denied' : 'granted';
      return notification.permission;
    }),
  };
  Object.assign(window, { PushManager: class {}, Notification: notification });
  const answers: Record<string, unknown> = {
    webPushDelivery: { data: { status: 'ready', notification: { title: 'Новое' } } },
    webPushStatus: { data: { subscribed: true } },
    webPushConfig: { data: { public_key: 'BPz-_w' } },
    webPushSubscribe: { result: { endpoint_key: 'key-1' } },
    webPushUnsubscribe: {},
    ...world.answers,
  };
  vi.spyOn(apiClient, 'post').mockImplementation(async (path: string, body?: unknown) => {
    posts.push({ path, body: body as Record<string, unknown> });
    const method = path.replace('/api/Notification/', '');
    return { data: answers[method] ?? {} };
  });
  return { registration, notification, subscription, register };
}

const deliveries = () => posts.filter((p) => p.path === '/api/Notification/webPushDelivery' && !p.body.action);
const shownReports = () => posts.filter((p) => p.body.action === 'shown');
const offerFrame = (id: unknown) => ({ type: 'chat_notification_offer', message: { chat_message_id: id } });

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  resetWebPushForTests();
  resetPersonForTests();
  // The person id is also kept in the profile's storage.
  localStorage.clear();
  sessionStorage.clear();
  Reflect.deleteProperty(navigator, 'serviceWorker');
  Reflect.deleteProperty(window, 'PushManager');
});

describe('offered notifications', () => {
  it('two offers for one id within a second ask once; an offer after that delivery ended asks again', async () => {
    install();
    handleWebPushEvent(offerFrame(41));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS / 2);
    handleWebPushEvent(offerFrame(41));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS);
    expect(deliveries().map((p) => p.body)).toEqual([{ chat_message_id: 41, endpoint: 'https://push.example/ep-1' }]);
    handleWebPushEvent(offerFrame(41));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS);
    expect(deliveries()).toHaveLength(2);
  });

  it.each([
    ['the text "0"', '0', 0],
    ['a negative number', -3, 0],
    ['a fraction', 2.5, 0],
    ['a text that is no number', 'x7', 0],
    ['a flag', true, 0],
    ['an unsafe integer', 2 ** 53, 0],
    ['a number as text', '17', 1],
  ])('an offer with %s asks %i times', async (_what, id, asked) => {
    install();
    handleWebPushEvent(offerFrame(id));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS);
    expect(deliveries()).toHaveLength(asked);
  });

  it.each([
    ['shown', 1],
    ['already_shown', 1],
    ['already_read', 1],
    ['visible', 1],
    ['error', 0],
    ['', 0],
  ])('a worker answering "%s" gives %i shown reports', async (reply, reports) => {
    install({ reply });
    handleWebPushEvent(offerFrame(5));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS);
    expect(workerMessages).toEqual([{ type: 'qz-show-notification', notification: { title: 'Новое' } }]);
    expect(shownReports().map((p) => p.body)).toEqual(
      reports ? [{ action: 'shown', chat_message_id: 5, endpoint: 'https://push.example/ep-1' }] : [],
    );
  });

  it('a worker that never answers times out: no shown report, and the id is free again afterwards', async () => {
    install({ reply: 'silent' });
    handleWebPushEvent(offerFrame(9));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS + WORKER_REPLY_MS - 1);
    handleWebPushEvent(offerFrame(9));
    expect(deliveries()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    handleWebPushEvent(offerFrame(9));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS + WORKER_REPLY_MS * 3);
    expect(deliveries()).toHaveLength(2);
    expect(shownReports()).toEqual([]);
  });

  it.each([
    ['no subscription', { subscribed: false }],
    ['the permission not granted', { permission: 'default' as const }],
    ['nothing ready', { answers: { webPushDelivery: { data: { status: 'skip' } } } }],
    ['ready without a notification', { answers: { webPushDelivery: { status: 'ready' } } }],
  ])('with %s nothing reaches the worker', async (_what, world) => {
    install(world);
    handleWebPushEvent(offerFrame(3));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS);
    expect(workerMessages).toEqual([]);
    expect(shownReports()).toEqual([]);
  });

  it('without push in the page an offer does nothing', async () => {
    install();
    Reflect.deleteProperty(window, 'PushManager');
    handleWebPushEvent(offerFrame(3));
    await vi.advanceTimersByTimeAsync(OFFER_DELAY_MS);
    expect(posts).toEqual([]);
  });
});

describe('clearing read notifications', () => {
  it.each([
    ['session_id', { session_id: 's1', session_key: 'other' }, 's1'],
    ['session_key only', { session_key: 'k2' }, 'k2'],
  ])('a read-state frame naming its chat by %s clears it up to the read pointer', async (_what, chat, key) => {
    install();
    setMyPersonId(7);
    handleWebPushEvent({
      type: 'chat_read_state_update',
      message: { ...chat, read_state: { last_read_chat_message_id: 30 } },
    });
    await vi.runAllTimersAsync();
    expect(workerMessages).toEqual([{ type: 'qz-clear-notifications', person_id: 7, session_key: key, up_to: 30 }]);
  });

  it.each([
    ['no person', null, 'k', 5],
    ['an empty key', 7, '', 5],
    ['a zero id', 7, 'k', 0],
    ['a fractional id', 7, 'k', 2.5],
  ])('with %s nothing is posted', async (_what, person, key, id) => {
    install();
    if (person !== null) setMyPersonId(person);
    await clearReadWebPushNotifications(key, id);
    expect(workerMessages).toEqual([]);
  });

  it('listeners hear every clearing, also without push in the page', async () => {
    install();
    Reflect.deleteProperty(window, 'PushManager');
    const heard: unknown[] = [];
    onReadNotificationsCleared((key, id) => heard.push([key, id]));
    await clearReadWebPushNotifications('k9', 12);
    await clearReadWebPushNotifications('k9', 0);
    expect(heard).toEqual([['k9', 12]]);
    expect(workerMessages).toEqual([]);
  });
});

describe('switching push on and off', () => {
  it('a refused permission gives blocked and sends nothing', async () => {
    install({ permission: 'default', refuse: true, subscribed: false });
    expect(await enableWebPush()).toEqual({ state: 'blocked', subscribed: false, error: null });
    expect(posts).toEqual([]);
  });

  it('enabling registers the worker, subscribes with the decoded key and saves the subscription', async () => {
    const { registration, register } = install({ permission: 'default', subscribed: false });
    expect(await enableWebPush()).toEqual({ state: 'enabled', subscribed: true, error: null });
    expect(register).toHaveBeenCalledWith('/api/Notification/serviceWorker', { scope: '/' });
    const options = registration.pushManager.subscribe.mock.calls[0] as unknown as [
      { userVisibleOnly: boolean; applicationServerKey: Uint8Array },
    ];
    expect(options[0].userVisibleOnly).toBe(true);
    expect([...options[0].applicationServerKey]).toEqual([0x04, 0xfc, 0xfe, 0xff]);
    expect(posts.map((p) => p.path)).toEqual(['/api/Notification/webPushConfig', '/api/Notification/webPushSubscribe']);
    expect(posts[1].body).toEqual({
      subscription: { endpoint: 'https://push.example/ep-1', keys: { p256dh: 'k', auth: 'a' } },
    });
  });

  it.each([
    ['no public key', { webPushConfig: { data: {} } }, 'Сервер не отдал публичный ключ'],
    ['no endpoint key', { webPushSubscribe: { data: {} } }, 'Не удалось сохранить подписку на сервере'],
  ])('enabling with %s reports its text', async (_what, answers, error) => {
    install({ subscribed: false, answers });
    expect(await enableWebPush()).toEqual({ state: 'granted_not_subscribed', subscribed: false, error });
  });

  it('disabling without a subscription sends nothing and answers the state of the permission', async () => {
    install({ permission: 'default', subscribed: false });
    expect(await disableWebPush()).toEqual({ state: 'askable', subscribed: false, error: null });
    expect(posts).toEqual([]);
  });

  it('disabling a subscription unsubscribes it in the browser and on the server', async () => {
    const { subscription } = install();
    expect(await disableWebPush()).toEqual({ state: 'granted_not_subscribed', subscribed: false, error: null });
    expect(subscription.unsubscribe).toHaveBeenCalledTimes(1);
    expect(posts).toEqual([
      { path: '/api/Notification/webPushUnsubscribe', body: { endpoint: 'https://push.example/ep-1' } },
    ]);
  });

  it('subscribed only when the server says true for the endpoint', async () => {
    install({ answers: { webPushStatus: { data: { subscribed: 'true' } } } });
    expect(await webPushSubscribed()).toBe(false);
    vi.restoreAllMocks();
    install();
    expect(await webPushSubscribed()).toBe(true);
  });
});

describe('states and hints', () => {
  it.each([
    ['denied', false, 'blocked', 'Заблокировано. Замок в адресной строке → Уведомления → Разрешить'],
    ['granted', true, 'enabled', 'Уведомления подключены в этом браузере'],
    ['granted', false, 'granted_not_subscribed', 'Разрешение есть. Подключите этот браузер для получения уведомлений'],
    ['default', false, 'askable', 'Разрешите уведомления в этом браузере'],
  ] as const)('permission %s, subscribed %s: %s', (permission, subscribed, state, hint) => {
    install({ permission });
    expect(webPushState(subscribed)).toBe(state);
    expect(webPushHint(state)).toBe(hint);
  });

  it('the desktop page (on the host’s own scheme) is unsupported even with the interfaces present', () => {
    install();
    window.__DEZAVU_IPC__ = {
      windowLabel: 'main',
      invoke: async () => null,
      listen: () => 1,
      unlisten: () => undefined,
    };
    try {
      expect(webPushSupported()).toBe(false);
      expect(webPushState(true)).toBe('unsupported');
    } finally {
      delete window.__DEZAVU_IPC__;
    }
  });

  it('without push: unsupported with its hint; an unknown state gets the asking hint', () => {
    expect(webPushState(true)).toBe('unsupported');
    expect(webPushHint('unsupported')).toBe('Этот браузер не умеет уведомления');
    expect(webPushHint('constructor')).toBe('Разрешите уведомления в этом браузере');
  });
});
