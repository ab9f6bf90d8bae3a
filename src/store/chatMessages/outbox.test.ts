import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { API_ORIGIN, useRuntime } from '../../test/apiWorld';
import { API_TEXTS } from '../../api/client';

vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { loadAround, loadInitial, messageOf, messageViewKey, sendMessage } from '../chatMessagesSlice';
import { createAppStore } from '../index';

type Body = Record<string, unknown>;
const CHAT = 'SESSION-O';
const stored = (id: number) => ({
  id,
  chat_message_id: id,
  text: `m${id}`,
  date: `2026-01-01 10:${String(id).padStart(2, '0')}:00`,
  session_id: CHAT,
  timeline: { version: 1, sort_key: `k${String(id).padStart(6, '0')}`, cursor: `c${id}` },
});

let sendAnswer: () => Response = () => HttpResponse.json({ success: true });
const sent: Body[] = [];
const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/message/send`, async ({ request }) => {
    sent.push((await request.json()) as Body);
    return sendAnswer();
  }),
  http.post(`${API_ORIGIN}/api/Chat/messages/list`, async ({ request }) => {
    const body = (await request.json()) as Body;
    const around = Boolean(body.around_chat_message_id);
    const ids = around ? [10, 11, 12] : [50, 51, 52];
    const page = { mode: 'timeline_v1', has_more: 1 };
    return HttpResponse.json({ success: true, data: ids.map(stored), page, window: { has_newer: around } });
  }),
  http.post(`${API_ORIGIN}/api/Chat/messagesTimeline`, () => HttpResponse.json({ success: true })),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  useRuntime();
  sent.length = 0;
});

const entryOf = (store: ReturnType<typeof createAppStore>, clientId: string) =>
  store.getState().chatMessages.outboxByClientMessageId[clientId];
const placeholderOf = (store: ReturnType<typeof createAppStore>, clientId: string) =>
  messageOf(store.getState().chatMessages, entryOf(store, clientId)?.messageId);
const view = (store: ReturnType<typeof createAppStore>) => store.getState().chatMessages.views[messageViewKey(CHAT)];

describe('a refused send', () => {
  it.each([
    [
      'an envelope with a reason',
      () => HttpResponse.json({ success: false, err: 'канал Telegram временно недоступен', err_code: 'x' }),
      'канал Telegram временно недоступен',
    ],
    ['an envelope without a reason', () => HttpResponse.json({ success: false }), 'Ошибка запроса'],
    ['a gateway failure', () => new HttpResponse('bad gateway', { status: 502 }), 'our words'],
  ])('%s keeps its placeholder failed with the reason and the request', async (_name, answer, reason) => {
    sendAnswer = answer;
    const store = createAppStore();
    await store.dispatch(sendMessage({ session_id: CHAT, text: 'Текст', client_message_id: 'c-1', __x: 1 }));
    const entry = entryOf(store, 'c-1');
    expect(entry.status).toBe('failed');
    expect(entry.request).toEqual({ session_id: CHAT, text: 'Текст', client_message_id: 'c-1' });
    const placeholder = placeholderOf(store, 'c-1');
    expect(placeholder).toMatchObject({ client_outbox_status: 'failed', text: 'Текст' });
    if (reason === 'our words') expect(placeholder?.client_outbox_error).toBe(API_TEXTS.serverLater);
    else expect(placeholder?.client_outbox_error).toBe(reason);
    expect(entry.error).toBe(placeholder?.client_outbox_error);
    expect(view(store).ids).toEqual([entry.messageId]);
  });

  it('sent again with its request goes back to pending without the reason, then is acknowledged', async () => {
    sendAnswer = () => HttpResponse.json({ success: false, err: 'нет связи' });
    const store = createAppStore();
    await store.dispatch(sendMessage({ session_id: CHAT, text: 'Ещё раз', client_message_id: 'c-2' }));
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    sendAnswer = () => HttpResponse.json({ success: true, session_id: CHAT, message: { id: 77 } });
    server.use(
      http.post(`${API_ORIGIN}/api/Chat/message/send`, async ({ request }) => {
        sent.push((await request.json()) as Body);
        await held;
        return sendAnswer();
      }),
    );
    const resend = store.dispatch(sendMessage(entryOf(store, 'c-2').request!));
    await vi.waitFor(() => expect(sent).toHaveLength(2));
    expect(placeholderOf(store, 'c-2')).toMatchObject({ client_outbox_status: 'pending' });
    expect(placeholderOf(store, 'c-2')?.client_outbox_error).toBeUndefined();
    release();
    await resend;
    expect(sent[1]).toMatchObject({ text: 'Ещё раз', client_message_id: 'c-2' });
    expect(entryOf(store, 'c-2')).toMatchObject({ status: 'acked', serverMessageId: 77 });
    expect(entryOf(store, 'c-2').error).toBeUndefined();
  });
});

it('the newest page that replaces a view away from the head keeps its placeholders and ends at the head', async () => {
  sendAnswer = () => HttpResponse.json({ success: false, err: 'нет связи' });
  const store = createAppStore();
  await store.dispatch(loadAround({ chatId: CHAT, aroundChatMessageId: 11, before: 20, after: 40 }));
  expect(view(store).hasMoreNewer).toBe(true);
  await store.dispatch(sendMessage({ session_id: CHAT, text: 'Со дна', client_message_id: 'c-3' }));
  const placeholder = entryOf(store, 'c-3').messageId;
  await store.dispatch(loadInitial({ chatId: CHAT, resetToHead: true, forceSnapshot: true }));
  expect(view(store).ids).toEqual([50, 51, 52, placeholder]);
  expect(view(store).hasMoreNewer).toBe(false);
});
