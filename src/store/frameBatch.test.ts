vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { hydrateViewFromCache, messageViewKey, registerTimelineReplay } from './chatMessagesSlice';
import { callbackPendingRegistered } from './callbackAckSlice';
import { setChatId } from './chatSlice';
import { getClientInstanceId } from './clientInstance';
import { dispatchFrames } from './frameBatch';
import { frameBus } from './frameBus';
import { createAppStore } from './index';
import { setRealtimeSnapshotCursor } from './wsEventsSlice';
import { wsEventReceived, wsEventsReceived, type RealtimeFrame } from './wsActions';

const CHAT = 'SESSION-BATCH';

const msg = (id: number, extra: Record<string, unknown> = {}) => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  session_id: CHAT,
  from: { person_id: 4, name: 'Анна' },
  timeline: { version: 1, sort_key: `k${String(id).padStart(6, '0')}`, cursor: `c${id}` },
  ...extra,
});

function seeded() {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: CHAT, meta: { session_id: CHAT, last_chat_message_id: 2 } }));
  store.dispatch(setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 0 }));
  for (const query of [{}, { tag_ids: [5] }]) {
    store.dispatch(hydrateViewFromCache({ chatId: CHAT, query, messages: [msg(1), msg(2)] as never }));
  }
  return store;
}

// Every kind of frame the store reduces, with the fast path (new messages) and the slice path mixed, a message
// arriving twice, out of order and as a comment, and frames for a chat without views.
const MIXED: RealtimeFrame[] = [
  { type: 'chat_new_message', realtime_event_id: 1, message: msg(3, { tags: [{ id: 5 }] }) },
  { type: 'chat_typing', session_id: CHAT },
  { type: 'chat_new_message', realtime_event_id: 2, message: msg(5) },
  { type: 'chat_edit_message', realtime_event_id: 3, message: msg(3, { text: 'edited' }) },
  { type: 'chat_new_media_group', realtime_event_id: 4, message: msg(4) },
  { type: 'chat_new_message', realtime_event_id: 5, message: msg(6, { is_comment: 1, thread_root_id: 1 }) },
  { type: 'chat_message_draft', message: { session_id: CHAT, draft_id: 'd1', version: 1, text: 'typing' } },
  { type: 'chat_stream_start', session_id: CHAT },
  { type: 'chat_message_pinned', data: { pin: { pin_id: 7, message_id: 5, session_id: CHAT } } },
  { type: 'chat_new_message', realtime_event_id: 6, message: msg(7) },
  { type: 'chat_read_state_update', message: { session_id: CHAT, read_state: { last_read_id: 7 } } },
  { type: 'chat_new_message', realtime_event_id: 7, message: msg(5, { text: 'again' }) },
  { type: 'chat_delete_message', realtime_event_id: 8, message: { message_id: 4, session_id: CHAT } },
  { type: 'chat_new_message', realtime_event_id: 9, message: { ...msg(8), session_id: 'SESSION-ELSEWHERE' } },
  { type: 'chat_scheduled_message_created', message: { id: 1, session_key: CHAT, status: 'scheduled' } },
];

beforeEach(() => {
  registerTimelineReplay(null);
  vi.useFakeTimers({ toFake: ['Date'] });
});
afterEach(() => vi.useRealTimers());

describe('a batch of frames', () => {
  it('leaves the store as the same frames dispatched one by one', () => {
    const single = seeded();
    for (const frame of MIXED) single.dispatch(wsEventReceived(frame));
    const batched = seeded();
    batched.dispatch(wsEventsReceived(MIXED));
    expect(batched.getState()).toEqual(single.getState());
    const ids = batched.getState().chatMessages.views[messageViewKey(CHAT, {})].ids;
    expect(ids).toEqual([1, 2, 3, 5, 7]);
    expect(batched.getState().wsEvents).toMatchObject({ seq: MIXED.length, realtimeCursorBySession: { [CHAT]: 8 } });
  });

  it('never changes a state handed out before it, nor the state an earlier batch left', () => {
    const store = seeded();
    const first = MIXED.slice(0, 6);
    const second = [...MIXED.slice(6), { type: 'chat_new_message', message: msg(9) }];
    const before = store.getState();
    const beforeCopy = structuredClone(before);
    store.dispatch(wsEventsReceived(first));
    const middle = store.getState();
    const middleCopy = structuredClone(middle);
    store.dispatch(wsEventsReceived(second));
    expect(before).toEqual(beforeCopy);
    expect(middle).toEqual(middleCopy);
    expect(store.getState().chatMessages.views[messageViewKey(CHAT, {})].ids).toEqual([1, 2, 3, 5, 7, 9]);
  });

  it('hands every frame to the bus one by one and in order, after the whole batch was reduced', () => {
    const store = seeded();
    const seen: Array<[string, number]> = [];
    const off = frameBus.subscribe((frame) => seen.push([frame.type, store.getState().wsEvents.seq]));
    store.dispatch(wsEventsReceived(MIXED.slice(0, 3)));
    off();
    expect(seen).toEqual([
      ['chat_new_message', 3],
      ['chat_typing', 3],
      ['chat_new_message', 3],
    ]);
  });
});

it('the middlewares take every frame of a batch: stream text is batched, each acknowledgement answers its callback', async () => {
  vi.useFakeTimers();
  const store = seeded();
  const client = getClientInstanceId();
  for (const id of ['cb1', 'cb2']) {
    store.dispatch(callbackPendingRegistered({ callback_id: id, client_instance_id: client, button_key: id }));
  }
  store.dispatch(
    wsEventsReceived([
      { type: 'chat_new_stream_message', message: msg(50, { text: '' }) },
      { type: 'chat_stream_start', session_id: CHAT },
      { type: 'chat_stream_delta', message: { session_id: CHAT, delta: 'При' } },
      { type: 'chat_callback_ack', message: { callback_id: 'cb1', client_instance_id: client } },
      { type: 'chat_stream_delta', message: { session_id: CHAT, delta: 'вет' } },
      { type: 'chat_callback_ack', message: { callback_id: 'cb2', client_instance_id: client } },
    ]),
  );
  const pending = store.getState().callbackAck.pendingById;
  expect([pending.cb1.status, pending.cb2.status]).toEqual(['acked', 'acked']);
  await vi.advanceTimersByTimeAsync(50);
  expect(store.getState().chatStream.byChatId[CHAT]?.message).toMatchObject({ text: 'Привет' });
});

it('dispatchFrames sends runs as batches, and socket pseudo-frames and deletions alone', () => {
  const actions: Array<{ type: string; payload: unknown }> = [];
  const frame = (type: string) => ({ type });
  dispatchFrames(
    (action) => actions.push(action as never),
    [
      frame('chat_new_message'),
      frame('chat_typing'),
      frame('chat_delete_message'),
      frame('chat_edit_message'),
      frame('ws_open'),
      frame('chat_new_message'),
      frame('chat_new_message'),
    ],
  );
  expect(actions.map((action) => [action.type, Array.isArray(action.payload) ? action.payload.length : 1])).toEqual([
    ['ws/eventsReceived', 2],
    ['ws/eventReceived', 1],
    ['ws/eventReceived', 1],
    ['ws/eventReceived', 1],
    ['ws/eventsReceived', 2],
  ]);
});
