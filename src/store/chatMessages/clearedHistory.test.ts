import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { setMyPersonId, resetPersonForTests } from '../../api/person';
import { API_ORIGIN, useRuntime } from '../../test/apiWorld';
import { clearChatMessages, loadInitial, messageViewKey } from '../chatMessagesSlice';
import { createAppStore } from '../index';
import { dropMessageSnapshot, loadMessageSnapshot, purgeMessageSnapshots, saveMessageSnapshot } from '../messageCache';

// A chat whose history was cleared on the backend: neither the stored snapshot nor the view may bring the old
// messages back.
const CHAT = 'SESSION-CLEARED';
const stored = (id: number) => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  date: `2026-01-01 10:${String(id).padStart(2, '0')}:00`,
  session_id: CHAT,
});

let pageIds: number[] = [1, 2];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/messages/list`, () =>
    HttpResponse.json({ success: true, data: pageIds.map(stored), page: { has_more: 0 } }),
  ),
  http.post(`${API_ORIGIN}/api/Chat/messagesTimeline`, () => HttpResponse.json({ success: true })),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(async () => {
  useRuntime({ storageNamespace: 'profile.cleared-test' });
  resetPersonForTests();
  setMyPersonId(7);
  await purgeMessageSnapshots();
  pageIds = [1, 2];
});

const idsOf = (store: ReturnType<typeof createAppStore>) =>
  store.getState().chatMessages.views[messageViewKey(CHAT, {})]?.ids ?? [];

it('the head read after a clear empties a view that still holds messages', async () => {
  const store = createAppStore();
  await store.dispatch(loadInitial({ chatId: CHAT }));
  expect(idsOf(store)).toEqual([1, 2]);
  pageIds = [];
  await store.dispatch(loadInitial({ chatId: CHAT, resetToHead: true, forceSnapshot: true }));
  expect(idsOf(store)).toEqual([]);
});

it('a chat reopened after its snapshot was dropped shows only what the backend has', async () => {
  await saveMessageSnapshot({ sessionId: CHAT, messages: [stored(1), stored(2)], personId: 7 });
  const store = createAppStore();
  pageIds = [];
  await dropMessageSnapshot(CHAT);
  expect(await loadMessageSnapshot(CHAT)).toBeNull();
  store.dispatch(clearChatMessages({ chatId: CHAT }));
  await store.dispatch(loadInitial({ chatId: CHAT }));
  expect(idsOf(store)).toEqual([]);
});
