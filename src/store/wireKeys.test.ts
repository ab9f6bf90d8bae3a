// Frames that name "__proto__", "constructor" or "prototype" where a chat, a message, a draft, a callback or a
// batch goes: the store refuses them or keeps them as plain data, Object.prototype stays clean and other chats
// keep their messages.
vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { hydrateViewFromCache, messageOf, messageViewKey, registerTimelineReplay } from './chatMessagesSlice';
import { callbackPendingRegistered } from './callbackAckSlice';
import { getClientInstanceId } from './clientInstance';
import { inlineBotsSearchStarted } from './inlineBotsSlice';
import { createAppStore } from './index';
import { setRealtimeSnapshotCursor } from './wsEventsSlice';
import { wsEventReceived, wsEventsReceived, type RealtimeFrame } from './wsActions';

const CHAT = 'SESSION-KEPT';
const msg = (id: number, session: unknown = CHAT) => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  session_id: session,
  from: { person_id: 4, name: 'Анна' },
  timeline: { version: 1, sort_key: `k${String(id).padStart(6, '0')}` },
});

const RESERVED = ['__proto__', 'constructor', 'prototype'];

const hostile = (name: string): RealtimeFrame[] => [
  { type: 'chat_delete_message', session_id: name, message: { id: 1 } },
  { type: 'chat_delete_message', message: { session_id: name, message_id: 2 } },
  { type: 'chat_new_message', session_id: name, realtime_event_id: 7, message: msg(3, name) },
  { type: 'chat_edit_message', session_id: name, message: { ...msg(1, name), text: 'hijacked' } },
  { type: 'chat_read_state_update', message: { session_id: name, read_state: { last_read_id: 9 } } },
  { type: 'chat_message_draft', message: { chat_id: name, draft_id: 'd1', text: 'x' } },
  { type: 'chat_message_draft', message: { session_id: CHAT, chat_id: name, draft_id: name, text: 'x' } },
  { type: 'chat_new_stream_message', session_id: name, message: msg(4, name) },
  { type: 'chat_stream_start', session_id: name },
  { type: 'chat_scheduled_message_created', session_id: name, message: { id: 5, session_key: name } },
  { type: 'chat_scheduled_run_created', run: { id: 6, batch_id: name } },
  { type: 'chat_callback_ack', message: { callback_id: name, client_instance_id: getClientInstanceId() } },
  { type: 'chat_message_pinned', data: { pin: { pin_id: 3, message_id: 1, session_id: name } } },
  { type: 'chat_inline_results', message: { inline_query_id: name, results: [{ id: 'r1' }], next_offset: '2' } },
];

function seeded() {
  registerTimelineReplay(null);
  const store = createAppStore();
  store.dispatch(setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 0 }));
  store.dispatch(hydrateViewFromCache({ chatId: CHAT, messages: [msg(1), msg(2)] as never }));
  store.dispatch(callbackPendingRegistered({ callback_id: 'cb-kept', client_instance_id: getClientInstanceId() }));
  return store;
}

function expectCleanPrototype(): void {
  expect(Object.getOwnPropertyNames(Object.prototype).filter((name) => /^\d+$/.test(name))).toEqual([]);
  expect([[][0], ({} as Record<string, unknown>)[1], ({} as Record<string, unknown>).session_id]).toEqual([
    undefined,
    undefined,
    undefined,
  ]);
  expect({}.constructor).toBe(Object);
  const written = ['results', 'status', 'updatedAt', 'items', 'text', 'is_pinned'];
  expect(Object.getOwnPropertyNames(Object.prototype).filter((field) => written.includes(field))).toEqual([]);
}

describe.each(RESERVED)('frames naming %s', (name) => {
  it.each([
    [
      'one by one',
      (store: ReturnType<typeof seeded>) => hostile(name).forEach((f) => store.dispatch(wsEventReceived(f))),
    ],
    ['as one batch', (store: ReturnType<typeof seeded>) => store.dispatch(wsEventsReceived(hostile(name)))],
  ])('%s leave Object.prototype clean and the other chat its messages', (_road, feed) => {
    const store = seeded();
    feed(store);
    expectCleanPrototype();
    const state = store.getState();
    expect(state.chatMessages.views[messageViewKey(CHAT, {})].ids).toEqual([1, 2]);
    expect(messageOf(state.chatMessages, 1)?.text).toBe('m1');
    expect(Object.hasOwn(state.wsEvents.realtimeCursorBySession, name)).toBe(false);
    expect(Object.keys(state.chatStream.byChatId)).toEqual([]);
    expect(Object.keys(state.messageDrafts.keysByChatId).filter((key) => RESERVED.includes(key))).toEqual([]);
    expect(state.callbackAck.pendingById['cb-kept']?.status).toBe('pending');
    // The store still works: a later message reaches the chat.
    store.dispatch(wsEventReceived({ type: 'chat_new_message', message: msg(10) }));
    expect(store.getState().chatMessages.views[messageViewKey(CHAT, {})].ids).toEqual([1, 2, 10]);
  });
});

it.each(RESERVED)('a bot search typed as %s is an ordinary search', (name) => {
  const store = seeded();
  store.dispatch(inlineBotsSearchStarted({ query: name }));
  expectCleanPrototype();
  expect(store.getState().inlineBots.byQuery[name]).toMatchObject({ query: name, status: 'loading' });
});
