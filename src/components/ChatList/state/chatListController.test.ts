import type { AnyRecord } from '../../../api/records';
import { ChatListController, type ChatListDeps } from './chatListController';

interface Pending {
  body: AnyRecord;
  resolve: (answer: AnyRecord) => void;
  reject: (error: unknown) => void;
}

function world() {
  const lists: Pending[] = [];
  const prefs: Pending[] = [];
  const subscribers: Array<(frame: AnyRecord) => void> = [];
  const metaPatches: AnyRecord[] = [];
  const deferred = (queue: Pending[]) => (body: AnyRecord) =>
    new Promise<AnyRecord>((resolve, reject) => queue.push({ body, resolve, reject }));
  const deps: ChatListDeps = {
    list: deferred(lists),
    sessionListPrefsPatch: deferred(prefs),
    sessionPinnedReorder: deferred(prefs),
    sessionMarkRead: async () => ({ success: true }),
    sessionMarkUnread: async () => ({ success: true }),
    tagsList: async () => [],
    readSnapshot: async () => null,
    writeSnapshot: async () => true,
    subscribeFrames: (subscriber) => {
      subscribers.push(subscriber);
      return () => subscribers.splice(subscribers.indexOf(subscriber), 1);
    },
    activeChatId: () => 'SESSION-a',
    patchActiveChatMeta: (chatId, meta) => metaPatches.push({ chatId, ...meta }),
    personId: () => 1,
  };
  const publish = (frame: AnyRecord) => subscribers.forEach((subscriber) => subscriber(frame));
  return { deps, lists, prefs, publish, metaPatches };
}

const chat = (id: string, extra: AnyRecord = {}) => ({ id, session_id: id, chat_name: id, ...extra });
const ids = (controller: ChatListController) => controller.getState().chatList.map((row) => row.id);
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

let controller: ChatListController;
afterEach(() => controller?.dispose());

async function started(scope: 'chats' | 'groups' | 'all' = 'all') {
  const w = world();
  controller = new ChatListController(w.deps, scope);
  controller.start();
  controller.setInitialising(false);
  return w;
}

it('three frames published in one tick all reach the rows', async () => {
  const w = await started();
  w.lists[0].resolve({ success: true, data: [chat('SESSION-a')] });
  await flush();
  w.publish({ type: 'chat_new', message: chat('SESSION-b') });
  w.publish({ type: 'chat_new', message: chat('SESSION-c') });
  w.publish({
    type: 'chat_card_update',
    message: { action: 'update', up: true, data: { id: 'SESSION-a', lastMessage: { id: 9, text: 'x' } } },
  });
  expect(new Set(ids(controller))).toEqual(new Set(['SESSION-a', 'SESSION-b', 'SESSION-c']));
  expect(w.metaPatches.at(-1)).toEqual({ chatId: 'SESSION-a', last_chat_message_id: 9 });
});

it('a burst of frames asking for a reload makes one request, and the rows change once', async () => {
  const w = await started();
  w.lists[0].resolve({ success: true, data: [chat('SESSION-a')] });
  await flush();
  const lists = new Set<unknown>();
  controller.subscribe(() => lists.add(controller.getState().chatList));
  for (let n = 1; n <= 5; n += 1) {
    w.publish({
      type: 'chat_read_state_update',
      message: { session_id: 'SESSION-a', unread_summary: { chats_count: n } },
    });
    w.publish({ type: 'chat_new', message: chat(`SESSION-n${n}`) });
  }
  await flush();
  expect(w.lists).toHaveLength(2);
  expect(lists.size).toBe(1);
  expect(ids(controller)).toHaveLength(6);
});

it('frames asking for a reload while one is under way make one more request after it, not one each', async () => {
  const w = await started();
  w.lists[0].resolve({ success: true, data: [chat('SESSION-a')] });
  await flush();
  const summary = (n: number) => ({
    type: 'chat_unread_summary_update',
    message: { unread_summary: { chats_count: n } },
  });
  w.publish(summary(1));
  await flush();
  for (let n = 2; n <= 4; n += 1) {
    w.publish(summary(n));
    await flush();
  }
  expect(w.lists).toHaveLength(2);
  w.lists[1].resolve({ success: true, data: [chat('SESSION-a')] });
  await vi.waitFor(() => expect(w.lists).toHaveLength(3));
  w.lists[2].resolve({ success: true, data: [chat('SESSION-a')] });
  await flush();
  expect(w.lists).toHaveLength(3);
});

