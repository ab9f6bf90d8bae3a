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

import { getContacts, removeContact, searchContacts } from './contactsSlice';
import { removeChatDraftSummary, upsertChatDraftSummary } from './chatDraftsSlice';
import { createAppStore } from './index';

const bodies: Array<Record<string, unknown>> = [];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/users`, async ({ request }) => {
    const body = (await request.json()) as Record<string, unknown>;
    bodies.push(body);
    return HttpResponse.json({ success: true, data: [{ id: bodies.length }], is_last_page: bodies.length > 1 });
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => useRuntime());

it('contacts page forward until the last page and search with the people scope', async () => {
  const store = createAppStore();
  await store.dispatch(getContacts({ perPage: 10 }));
  await store.dispatch(getContacts(undefined));
  await store.dispatch(searchContacts({ q: 'ан' }));
  expect(bodies.map(({ qz_session: _session, ...rest }) => rest)).toEqual([
    { page: 1, perPage: 10 },
    { page: 1, perPage: 6 },
    { scope: 'people', include_people: 1, q: 'ан' },
  ]);
  expect(store.getState().contacts).toMatchObject({
    contactList: [{ id: 1 }, { id: 2 }],
    page: 2,
    isLastPage: true,
    status: 'success',
    searchList: [{ id: 3 }],
    searchStatus: 'idle',
    searchLoading: false,
  });
  store.dispatch(removeContact({ participants: [{ userId: 2 }] }));
  expect(store.getState().contacts.contactList).toEqual([{ id: 1 }]);
});

it('draft summaries need a session and mark the index loaded', () => {
  const store = createAppStore();
  store.dispatch(upsertChatDraftSummary({ sessionId: '' }));
  expect(store.getState().chatDrafts.loaded).toBe(false);
  store.dispatch(upsertChatDraftSummary({ sessionId: 'SESSION-D', text: 'x' }));
  store.dispatch(removeChatDraftSummary('  '));
  expect(store.getState().chatDrafts).toEqual({
    summaries: { 'SESSION-D': { sessionId: 'SESSION-D', text: 'x' } },
    loaded: true,
  });
  store.dispatch(removeChatDraftSummary(' SESSION-D '));
  expect(store.getState().chatDrafts.summaries).toEqual({});
});
