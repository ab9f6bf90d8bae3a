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

import {
  chooseInlineResult,
  hydrateViewFromCache,
  loadInitial,
  recoverInlineTargets,
  refreshCommentsThreadMeta,
  loadMore,
  loadNewer,
  messageOf,
  messageViewKey,
  registerTimelineReplay,
  removeMessageLocal,
  sendMessage,
  type TimelineReplay,
} from './chatMessagesSlice';
import { setChatId } from './chatSlice';
import { createAppStore } from './index';
import { wsEventReceived } from './wsActions';

type Body = Record<string, unknown>;

const message = (id: number, chat = 'SESSION-T') => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  session_id: chat,
  timeline: { version: 1, sort_key: `k${String(id).padStart(6, '0')}`, cursor: `c${id}` },
});
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

let listAnswer: (body: Body) => Body = () => ({ success: true, data: [] });
let sendAnswer: (body: Body) => Body = (body) => ({ success: true, session_id: body.session_id });
const listBodies: Body[] = [];

const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/messages/list`, async ({ request }) => {
    const body = (await request.json()) as Body;
    listBodies.push(body);
    return HttpResponse.json(listAnswer(body));
  }),
  http.post(`${API_ORIGIN}/api/Chat/message/send`, async ({ request }) =>
    HttpResponse.json(sendAnswer((await request.json()) as Body)),
  ),
  http.post(`${API_ORIGIN}/api/Chat/messagesTimeline`, () => HttpResponse.json({ success: true, timeline_events: [] })),
  http.post(`${API_ORIGIN}/api/Chat/inlineResultChosen`, () => HttpResponse.json({ success: true, data: {} })),
  http.post(`${API_ORIGIN}/api/Chat/inlineTargetsState`, () => HttpResponse.json(inlineState)),
  http.post(`${API_ORIGIN}/api/Chat/messagesThreadMeta`, () =>
    HttpResponse.json({ success: true, thread: { comments_count: 4, root_id: '10' } }),
  ),
);
let inlineState: Body = { success: true, data: { items: [] } };

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  useRuntime();
  listBodies.length = 0;
  registerTimelineReplay(null);
});
afterEach(() => {
  vi.useRealTimers();
  registerTimelineReplay(null);
});

const view = (store: ReturnType<typeof createAppStore>, chat = 'SESSION-T') =>
  store.getState().chatMessages.views[messageViewKey(chat)];

it.each([
  [{ tag_ids: [3, 1] }, { tag_ids: [1, 3] }],
  [{ q: '  ' }, {}],
  [{ tag_ids: ['x'], tag_mode: '' }, undefined],
])('view keys of %j and %j are equal', (a, b) => {
  expect(messageViewKey('SESSION-V', a)).toBe(messageViewKey('SESSION-V', b));
});

it('an unfiltered view key spells out the three null members', () => {
  expect(messageViewKey('SESSION-V')).toBe('SESSION-V|{"q":null,"tag_ids":null,"tag_mode":null}');
  expect(messageViewKey('SESSION-V', { q: 'abc' })).not.toBe(messageViewKey('SESSION-V'));
});

it('a deleted message does not come back with an older page', async () => {
  const store = createAppStore();
  listAnswer = (body) =>
    body.before_cursor
      ? { success: true, data: range(1, 20).map((id) => message(id)), page: { mode: 'timeline_v1', has_more: 0 } }
      : {
          success: true,
          data: range(21, 40).map((id) => message(id)),
          page: { mode: 'timeline_v1', has_more: 1, next_before_cursor: 'c21' },
        };
  await store.dispatch(loadInitial({ chatId: 'SESSION-T' }));
  store.dispatch(removeMessageLocal({ chatId: 'SESSION-T', messageId: 7 }));
  await store.dispatch(loadMore({ chatId: 'SESSION-T' }));
  expect(listBodies[1]).toMatchObject({ before_cursor: 'c21', timeline_version: 1, include_timeline_events: 1 });
  expect(view(store).ids).toEqual([...range(1, 6), ...range(8, 40)]);
  expect(messageOf(store.getState().chatMessages, '7')).toBeUndefined();
  expect(view(store).hasMore).toBe(false);
  store.dispatch(wsEventReceived({ type: 'chat_new_message', message: message(7) }));
  expect(messageOf(store.getState().chatMessages, '7')).toBeUndefined();
});

it('a message that arrives while the first page loads joins the page instead of hiding it', async () => {
  const store = createAppStore();
  let answer: (value: Body) => void = () => {};
  listAnswer = () => ({ success: true, data: range(1, 20).map((id) => message(id)), page: { has_more: 0 } });
  const held = new Promise<Body>((resolve) => (answer = resolve));
  server.use(
    http.post(`${API_ORIGIN}/api/Chat/messages/list`, async ({ request }) => {
      listBodies.push((await request.json()) as Body);
      return HttpResponse.json(await held);
    }),
  );
  const loading = store.dispatch(loadInitial({ chatId: 'SESSION-T' }));
  await vi.waitFor(() => expect(listBodies).toHaveLength(1));
  store.dispatch(wsEventReceived({ type: 'chat_new_message', message: message(21) }));
  answer(listAnswer({}));
  await loading;
  server.resetHandlers();
  expect(view(store).ids).toEqual(range(1, 21));
});

describe('echo of a sent message without a client id', () => {
  it.each([
    [119_000, true],
    [121_000, false],
  ])('arriving %i ms after the send removes the placeholder: %s', async (after, removed) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
    const store = createAppStore();
    await store.dispatch(sendMessage({ session_id: 'SESSION-E', text: ' Привет ', client_message_id: 'c-1' }));
    const placeholderId = store.getState().chatMessages.outboxByClientMessageId['c-1'].messageId;
    expect(placeholderId).toBeLessThan(0);
    expect(view(store, 'SESSION-E').ids).toEqual([placeholderId]);
    vi.setSystemTime(new Date(Date.parse('2026-03-01T10:00:00Z') + after));
    store.dispatch(
      wsEventReceived({
        type: 'chat_new_message',
        message: { id: 500, text: 'Привет', is_own: 1, session_id: 'SESSION-E' },
      }),
    );
    const state = store.getState().chatMessages;
    expect(Boolean(messageOf(state, String(placeholderId)))).toBe(!removed);
    expect(view(store, 'SESSION-E').ids.includes(placeholderId)).toBe(!removed);
    expect(messageOf(state, '500')?.client_message_id).toBe(removed ? 'c-1' : undefined);
  });
});

describe('the first page over a cached view', () => {
  const cached = range(1, 3).map((id) => ({ ...message(id), date: '' }));
  const fresh = {
    success: true,
    data: range(100, 119).map((id) => message(id)),
    page: { mode: 'timeline_v1', has_more: 1, next_before_cursor: 'c100' },
  };

  it('keeps the cached ids when replay was not tried', async () => {
    const store = createAppStore();
    store.dispatch(
      hydrateViewFromCache({
        chatId: 'SESSION-T',
        messages: cached as never,
        hasMore: true,
        hasMoreNewer: false,
        cursorMode: 'legacy',
        beforeCursor: null,
      }),
    );
    listAnswer = () => fresh;
    await store.dispatch(loadInitial({ chatId: 'SESSION-T' }));
    expect(view(store).ids).toEqual([1, 2, 3]);
  });

  const failing: Array<[string, Partial<TimelineReplay>, boolean]> = [
    ['the replay fails', { replay: async () => Promise.reject(new Error('replay broke')) }, false],
    ['the head is behind', { replay: async () => undefined }, true],
  ];

  it.each(failing)('is replaced by the fallback page when %s', async (_name, parts, headBehind) => {
    const store = createAppStore();
    registerTimelineReplay({
      loadSnapshot: () => ({
        messages: cached as never,
        hasMore: true,
        hasMoreNewer: false,
        cursorMode: 'legacy',
        beforeCursor: null,
      }),
      canReplayFromCache: () => true,
      replay: async () => undefined,
      ...parts,
    });
    if (headBehind) store.dispatch(setChatId({ chatId: 'SESSION-T', meta: { last_chat_message_id: 119 } }));
    listAnswer = () => fresh;
    await store.dispatch(loadInitial({ chatId: 'SESSION-T' }));
    expect(view(store).ids).toEqual(range(100, 119));
    expect(view(store)).toMatchObject({
      status: 'idle',
      hasMore: true,
      cursorMode: 'timeline_v1',
      beforeCursor: 'c100',
    });
  });
});

it('loadNewer without a positive chat message id rejects with its text', async () => {
  const store = createAppStore();
  store.dispatch(
    hydrateViewFromCache({
      chatId: 'SESSION-N',
      messages: [{ id: 5, text: '', date: '' }] as never,
      hasMore: false,
      hasMoreNewer: true,
      cursorMode: 'legacy',
      beforeCursor: null,
    }),
  );
  const result = await store.dispatch(loadNewer({ chatId: 'SESSION-N' }));
  expect(result.payload).toBe('no anchor to load newer from');
  expect(view(store, 'SESSION-N').status).toBe('idle');
});

it('a send carries its client id, dispatches the answer events and acks the placeholder', async () => {
  const store = createAppStore();
  sendAnswer = (body) => ({
    success: true,
    session_id: body.session_id,
    message: { id: 900 },
    events: [
      {
        type: 'chat_new_message',
        message: { ...message(900, 'SESSION-S'), client_message_id: body.client_message_id },
      },
    ],
  });
  const result = await store.dispatch(sendMessage({ session_id: 'SESSION-S', text: 'hi' }));
  const payload = result.payload as Body;
  expect(String(payload.client_message_id)).toMatch(/^dezavu:/);
  const state = store.getState().chatMessages;
  expect(state.outboxByClientMessageId).toEqual({});
  expect(view(store, 'SESSION-S').ids).toEqual([900]);
  expect(messageOf(state, '900')?.client_message_id).toBe(payload.client_message_id);
});

describe('inline results', () => {
  const seedView = (store: ReturnType<typeof createAppStore>) =>
    store.dispatch(
      hydrateViewFromCache({
        chatId: 'SESSION-I',
        messages: [message(10, 'SESSION-I')] as never,
        hasMore: false,
        hasMoreNewer: false,
        cursorMode: 'legacy',
        beforeCursor: null,
      }),
    );
  const choose = { chatId: 'SESSION-I', inlineQueryId: 'q1', resultId: 'r1', inlineMessageId: 'im-1', query: 'пицца' };

  it('a chosen result without target, text or keyboard adds nothing', async () => {
    const store = createAppStore();
    seedView(store);
    inlineState = { success: true, data: { items: [] } };
    await store.dispatch(chooseInlineResult({ ...choose, result: { id: 'r1' } }));
    expect(view(store, 'SESSION-I').ids).toEqual([10]);
  });

  it('a local card stands in until the server copy of its inline message arrives', async () => {
    const store = createAppStore();
    seedView(store);
    inlineState = { success: true, data: { items: [] } };
    await store.dispatch(chooseInlineResult({ ...choose, result: { id: 'r1', title: 'Маргарита' } }));
    const ids = view(store, 'SESSION-I').ids;
    expect(ids).toHaveLength(2);
    const cardId = ids.find((id) => id < 0)!;
    expect(messageOf(store.getState().chatMessages, String(cardId))).toMatchObject({
      text: 'Маргарита',
      meta: { inline_message_id: 'im-1', inline_local_pending: 1, inline_target_status: 'local_pending' },
    });
    inlineState = {
      success: true,
      data: { state: { items: [{ message: message(11, 'SESSION-I'), inline_message_id: 'im-1', status: 'applied' }] } },
    };
    await store.dispatch(recoverInlineTargets({ chatId: 'SESSION-I', inlineMessageId: 'im-1' }));
    expect(view(store, 'SESSION-I').ids).toEqual([10, 11]);
    expect(messageOf(store.getState().chatMessages, '11')?.meta).toMatchObject({
      inline_message_id: 'im-1',
      inline_target_status: 'applied',
      is_inline_message: 1,
    });
  });

  it('a thread refresh merges the counters into the loaded root', async () => {
    const store = createAppStore();
    seedView(store);
    await store.dispatch(refreshCommentsThreadMeta({ chatId: 'SESSION-I', rootId: 10 }));
    expect(messageOf(store.getState().chatMessages, '10')?.thread).toEqual({ comments_count: 4, root_id: 10 });
    expect((await store.dispatch(refreshCommentsThreadMeta({ chatId: 'SESSION-I', rootId: 0 }))).payload).toBe(
      'rootId is invalid',
    );
  });
});
