import type { AnyRecord } from '../../../api/records';
import { normalizeChat } from '../../../api/chatRecord';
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

describe('a socket that opens again after a drop', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const lastText = (id: string) =>
    (controller.getState().chatList.find((row) => row.id === id)?.lastMessage as AnyRecord | undefined)?.text;

  it('reloads the first page silently and the other chat shows what it missed; the first open does not', async () => {
    const w = world();
    w.deps.socketConnected = () => false;
    controller = new ChatListController(w.deps, 'all');
    controller.start();
    controller.setInitialising(false);
    const rows = Array.from({ length: 25 }, (_, n) =>
      chat(`SESSION-r${n}`, {
        last_message: { id: n + 1, text: 'до', date: `2026-01-01 10:${String(n).padStart(2, '0')}:00` },
      }),
    );
    w.lists[0].resolve({ success: true, data: rows });
    await vi.advanceTimersByTimeAsync(0);

    w.publish({ type: 'ws_open' });
    await vi.advanceTimersByTimeAsync(1000);
    expect(w.lists).toHaveLength(1);

    w.publish({ type: 'ws_close', reason: 'browser_close:1012' });
    w.publish({ type: 'ws_error', reason: 'browser_connect_failed' });
    w.publish({ type: 'ws_open' });
    await vi.advanceTimersByTimeAsync(1000);
    expect(w.lists).toHaveLength(2);
    expect(w.lists[1].body).toMatchObject({ scope: 'all', offset: 0, page_size: 25 });
    expect(controller.getState().listLoading).toBe(false);

    const missed = {
      id: 'SESSION-r7',
      session_id: 'SESSION-r7',
      last_message: { id: 99, text: 'пока не было связи', date: '2026-01-01 11:00:00' },
    };
    w.lists[1].resolve({ success: true, data: [missed, ...rows.filter((row) => row.id !== 'SESSION-r7')] });
    await vi.advanceTimersByTimeAsync(0);
    expect(lastText('SESSION-r7')).toBe('пока не было связи');
    expect(controller.getState().chatList[0].id).toBe('SESSION-r7');
    expect(controller.getState().chatList[0].chatName).toBe('SESSION-r7');
  });

  it('a reload answer that comes after the scope changed leaves the list to the new scope', async () => {
    const w = world();
    w.deps.socketConnected = () => true;
    controller = new ChatListController(w.deps, 'all');
    controller.start();
    controller.setInitialising(false);
    w.lists[0].resolve({ success: true, data: [chat('SESSION-a', { last_message: { id: 1, text: 'до' } })] });
    await vi.advanceTimersByTimeAsync(0);

    w.publish({ type: 'ws_close' });
    w.publish({ type: 'ws_open' });
    await vi.advanceTimersByTimeAsync(1000);
    expect(w.lists).toHaveLength(2);
    controller.setScope('groups');
    w.lists[1].resolve({ success: true, data: [chat('SESSION-a', { last_message: { id: 2, text: 'старый ответ' } })] });
    await vi.advanceTimersByTimeAsync(0);
    expect(controller.getState().chatList).toEqual([]);
  });
});

describe('rows from the start snapshot', () => {
  // Newest first, a minute apart; the snapshot holds them as the list keeps rows.
  const raw = (count: number) =>
    Array.from({ length: count }, (_, n) =>
      chat(`SESSION-${String(n).padStart(2, '0')}`, {
        last_message: { id: 100 - n, chat_message_id: 100 - n, text: 'x', date: `2025-03-01 10:${String(59 - n)}:00` },
      }),
    );
  const rows = (count: number) => raw(count).map((row) => normalizeChat(row, 1));

  it.each([
    [25, 25],
    [5, 20],
  ])(
    '%i snapshot rows show from the start; the first load asks for %i and its rows replace them',
    async (count, asked) => {
      const w = world();
      controller = new ChatListController(w.deps, 'all', '', '', rows(count));
      expect(controller.getState()).toMatchObject({ listFromCache: true });
      expect(ids(controller)).toHaveLength(count);
      controller.start();
      controller.setInitialising(false);
      expect(w.lists[0].body.page_size).toBe(asked);
      // The fresh page: one chat gone, one new, the others unchanged keep their order.
      const fresh = [
        ...raw(count).slice(1),
        chat('SESSION-zz', { last_message: { id: 1, chat_message_id: 1, text: 'x', date: '2025-03-01 09:00:00' } }),
      ];
      w.lists[0].resolve({ success: true, data: fresh });
      await flush();
      expect(controller.getState().listFromCache).toBe(false);
      expect(ids(controller)).toEqual(fresh.map((row) => row.id));
    },
  );

  it('without start rows the list starts empty and loads its usual first page', async () => {
    const w = await started();
    expect(controller.getState().listFromCache).toBe(false);
    expect(w.lists[0].body.page_size).toBe(20);
  });
});
