import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { API_ORIGIN, useRuntime } from '../test/apiWorld';

vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import chatMessagesSlice, {
  chatMessagesReducer,
  hydrateViewFromCache,
  messageOf,
  messageViewKey,
  registerTimelineReplay,
} from './chatMessagesSlice';
import { setChatId } from './chatSlice';
import { createAppStore } from './index';
import { setRealtimeSnapshotCursor } from './wsEventsSlice';
import { wsEventReceived, type RealtimeFrame } from './wsActions';

const CHAT = 'SESSION-RT';
const threadRequests: unknown[] = [];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/messagesThreadMeta`, async ({ request }) => {
    threadRequests.push(await request.json());
    return HttpResponse.json({ success: true, thread: { comments_count: 0 } });
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  useRuntime();
  registerTimelineReplay(null);
  threadRequests.length = 0;
});
afterEach(() => vi.useRealTimers());

const msg = (id: number, extra: Record<string, unknown> = {}) => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  session_id: CHAT,
  timeline: { version: 1, sort_key: `k${String(id).padStart(6, '0')}`, cursor: `c${id}` },
  ...extra,
});

function storeWith(messages: Array<Record<string, unknown>>, query: Record<string, unknown> = {}) {
  const store = createAppStore();
  store.dispatch(
    hydrateViewFromCache({
      chatId: CHAT,
      query,
      messages: messages as never,
      hasMore: false,
      hasMoreNewer: false,
      cursorMode: 'legacy',
      beforeCursor: null,
    }),
  );
  return store;
}

const send = (store: ReturnType<typeof createAppStore>, frame: RealtimeFrame) => store.dispatch(wsEventReceived(frame));
const viewIds = (store: ReturnType<typeof createAppStore>, query: Record<string, unknown> = {}) =>
  store.getState().chatMessages.views[messageViewKey(CHAT, query)].ids;

describe('wsEvents', () => {
  it('counts every frame, keeps the highest cursor per chat and follows the connection', () => {
    const store = createAppStore();
    send(store, { type: 'chat_typing', realtime_event_id: 9, session_id: CHAT });
    send(store, { type: 'chat_new_message', message: { id: 1, session_id: CHAT, realtime_event_seq: 4 } });
    send(store, { type: 'ws_open', transport: 'native' });
    store.dispatch(setRealtimeSnapshotCursor({ sessionId: 'SESSION-OTHER', cursor: 0 }));
    store.dispatch(setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: -1 }));
    const state = store.getState().wsEvents;
    expect(state.seq).toBe(3);
    expect(state.connected).toBe(true);
    expect(state.realtimeCursorBySession).toEqual({ [CHAT]: 9, 'SESSION-OTHER': 0 });
    send(store, { type: 'ws_close', reason: 'x' });
    expect(store.getState().wsEvents.connected).toBe(false);
  });
});

describe('timelines', () => {
  it('a new message joins unfiltered and matching tag views, never a text search', () => {
    const store = storeWith([msg(1)]);
    for (const query of [{ q: 'abc' }, { tag_ids: [5], tag_mode: 'all' }, { tag_ids: [6] }]) {
      store.dispatch(hydrateViewFromCache({ chatId: CHAT, query, messages: [msg(1)] as never }));
    }
    send(store, { type: 'chat_new_message', message: msg(2, { tags: [{ id: 5 }] }) });
    expect(viewIds(store)).toEqual([1, 2]);
    expect(viewIds(store, { q: 'abc' })).toEqual([1]);
    expect(viewIds(store, { tag_ids: [5], tag_mode: 'all' })).toEqual([1, 2]);
    expect(viewIds(store, { tag_ids: [6] })).toEqual([1]);
    expect(messageOf(store.getState().chatMessages, '2')?.text).toBe('m2');
  });

  it('the draft-free path for live messages gives the same state as the slice', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const store = storeWith([msg(1), msg(3)]);
    store.dispatch(hydrateViewFromCache({ chatId: CHAT, query: { tag_ids: [5] }, messages: [msg(3)] as never }));
    let state = store.getState().chatMessages;
    for (const frame of [
      { type: 'chat_new_message', message: msg(2, { tags: [{ id: 5 }], from: { person_id: 4, name: 'A' } }) },
      { type: 'chat_new_media_group', message: msg(4, { date: '2026-01-05 10:00:00', timeline: { sort_key: 'k4' } }) },
      { type: 'chat_new_message', message: msg(3, { text: 'again' }) },
    ]) {
      const fast = chatMessagesReducer(state, wsEventReceived(frame));
      expect(fast).toEqual(chatMessagesSlice.reducer(state, wsEventReceived(frame)));
      state = fast;
    }
    expect(state.views[messageViewKey(CHAT, {})].ids).toEqual([1, 2, 3, 4]);
    expect(state.views[messageViewKey(CHAT, { tag_ids: [5] })].ids).toEqual([2, 3]);
  });

  it('two deletions of comments in one thread within 200 ms give one refresh; the count stays at 0 or above', async () => {
    vi.useFakeTimers();
    const store = storeWith([msg(10, { thread: { comments_count: 1 } })]);
    send(store, { type: 'chat_new_message', message: msg(11, { is_comment: 1, thread_root_id: 10 }) });
    send(store, { type: 'chat_new_message', message: msg(12, { is_comment: 1, thread_root_id: 10 }) });
    expect(messageOf(store.getState().chatMessages, '10')?.thread).toMatchObject({ comments_count: 3, root_id: 10 });
    expect(viewIds(store)).toEqual([10]);
    for (const id of [11, 12]) {
      send(store, { type: 'chat_delete_message', message: { message_id: id, session_id: CHAT } });
    }
    // A deleted comment is marked: a late copy of it cannot come back.
    send(store, { type: 'chat_new_message', message: msg(11, { is_comment: 1, thread_root_id: 10 }) });
    expect(messageOf(store.getState().chatMessages, '11')).toBeUndefined();
    expect(messageOf(store.getState().chatMessages, '10')?.thread).toMatchObject({ comments_count: 1 });
    await vi.advanceTimersByTimeAsync(200);
    vi.useRealTimers();
    await vi.waitFor(() => expect(threadRequests).toHaveLength(1));
    expect(threadRequests[0]).toMatchObject({ session_id: CHAT, root_id: 10 });
  });

  it('pins_changed: empty items without count clear every pin; two items with count 5 unpin nothing else', () => {
    const store = storeWith([msg(1), msg(2), msg(3)]);
    send(store, { type: 'chat_message_pinned', data: { pin: { pin_id: 7, message_id: 3, session_id: CHAT } } });
    expect(messageOf(store.getState().chatMessages, '3')).toMatchObject({
      is_pinned: true,
      pin: { pin_id: 7, id: 7, message_id: 3, chat_message_id: 3, session_id: CHAT, session_key: CHAT },
    });
    send(store, {
      type: 'chat_message_pins_changed',
      data: {
        session_id: CHAT,
        items: [
          { message_id: 1, pin_id: 11 },
          { message_id: 2, pin_id: 12 },
        ],
        count: 5,
      },
    });
    const pinned = () =>
      [1, 2, 3].filter((id) => messageOf(store.getState().chatMessages, String(id))?.is_pinned === true);
    expect(pinned()).toEqual([1, 2, 3]);
    send(store, {
      type: 'chat_message_pins_changed',
      data: { session_id: CHAT, items: [{ message_id: 2, pin_id: 12 }] },
    });
    expect(pinned()).toEqual([2]);
    send(store, { type: 'chat_message_unpinned', data: { pin: { pin_id: 99, message_id: 2 }, session_id: CHAT } });
    expect(pinned()).toEqual([2]);
    send(store, { type: 'chat_message_pins_changed', data: { session_id: CHAT, items: [] } });
    expect(pinned()).toEqual([]);
  });

  it.each([
    ['an older version', { applied_version: 2 }, false],
    ['the same version and render hash', { applied_version: 3, render_hash: 'h3' }, false],
    [
      'the same version and render hash of a create',
      { applied_version: 3, render_hash: 'h3', edit_kind: 'create' },
      true,
    ],
    ['the same version with a new render hash', { applied_version: 3, render_hash: 'h4' }, true],
    ['a newer version', { applied_version: 4, render_hash: 'h3' }, true],
  ])('an inline edit with %s is applied: %s', (_name, fields, applied) => {
    const store = storeWith([
      msg(1, { text: 'old', meta: { inline_message_id: 'im-1', inline_applied_version: 3, inline_render_hash: 'h3' } }),
    ]);
    send(store, {
      type: 'chat_inline_message_edit',
      message: { inline_message_id: ' im-1 ', message: { text: 'new' }, ...fields },
    });
    const message = messageOf(store.getState().chatMessages, '1');
    expect(message?.text).toBe(applied ? 'new' : 'old');
    expect(message?.isEdited === true).toBe(applied);
  });
});

describe('streams, drafts, active chat and scheduled items', () => {
  it('batches stream deltas per 50 ms; a new message in the chat drops pending text and ends its stream', async () => {
    vi.useFakeTimers();
    const store = createAppStore();
    send(store, { type: 'chat_stream_start', session_id: CHAT });
    expect(store.getState().chatStream.byChatId[CHAT]).toMatchObject({ message: null, isStreaming: false });
    send(store, { type: 'chat_new_stream_message', message: msg(50, { text: 'x', tags: [{ id: 3 }] }) });
    send(store, { type: 'chat_stream_start', session_id: CHAT });
    for (const delta of ['Hel', 'lo']) send(store, { type: 'chat_stream_delta', message: { session_id: CHAT, delta } });
    await vi.advanceTimersByTimeAsync(50);
    expect(store.getState().chatStream.byChatId[CHAT]).toMatchObject({
      message: { text: 'Hello' },
      tagIds: [3],
      isStreaming: true,
    });
    send(store, { type: 'chat_stream_delta', message: { session_id: CHAT, delta: ' lost' } });
    send(store, { type: 'chat_new_message', message: msg(51) });
    await vi.advanceTimersByTimeAsync(50);
    expect(store.getState().chatStream.byChatId[CHAT].message?.text).toBe('Hello');
    send(store, { type: 'chat_new_message', message: msg(50) });
    expect(store.getState().chatStream.byChatId[CHAT]).toBeUndefined();
  });

  it('live drafts: newer versions replace, a terminal state in any case removes, the final message finalises', () => {
    const store = createAppStore();
    const draft = (fields: Record<string, unknown>) =>
      send(store, { type: 'chat_message_draft', message: { session_id: CHAT, draft_id: 'd1', ...fields } });
    draft({ version: 2, text: 'two', meta: { bot_person_id: 77 } });
    draft({ version: 1, text: 'one' });
    const key = `${CHAT}:main:d1`;
    expect(store.getState().messageDrafts.byKey[key]).toMatchObject({ text: 'two', ttlSeconds: 30, state: 'active' });
    expect(store.getState().messageDrafts.keysByChatId[CHAT]).toEqual([key]);
    draft({ version: 3, state: 'FiNaLiZeD' });
    expect(store.getState().messageDrafts).toEqual({ byKey: {}, keysByChatId: {} });
    draft({ version: 4, text: 'again', meta: { bot_person_id: 77 } });
    send(store, { type: 'chat_new_message', message: msg(60, { from: { person_id: 77, name: 'Bot' } }) });
    expect(store.getState().messageDrafts.byKey).toEqual({});
    draft({ version: 5, draft_id: '0' });
    expect(store.getState().messageDrafts.byKey).toEqual({});
  });

  it('a new message raises the active chat head; a screenshot request for another chat is ignored', () => {
    const store = createAppStore();
    store.dispatch(setChatId({ chatId: CHAT, meta: { last_chat_message_id: 5 } }));
    send(store, { type: 'chat_new_message', message: msg(4) });
    send(store, { type: 'chat_new_message', message: msg(8) });
    expect(store.getState().chat.activeChatMeta?.last_chat_message_id).toBe(8);
    send(store, { type: 'chat_screenshot_request_event', message: { session_id: 'SESSION-X', pending: true } });
    expect(store.getState().chat.screenshotRequest).toBeNull();
    send(store, {
      type: 'chat_screenshot_request_event',
      message: { session_id: CHAT, pending: true, requested_by: 3 },
    });
    expect(store.getState().chat.screenshotRequest).toEqual({ session: CHAT, requestedBy: 3 });
  });

  it('scheduled items: pending ones are kept, sent ones leave, completed publications are removed', () => {
    const store = createAppStore();
    const item = { id: 1, session_key: CHAT, status: 'scheduled' };
    send(store, { type: 'chat_scheduled_message_created', message: item });
    send(store, { type: 'chat_scheduled_message_updated', message: { ...item, id: 2, sent_chat_message_id: 9 } });
    expect(store.getState().scheduledMessages.bySession[CHAT].items).toEqual([item]);
    send(store, { type: 'chat_scheduled_message_sent', id: 1, message: { session_id: CHAT } });
    expect(store.getState().scheduledMessages.bySession[CHAT].items).toEqual([]);
    send(store, { type: 'chat_scheduled_batch_created', batch: { id: 4, status: 'scheduled' } });
    send(store, { type: 'chat_scheduled_run_created', run: { id: 6, batch_id: 4 } });
    send(store, { type: 'chat_scheduled_batch_updated', batch: { id: 4, status: 'completed' } });
    expect(store.getState().scheduledMessages.batches.items).toEqual([]);
    expect(store.getState().scheduledMessages.runsByBatch['4'].items).toEqual([{ id: 6, batch_id: 4 }]);
  });
});
