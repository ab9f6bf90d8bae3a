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

import { chatApi, featuredItemsOf, selfChatSessionKeyOf } from './chatApi';
import { firstChatParticipant, getMyPersonId, resetPersonForTests } from './person';

const calls: Array<{ path: string; body: Record<string, unknown> }> = [];
let answer: Record<string, unknown> = { success: true, data: {} };

const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/*`, async ({ request }) => {
    calls.push({ path: new URL(request.url).pathname, body: (await request.json()) as Record<string, unknown> });
    return HttpResponse.json(answer);
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  calls.length = 0;
  answer = { success: true, data: {} };
  useRuntime();
  resetPersonForTests();
  window.localStorage.clear();
});

it('posts each method under the Chat API base with the caller body and the session field', async () => {
  await chatApi.init();
  await chatApi.operatorChannels();
  await chatApi['messages/read']({ session_id: 'SESSION-1', message_ids: [1] });
  await chatApi['settings/bot/mode']({ params: { session_id: 'SESSION-1', mode: 'bot' } });
  await chatApi.users({ params: { page: 1, perPage: 6 } });
  await chatApi.scheduledBatchPause({ params: { batch_id: 3 } });
  expect(calls).toEqual([
    { path: '/api/Chat/init', body: { qz_session: SESSION_TOKEN } },
    { path: '/api/Chat/operatorChannels', body: { qz_session: SESSION_TOKEN } },
    { path: '/api/Chat/messages/read', body: { session_id: 'SESSION-1', message_ids: [1], qz_session: SESSION_TOKEN } },
    { path: '/api/Chat/settings/bot/mode', body: { session_id: 'SESSION-1', mode: 'bot', qz_session: SESSION_TOKEN } },
    { path: '/api/Chat/users', body: { page: 1, perPage: 6, qz_session: SESSION_TOKEN } },
    { path: '/api/Chat/scheduledBatchPause', body: { batch_id: 3, qz_session: SESSION_TOKEN } },
  ]);
});

it('list remembers the person id only when the answer names one', async () => {
  answer = { success: true, me: { person_id: 12 }, data: [] };
  await chatApi.list({ scope: 'chats' });
  expect(getMyPersonId()).toBe(12);
  answer = { success: true, me: {}, data: [] };
  await chatApi.list({});
  expect(getMyPersonId()).toBe(12);
});

it('data remembers the person and the participants', async () => {
  answer = { success: true, me: { person_id: 4 }, session: { participants: [{ person_id: 9 }] }, data: {} };
  await chatApi.data({ session_id: 'SESSION-2' });
  expect(getMyPersonId()).toBe(4);
  expect(firstChatParticipant()).toEqual({ person_id: 9 });
});

it('messages/list answers the record with normalised messages and page readers', async () => {
  answer = {
    success: true,
    data: [{ id: 1, text: 'a' }],
    page: { mode: 'timeline_v1', has_more: 1 },
    realtime_cursor: 77,
    read_state: { last_read_chat_message_id: 5 },
  };
  const page = await chatApi['messages/list']({
    session_id: 'SESSION-3',
    timeline_version: 1,
    include_timeline_events: 1,
  });
  expect(page).toMatchObject({
    data: [{ id: 1, text: 'a', isOwn: false }],
    page: { mode: 'timeline_v1', hasMore: true },
    realtimeSnapshotCursor: { cursor: 77, known: true },
    readState: { last_read_chat_message_id: 5 },
    window: null,
    raw: answer,
  });
});

describe('answer readers', () => {
  it.each([
    [{ items: [1] }, [1]],
    [{ data: [2] }, [2]],
    [{ data: { items: [3] } }, [3]],
    [{}, []],
  ])('featuredItemsOf(%j)', (body, items) => {
    expect(featuredItemsOf(body)).toEqual(items);
  });

  it('selfChatSessionKeyOf prefers a SESSION- key', () => {
    expect(selfChatSessionKeyOf({ session_id: 55, data: { session_key: 'SESSION-S' } })).toBe('SESSION-S');
    expect(selfChatSessionKeyOf({ data: { id: 55 } })).toBe('55');
  });
});
