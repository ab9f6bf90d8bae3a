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

import { createAppStore } from './index';
import { inlineBotsSearchStarted, requestInlineBots } from './inlineBotsSlice';
import { inlineModeStarted, inlineModeStopped, requestInlineResults } from './inlineModeSlice';
import { wsEventReceived } from './wsActions';

const bodies: Array<{ method: string; body: Record<string, unknown> }> = [];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/:method`, async ({ params, request }) => {
    const { qz_session: _session, ...body } = (await request.json()) as Record<string, unknown>;
    bodies.push({ method: String(params.method), body });
    if (params.method === 'inlineBotsSearch')
      return HttpResponse.json({ success: true, data: { items: [{ code: 'b' }] } });
    return HttpResponse.json({ success: true, data: {} });
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  bodies.length = 0;
  useRuntime();
});
afterEach(() => vi.useRealTimers());

const results = (queryId: string, ids: unknown[], extra: Record<string, unknown> = {}) =>
  wsEventReceived({
    type: 'chat_inline_results',
    message: { inline_query_id: queryId, results: ids.map((id) => ({ id, title: `r${String(id)}` })), ...extra },
  });

it('a second page appends only results whose ids are new', async () => {
  const store = createAppStore();
  store.dispatch(inlineModeStarted({ sessionId: 'SESSION-a', inlineQueryId: 'q1', query: 'cats' }));
  await store.dispatch(requestInlineResults({ sessionId: 'SESSION-a', inlineQueryId: 'q1', query: 'cats' }));
  expect(store.getState().inlineMode.byQueryId.q1.status).toBe('loading');
  store.dispatch(results('q1', [1, 2], { next_offset: 'p2' }));
  await store.dispatch(
    requestInlineResults({ sessionId: 'SESSION-a', inlineQueryId: 'q1', query: 'cats', offset: 'p2' }),
  );
  store.dispatch(results('q1', [2, ' 3 ', 3, undefined]));
  const entry = store.getState().inlineMode.byQueryId.q1;
  expect(entry.results.map((result) => result.id)).toEqual([1, 2, ' 3 ', undefined]);
  expect(entry).toMatchObject({ status: 'ready', nextOffset: '', lastRequestedOffset: '' });
  expect(bodies.map(({ body }) => body.offset)).toEqual(['', 'p2']);
  expect(bodies[0].body).toEqual({
    session_id: 'SESSION-a',
    inline_query_id: 'q1',
    query: 'cats',
    offset: '',
    meta: { widget_surface: 'composer', trigger_mode: 'mention' },
  });
});

it('results for another query reach only an entry that exists, and a foreign session is ignored', () => {
  const store = createAppStore();
  store.dispatch(results('ghost', [1]));
  expect(store.getState().inlineMode.byQueryId).toEqual({});
  store.dispatch(inlineModeStarted({ sessionId: 'SESSION-a', inlineQueryId: 'q1', query: 'x' }));
  store.dispatch(results('q1', [1], { session_id: 'SESSION-b' }));
  expect(store.getState().inlineMode.byQueryId.q1.status).toBe('loading');
  store.dispatch(inlineModeStopped());
  store.dispatch(results('q1', [1]));
  expect(store.getState().inlineMode.byQueryId.q1).toMatchObject({ status: 'ready', results: [{ id: 1 }] });
});

it('the 25th query evicts the least recently updated entry', () => {
  vi.useFakeTimers();
  const store = createAppStore();
  for (let index = 1; index <= 25; index += 1) {
    vi.advanceTimersByTime(10);
    store.dispatch(inlineModeStarted({ sessionId: 'SESSION-a', inlineQueryId: index, query: `q${index}` }));
  }
  const ids = Object.keys(store.getState().inlineMode.byQueryId);
  expect(ids).toHaveLength(24);
  expect(ids).not.toContain('1');
  expect(ids).toContain('25');
});

it('bot searches send a bounded limit and are not started once the text changed', async () => {
  const store = createAppStore();
  store.dispatch(inlineBotsSearchStarted({ query: ' weather ' }));
  for (const limit of [0, 'x', 80, 7]) await store.dispatch(requestInlineBots({ query: 'weather', limit }));
  expect(bodies.map(({ body }) => body.limit)).toEqual([20, 20, 50, 7]);
  expect(store.getState().inlineBots.byQuery.weather).toMatchObject({ status: 'ready', items: [{ code: 'b' }] });
  store.dispatch(inlineBotsSearchStarted({ query: 'news' }));
  await store.dispatch(requestInlineBots({ query: 'weather' }));
  expect(bodies).toHaveLength(4);
});
