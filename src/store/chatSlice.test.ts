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

import { getChat, removeMessage, resetChat, resetChatOpensForTests, setChatId } from './chatSlice';
import { setInitCanCreateGroup, setInitModules } from './chatInitSlice';
import { createAppStore } from './index';

type Body = Record<string, unknown>;

/** Per-chat answers; a chat listed in `held` answers only when released. */
const held = new Map<string, () => void>();
const holdNext = new Set<string>();
const defaultData = (body: Body): Body => ({
  success: true,
  data: { session_id: body.session_id, chat_name: `Чат ${String(body.session_id)}`, type: 'group', participants: [] },
});
let dataAnswer = defaultData;
let capabilitiesAnswer: (body: Body) => Body | null = (body) => ({
  success: true,
  session_id: body.session_id,
  data: {
    acl_ready: true,
    compose: { mode: `compose-${String(body.session_id)}` },
    capabilities: { read: true, write: body.session_id === 'SESSION-B', manageChat: body.session_id === 'SESSION-A' },
  },
});
const capabilityCalls: string[] = [];

const server = setupServer(
  http.post(`${API_ORIGIN}/api/Chat/data`, async ({ request }) => {
    const body = (await request.json()) as Body;
    const key = String(body.session_id);
    if (holdNext.delete(key)) await new Promise<void>((resolve) => held.set(key, resolve));
    return HttpResponse.json(dataAnswer(body));
  }),
  http.post(`${API_ORIGIN}/api/Chat/sessionCapabilities`, async ({ request }) => {
    const body = (await request.json()) as Body;
    capabilityCalls.push(String(body.session_id));
    const answer = capabilitiesAnswer(body);
    return answer ? HttpResponse.json(answer) : HttpResponse.json({}, { status: 500 });
  }),
  // The delete answer is chosen by the message id: 1 plain "ok", 2 the envelope, 3 a refusal, 4 an empty text.
  http.post(`${API_ORIGIN}/api/Chat/messageDelete`, async ({ request }) => {
    const id = Number(((await request.json()) as Body).message_id);
    if (id === 1) return HttpResponse.text('ok');
    if (id === 2) return HttpResponse.json({ success: true, err: '', data: null });
    if (id === 3) return HttpResponse.json({ success: false, err: 'Нельзя удалить' });
    return HttpResponse.text('');
  }),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
afterEach(() => vi.restoreAllMocks());
beforeEach(() => {
  useRuntime();
  resetChatOpensForTests();
  held.clear();
  holdNext.clear();
  capabilityCalls.length = 0;
  dataAnswer = defaultData;
});

async function until(check: () => boolean): Promise<void> {
  await vi.waitFor(() => {
    if (!check()) throw new Error('not yet');
  });
}

it('the store has its 14 keys in order', () => {
  expect(Object.keys(createAppStore().getState())).toEqual([
    'chatInit',
    'chatAcl',
    'chat',
    'chatMessages',
    'chatStream',
    'scheduledMessages',
    'chatDrafts',
    'messageDrafts',
    'inlineMode',
    'inlineBots',
    'callbackAck',
    'conversationQueue',
    'contacts',
    'wsEvents',
  ]);
});

it.each([
  [1, true],
  [2, true],
  [3, false],
  [4, false],
])('removeMessage of message %i answers deleted: %s', async (id, deleted) => {
  const store = createAppStore();
  const result = await store.dispatch(removeMessage({ session_id: 'SESSION-A', message_id: id }));
  expect(result.payload ?? false).toBe(deleted);
});

it('chatInit keeps only lists and an exact true', () => {
  const store = createAppStore();
  store.dispatch(setInitModules('nope'));
  store.dispatch(setInitCanCreateGroup('true'));
  expect(store.getState().chatInit).toMatchObject({ modules: [], canCreateGroup: false });
});

it('a late answer for chat A, opened before B, changes neither the chat nor its permissions', async () => {
  const store = createAppStore();
  holdNext.add('SESSION-A');
  const openA = store.dispatch(getChat({ session_id: 'SESSION-A' }));
  await until(() => held.has('SESSION-A'));
  await store.dispatch(getChat({ session_id: 'SESSION-B' }));
  await until(() => store.getState().chatAcl.status === 'success');
  held.get('SESSION-A')!();
  await openA;
  const { chat, chatAcl } = store.getState();
  expect(chat).toMatchObject({ chatId: 'SESSION-B', status: 'idle', activeChatMeta: { chatName: 'Чат SESSION-B' } });
  expect(chat.error).toBeUndefined();
  expect(chatAcl).toMatchObject({ sessionId: 'SESSION-B', status: 'success', capabilities: { write: true } });
  expect(capabilityCalls).toEqual(['SESSION-B']);
});

it('a soft refresh of chat A that finishes after the switch to B never installs A’s permissions', async () => {
  const store = createAppStore();
  await store.dispatch(getChat({ session_id: 'SESSION-A' }));
  await until(
    () => store.getState().chatAcl.sessionId === 'SESSION-A' && store.getState().chatAcl.status === 'success',
  );
  holdNext.add('SESSION-A');
  const soft = store.dispatch(getChat({ session_id: 'SESSION-A', soft: true }));
  await until(() => held.has('SESSION-A'));
  await store.dispatch(getChat({ session_id: 'SESSION-B' }));
  await until(
    () => store.getState().chatAcl.sessionId === 'SESSION-B' && store.getState().chatAcl.status === 'success',
  );
  held.get('SESSION-A')!();
  await soft;
  const { chat, chatAcl } = store.getState();
  expect(chat.chatId).toBe('SESSION-B');
  expect(chatAcl).toMatchObject({
    sessionId: 'SESSION-B',
    status: 'success',
    capabilities: { write: true, manageChat: false },
    compose: { mode: 'compose-SESSION-B' },
  });
  expect(capabilityCalls).toEqual(['SESSION-A', 'SESSION-B']);
});

it('a soft refresh of another chat leaves the shown chat and its permissions alone', async () => {
  const store = createAppStore();
  await store.dispatch(getChat({ session_id: 'SESSION-B' }));
  await until(() => store.getState().chatAcl.status === 'success');
  const before = store.getState();
  await store.dispatch(getChat({ session_id: 'SESSION-A', soft: true }));
  expect(store.getState().chat).toEqual(before.chat);
  expect(store.getState().chatAcl).toEqual(before.chatAcl);
});

it('an answer that is not a success closes the active chat', async () => {
  // `success: false` rejects in the API client already; an answer without `success: true` reaches the slice.
  const store = createAppStore();
  dataAnswer = () => ({ err: 'нет' });
  await store.dispatch(getChat({ session_id: 'SESSION-C', preferred_chat_name: 'C' }));
  expect(store.getState().chat).toMatchObject({ chatId: '', status: 'idle', chatModules: [] });
  expect(store.getState().chat.activeChatMeta).toBeUndefined();
});

it('a failed capabilities request for the saved-messages chat grants read and write', async () => {
  const store = createAppStore();
  const previous = capabilitiesAnswer;
  capabilitiesAnswer = () => null;
  dataAnswer = (body) => ({ success: true, data: { session_id: body.session_id, chat_kind: 'favorites' } });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  try {
    await store.dispatch(getChat({ session_id: 'SESSION-SELF' }));
    // Counted for this chat only: an earlier test's request may still be on its way to the test server.
    await until(
      () =>
        capabilityCalls.filter((id) => id === 'SESSION-SELF').length === 1 &&
        store.getState().chatAcl.requestId === undefined,
    );
  } finally {
    capabilitiesAnswer = previous;
  }
  expect(store.getState().chatAcl).toMatchObject({
    status: 'success',
    sessionId: 'SESSION-SELF',
    capabilities: { read: true, write: true },
  });
  expect(store.getState().chat.activeChatMeta).toMatchObject({ is_self_chat: true, chat_kind: 'favorites' });
});

it('while a new chat opens the permissions keep compose and schedule and show loading', async () => {
  const store = createAppStore();
  await store.dispatch(getChat({ session_id: 'SESSION-A' }));
  await until(() => store.getState().chatAcl.status === 'success');
  holdNext.add('SESSION-B');
  const open = store.dispatch(getChat({ session_id: 'SESSION-B' }));
  expect(store.getState().chatAcl).toMatchObject({
    status: 'loading',
    sessionId: null,
    compose: { mode: 'compose-SESSION-A' },
  });
  expect(store.getState().chat.staleActiveChatMeta).toMatchObject({ session_id: 'SESSION-A' });
  await until(() => held.has('SESSION-B'));
  held.get('SESSION-B')!();
  await open;
});

it('setChatId with an empty key empties chatId and nothing else', () => {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'SESSION-Z', meta: { chatName: 'Z' } }));
  const seq = store.getState().chat.activeOpenSeq;
  store.dispatch(setChatId({ chatId: '  ' }));
  expect(store.getState().chat).toMatchObject({
    chatId: '',
    activeOpenSeq: seq,
    activeChatMeta: { session_id: 'SESSION-Z' },
  });
  store.dispatch(resetChat());
  expect(store.getState().chat.activeOpenSeq).toBe(seq + 1);
});
