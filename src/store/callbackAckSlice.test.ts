vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import {
  ackTimeOf,
  buildCallbackAck,
  callbackAlertClosed,
  callbackPendingRegistered,
  URL_BLOCKED_TEXT,
} from './callbackAckSlice';
import { getClientInstanceId } from './clientInstance';
import { createAppStore } from './index';
import { wsEventReceived } from './wsActions';

const NOW = Date.UTC(2026, 0, 10, 12, 0, 0);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const ackFrame = (message: Record<string, unknown>) => wsEventReceived({ type: 'chat_callback_ack', message });
const ackState = (store: ReturnType<typeof createAppStore>) => store.getState().callbackAck;

it('keeps time-outs within 2 to 60 seconds and times a callback out when its timer fires', () => {
  const store = createAppStore();
  const cases: Array<[unknown, number]> = [
    [500, 2_000],
    [120_000, 60_000],
    [undefined, 12_000],
    [5_000, 5_000],
  ];
  for (const [timeout_ms, expected] of cases) {
    store.dispatch(
      callbackPendingRegistered({
        callback_id: `cb-${String(timeout_ms)}`,
        timeout_ms,
        button_key: `k-${String(timeout_ms)}`,
      }),
    );
    const record = ackState(store).pendingById[`cb-${String(timeout_ms)}`];
    expect(record.timeout_at - record.started_at).toBe(expected);
  }
  vi.advanceTimersByTime(1_999);
  expect(ackState(store).pendingById['cb-500'].status).toBe('pending');
  vi.advanceTimersByTime(1);
  expect(ackState(store).pendingById['cb-500']).toMatchObject({ status: 'timeout', resolve_reason: 'timeout' });
  expect(ackState(store).pendingButtonKeys).not.toHaveProperty('k-500');
  expect(ackState(store).pendingButtonKeys).toHaveProperty('k-120000');
});

it('accepts an acknowledgement once and ignores the same one again as a duplicate', () => {
  const store = createAppStore();
  const client = getClientInstanceId();
  store.dispatch(callbackPendingRegistered({ callback_id: 'cb1', client_instance_id: client, button_key: 'b1' }));
  const frame = ackFrame({ callback_id: 'cb1', client_instance_id: client, text: 'Готово' });
  store.dispatch(frame);
  expect(ackState(store)).toMatchObject({
    currentToast: { id: 'cb1', kind: 'toast', text: 'Готово' },
    pendingById: { cb1: { status: 'acked' } },
    pendingButtonKeys: {},
    ignoredAckCount: 0,
  });
  store.dispatch(frame);
  expect(ackState(store)).toMatchObject({
    ignoredAckCount: 1,
    lastIgnoredAck: { reason: 'duplicate', key: 'callback:cb1' },
  });
  // The timer of the answered callback was cancelled: nothing changes it later.
  vi.advanceTimersByTime(60_000);
  expect(ackState(store).pendingById.cb1.status).toBe('acked');
});

it.each([
  [31, 'stale_without_pending'],
  [5, 'unmatched'],
])('an acknowledgement %i s old for a callback never registered is ignored as %s', (ageSeconds, reason) => {
  const store = createAppStore();
  store.dispatch(ackFrame({ callback_id: 'never', text: 'x', created_at: Math.floor(NOW / 1000) - ageSeconds }));
  expect(ackState(store)).toMatchObject({ ignoredAckCount: 1, lastIgnoredAck: { reason }, currentToast: null });
});

it('ignores acknowledgements meant for another tab', () => {
  const store = createAppStore();
  store.dispatch(callbackPendingRegistered({ callback_id: 'cb2' }));
  store.dispatch(ackFrame({ callback_id: 'cb2', client_instance_id: 'qzcid:other-tab', text: 'x' }));
  expect(ackState(store)).toMatchObject({ lastIgnoredAck: { reason: 'foreign_client' }, currentToast: null });
  expect(ackState(store).pendingById.cb2.status).toBe('pending');
});

it('opens only web links, without an opener, and reports blocked pop-ups as an alert', () => {
  const store = createAppStore();
  const open = vi.spyOn(window, 'open').mockReturnValue(null);
  store.dispatch(callbackPendingRegistered({ callback_id: 'js' }));
  store.dispatch(ackFrame({ callback_id: 'js', url: 'javascript:alert(1)' }));
  expect(open).not.toHaveBeenCalled();
  expect(ackState(store).lastUrlOpen).toMatchObject({ url_open_status: 'invalid', url_open_error: 'invalid_url' });
  expect(ackState(store).lastAck).not.toHaveProperty('url');

  store.dispatch(callbackPendingRegistered({ callback_id: 'web' }));
  store.dispatch(ackFrame({ callback_id: 'web', open_url: 'https://example.org/a' }));
  expect(open.mock.calls).toEqual([['https://example.org/a', '_blank', 'noopener,noreferrer']]);
  expect(ackState(store).lastUrlOpen).toMatchObject({ url_open_status: 'opened' });

  open.mockImplementation(() => {
    throw new Error('refused');
  });
  store.dispatch(callbackPendingRegistered({ callback_id: 'blocked' }));
  store.dispatch(ackFrame({ callback_id: 'blocked', url: 'https://example.org/b', text: 'Ссылка' }));
  expect(ackState(store).currentAlert).toMatchObject({
    id: 'blocked:url-blocked',
    url_open_status: 'blocked',
    url_open_error: 'popup_blocked',
    text: `Ссылка\n\n${URL_BLOCKED_TEXT}`,
  });
});

it('an inline message edit resolves every callback of that message, and alerts wait their turn', () => {
  const store = createAppStore();
  for (const id of ['a', 'b']) store.dispatch(callbackPendingRegistered({ callback_id: id, inline_message_id: 'im1' }));
  store.dispatch(wsEventReceived({ type: 'chat_inline_message_edit', inline_message_id: 'im1' }));
  expect(Object.values(ackState(store).pendingById).map((record) => record.status)).toEqual(['updated', 'updated']);

  for (const id of ['c', 'd']) {
    store.dispatch(callbackPendingRegistered({ callback_id: id }));
    store.dispatch(ackFrame({ callback_id: id, text: id, show_alert: 1 }));
  }
  expect(ackState(store).currentAlert?.id).toBe('c');
  expect(ackState(store).alertQueue.map((alert) => alert.id)).toEqual(['d']);
  store.dispatch(callbackAlertClosed());
  expect(ackState(store).currentAlert?.id).toBe('d');
});

it('reads acknowledgement times and cuts long texts', () => {
  expect([
    ackTimeOf([1_700_000_000]),
    ackTimeOf(['1700000000000']),
    ackTimeOf(['2026-01-10T12:00:00Z']),
    ackTimeOf([]),
  ]).toEqual([1_700_000_000_000, 1_700_000_000_000, NOW, NOW]);
  const ack = buildCallbackAck(
    { type: 'chat_callback_ack', message: { callbackId: 'x', text: 'я'.repeat(250) } },
    () => null,
  );
  expect(ack.text).toBe(`${'я'.repeat(197)}…`);
  expect(ack).toMatchObject({ id: 'x', callback_id: 'x', callback_query_id: 'x', kind: 'toast', show_alert: false });
});