it('a late page for an old scope is dropped and does not lower the newer loading flag', async () => {
  const w = await started('chats');
  controller.setScope('groups');
  await vi.waitFor(() => expect(w.lists).toHaveLength(2));
  expect(w.lists.map((entry) => entry.body.scope)).toEqual(['chats', 'groups']);
  w.lists[0].resolve({ success: true, data: [chat('SESSION-old')] });
  await flush();
  expect(ids(controller)).toEqual([]);
  expect(controller.getState().listLoading).toBe(true);
  w.lists[1].resolve({ success: true, data: [chat('SESSION-g', { type: 'group' })] });
  await flush();
  expect(ids(controller)).toEqual(['SESSION-g']);
  expect(controller.getState().listLoading).toBe(false);
});

it('a failed pin reverts only that row; a colour change made meanwhile stays', async () => {
  const w = await started();
  w.lists[0].resolve({
    success: true,
    data: [chat('SESSION-a'), chat('SESSION-b'), chat('SESSION-p', { list_prefs: { is_pinned: true, pin_order: 30 } })],
  });
  await flush();
  const pin = controller.patchChatListPrefs('SESSION-a', { is_pinned: true });
  const colour = controller.patchChatListPrefs('SESSION-b', { color_token: 'red' });
  const row = (id: string) => controller.getState().chatList.find((entry) => entry.id === id);
  expect(row('SESSION-a')?.list_prefs).toEqual({ is_pinned: true, pin_order: 40, color_token: null });
  expect(w.prefs.map((entry) => entry.body)).toEqual([
    { session_id: 'SESSION-a', is_pinned: true },
    { session_id: 'SESSION-b', color_token: 'red' },
  ]);
  w.prefs[1].resolve({ success: true });
  w.prefs[0].reject(new Error('down'));
  await Promise.all([pin, colour]);
  expect(row('SESSION-a')?.list_prefs).toEqual({ is_pinned: false, pin_order: 0, color_token: null });
  expect(row('SESSION-b')?.list_prefs).toMatchObject({ color_token: 'red' });
  expect(ids(controller)[0]).toBe('SESSION-p');
});

it('a failed first page keeps the rows and reports the envelope text', async () => {
  const w = await started();
  w.lists[0].resolve({ success: true, data: [chat('SESSION-a')] });
  await flush();
  const refresh = controller.refreshChatList();
  w.lists[1].reject(Object.assign(new Error('x'), { payload: { err: 'Сервер занят' } }));
  await refresh;
  expect(controller.getState()).toMatchObject({ listLoadFailed: true, listLoadError: 'Сервер занят' });
  expect(ids(controller)).toEqual(['SESSION-a']);
});

it('a search with no backend rows shows local matches from the full list, with no paging', async () => {
  const w = await started();
  w.lists[0].resolve({
    success: true,
    data: [chat('SESSION-a', { chat_name: 'Анна' }), chat('SESSION-b', { chat_name: 'Борис' })],
    paging: { has_more: true, next_offset: 20 },
  });
  await flush();
  controller.setQ('бор');
  await vi.waitFor(() => expect(w.lists).toHaveLength(2));
  expect(w.lists[1].body).not.toHaveProperty('page_size');
  w.lists[1].resolve({ success: true, data: [], paging: { has_more: true } });
  await flush();
  expect(ids(controller)).toEqual(['SESSION-b']);
  expect(controller.getState().paging).toBeNull();
});

it('with unread-only on, reading the last unread chat empties the list and a zero summary switches it off', async () => {
  const w = await started();
  w.lists[0].resolve({ success: true, data: [chat('SESSION-a', { unread: { has_unread: true, count: 1 } })] });
  await flush();
  controller.setUnreadOnly(true);
  await vi.waitFor(() => expect(w.lists).toHaveLength(2));
  w.lists[1].resolve({
    success: true,
    data: [chat('SESSION-a', { unread: { has_unread: true, count: 1 } })],
    unread_summary: { chats_count: 1 },
  });
  await flush();
  expect(ids(controller)).toEqual(['SESSION-a']);
  w.publish({ type: 'chat_read_state_update', message: { session_id: 'SESSION-a', unread: { has_unread: false } } });
  expect(ids(controller)).toEqual([]);
  controller.unreadPatchFromEvent({ session_id: 'SESSION-a', unread_summary: { chats_count: 0 } });
  expect(controller.getState().unreadOnly).toBe(false);
});
