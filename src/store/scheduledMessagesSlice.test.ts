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
import { cancelBatch, fetchMessages, pauseBatch, resumeBatch, scheduleMessage } from './scheduledMessagesSlice';
import { wsEventReceived } from './wsActions';

const calls: string[] = [];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/:method`, ({ params }) => {
    const method = String(params.method);
    calls.push(method);
    if (method === 'scheduledMessagesList')
      return HttpResponse.json({ success: true, data: { items: [{ id: 1, session_key: 'SESSION-a' }] } });
    if (method === 'scheduledBatchPause')
      return HttpResponse.json({ success: true, data: { id: 9, status: 'paused' } });
    if (method === 'scheduledBatchResume')
      return HttpResponse.json({ success: true, data: { id: 9, status: 'active' } });
    return HttpResponse.json({ success: true, data: {} });
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  calls.length = 0;
  useRuntime();
});

it('fetches one chat list once within the throttle unless forced', async () => {
  const store = createAppStore();
  await store.dispatch(fetchMessages({ session_id: 'SESSION-a' }));
  await store.dispatch(fetchMessages({ session_id: 'SESSION-a' }));
  expect(calls).toEqual(['scheduledMessagesList']);
  await store.dispatch(fetchMessages({ session_id: 'SESSION-a', force: true }));
  expect(calls).toEqual(['scheduledMessagesList', 'scheduledMessagesList']);
  expect(store.getState().scheduledMessages.bySession['SESSION-a']).toMatchObject({
    status: 'success',
    items: [{ id: 1 }],
  });
});

it('keeps publications as pause, resume and cancel answers say', async () => {
  const store = createAppStore();
  await store.dispatch(pauseBatch({ batch_id: 9 }));
  expect(store.getState().scheduledMessages.batches.items).toEqual([]);
  await store.dispatch(resumeBatch({ batch_id: 9 }));
  expect(store.getState().scheduledMessages.batches.items).toEqual([{ id: 9, status: 'active' }]);
  await store.dispatch(cancelBatch({}));
  expect(store.getState().scheduledMessages.batches.items).toHaveLength(1);
  await store.dispatch(cancelBatch({ id: 9 }));
  expect(store.getState().scheduledMessages.batches.items).toEqual([]);
});

it('a schedule answer without a record only stamps the list', async () => {
  const store = createAppStore();
  await store.dispatch(scheduleMessage({ session_id: 'SESSION-b', text: 'x' }));
  const list = store.getState().scheduledMessages.bySession['SESSION-b'];
  expect(list.items).toEqual([]);
  expect(list.lastFetchedAt).not.toBeNull();
});

it('frames keep pending messages and drop sent ones', () => {
  const store = createAppStore();
  const message = (status: string, extra = {}) => ({ id: 5, session_key: 'SESSION-c', status, ...extra });
  store.dispatch(wsEventReceived({ type: 'chat_scheduled_message_created', message: message('scheduled') }));
  store.dispatch(
    wsEventReceived({ type: 'chat_scheduled_message_updated', message: message('sent', { sent_chat_message_id: 3 }) }),
  );
  expect(store.getState().scheduledMessages.bySession['SESSION-c'].items).toEqual([message('scheduled')]);
  store.dispatch(wsEventReceived({ type: 'chat_scheduled_message_sent', session_id: 'SESSION-c', id: 5 }));
  expect(store.getState().scheduledMessages.bySession['SESSION-c'].items).toEqual([]);
  store.dispatch(wsEventReceived({ type: 'chat_scheduled_batch_created', batch: { id: 2, status: 'active' } }));
  store.dispatch(wsEventReceived({ type: 'chat_scheduled_batch_updated', batch: { id: 2, status: 'completed' } }));
  store.dispatch(wsEventReceived({ type: 'chat_scheduled_run_created', run: { id: 7, batch_id: 2 } }));
  expect(store.getState().scheduledMessages.batches.items).toEqual([]);
  expect(store.getState().scheduledMessages.runsByBatch['2'].items).toEqual([{ id: 7, batch_id: 2 }]);
});
