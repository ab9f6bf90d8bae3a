import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { API_ORIGIN, SESSION_TOKEN, useRuntime } from '../test/apiWorld';

vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { botApi, chatTagsList, groupApi, linkNameGet, resolveBackendUrl, GROUP_METHODS, BOT_METHODS } from './groupApi';

const calls: Array<{ method: string; path: string; body: unknown; query: string }> = [];
let answer: Record<string, unknown> = { success: true, data: {} };

const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/*`, async ({ request }) => {
    const url = new URL(request.url);
    calls.push({ method: 'POST', path: url.pathname, body: await request.json(), query: url.search });
    return HttpResponse.json(answer);
  }),
  http.get(`${API_ORIGIN}/api/Chat/*`, ({ request }) => {
    const url = new URL(request.url);
    calls.push({ method: 'GET', path: url.pathname, body: null, query: url.search });
    return HttpResponse.json(answer);
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  calls.length = 0;
  answer = { success: true, data: {} };
  useRuntime();
});

it('every wrapper posts its own method name with the caller body and answers the envelope', async () => {
  for (const method of GROUP_METHODS) {
    await expect(groupApi[method]({ session_id: 'SESSION-1' })).resolves.toEqual(answer);
  }
  for (const method of BOT_METHODS) await botApi[method]({ bot_service_code: 'B' });
  await linkNameGet();
  expect(calls.map((call) => call.path)).toEqual([
    ...GROUP_METHODS.map((method) => `/api/Chat/${method}`),
    ...BOT_METHODS.map((method) => `/api/Chat/${method}`),
    '/api/Chat/linkNameGet',
  ]);
  expect(calls[0].body).toEqual({ session_id: 'SESSION-1', qz_session: SESSION_TOKEN });
  expect(calls.at(-1)?.body).toEqual({ qz_session: SESSION_TOKEN });
});

it('an application failure rejects with the envelope text and a body-carrying error', async () => {
  answer = { success: false, err: 'Нет прав', err_code: 'forbidden' };
  await expect(
    groupApi.sessionRename({ session_id: 'S', chat_name: 'x' }, { suppressErrorAlert: true } as never),
  ).rejects.toMatchObject({ message: 'Нет прав' });
});

it('tags/list is a GET with the query and answers data only when it is a list', async () => {
  answer = { success: true, data: [{ id: 1, name: 'a' }] };
  await expect(chatTagsList({ params: { scope: 'chats', unread_only: 0, view: 'all' } })).resolves.toEqual([
    { id: 1, name: 'a' },
  ]);
  expect(calls[0]).toMatchObject({ method: 'GET', path: '/api/Chat/tags/list' });
  expect(new URLSearchParams(calls[0].query).get('scope')).toBe('chats');
  answer = { success: true, data: { items: [] } };
  await expect(chatTagsList()).resolves.toEqual([]);
});

it.each([
  ['files/a.png', `${API_ORIGIN}/files/a.png`],
  ['/files/a.png', `${API_ORIGIN}/files/a.png`],
  ['https://cdn.example.test/x', 'https://cdn.example.test/x'],
])('resolveBackendUrl(%s)', (path, url) => {
  expect(resolveBackendUrl(path)).toBe(url);
});
