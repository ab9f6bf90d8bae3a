import { normalizeChat, type ChatRecord } from '../../../api/chatRecord';
import {
  foldChatListFrame,
  localSearch,
  mergeChatRow,
  nextListPrefs,
  queryKeyOf,
  sortChatList,
  upsertChatRow,
  usableSnapshot,
  type ListContext,
  type ListQuery,
} from './chatRows';
import { createRefreshScheduler } from './refreshScheduler';
import { typingChangeOf } from './typing';

const CONTEXT: ListContext = { scope: 'all', filtered: false, queryApplied: true, unreadOnly: false, personId: 1 };

function row(id: string, extra: Record<string, unknown> = {}): ChatRecord {
  return normalizeChat({ id, session_id: id, chat_name: id, start_time: '2024-01-01 00:00:00', ...extra }, 1);
}

const keys = (rows: Array<Record<string, unknown>>) => rows.map((entry) => entry.id);

describe('order', () => {
  it('pinned by order first, then newest, then session key', () => {
    const rows = [
      row('SESSION-b'),
      row('SESSION-p20', { list_prefs: { is_pinned: true, pin_order: 20 } }),
      row('SESSION-a'),
      row('SESSION-new', { lastMessage: { id: 5, date: '2024-05-01T00:00:00Z' } }),
      row('SESSION-p10', { list_prefs: { is_pinned: true, pin_order: 10 } }),
    ];
    expect(keys(sortChatList(rows))).toEqual(['SESSION-p10', 'SESSION-p20', 'SESSION-new', 'SESSION-a', 'SESSION-b']);
  });

  it('pinning takes the highest order + 10; unpinning gives 0', () => {
    const rows = [row('SESSION-x', { list_prefs: { is_pinned: true, pin_order: 30 } }), row('SESSION-y')];
    expect(nextListPrefs(rows, rows[1], { is_pinned: true })).toEqual({
      is_pinned: true,
      pin_order: 40,
      color_token: null,
    });
    expect(nextListPrefs(rows, rows[0], { is_pinned: false }).pin_order).toBe(0);
  });
});

describe('merging', () => {
  const current = row('SESSION-m', {
    lastMessage: { id: 10, text: 'new', date: '2024-05-02T00:00:00Z' },
    unread: { has_unread: false, last_read_chat_message_id: 10 },
    list_prefs: { is_pinned: true, pin_order: 10 },
    users: [{ person_id: 2, user_name: 'Анна' }],
  });

  it('an older last message is kept out; a delete always replaces it; prefs and users are kept when not named', () => {
    const older = { id: 'SESSION-m', lastMessage: { id: 9, text: 'old', date: '2024-05-01T00:00:00Z' } };
    const merged = mergeChatRow(current, normalizeChat(older, 1), older);
    expect(merged.lastMessage).toMatchObject({ id: 10, text: 'new' });
    expect(merged.list_prefs).toMatchObject({ is_pinned: true, pin_order: 10 });
    expect(merged.users).toEqual(current.users);
    const deleted = { ...older, action: 'delete' };
    expect(mergeChatRow(current, normalizeChat(deleted, 1), deleted).lastMessage).toMatchObject({ id: 9 });
  });

  it('an unread report for a message already read does not turn the row unread', () => {
    const stale = { id: 'SESSION-m', unread: { has_unread: true, last_chat_message_id: 10 } };
    expect(mergeChatRow(current, normalizeChat(stale, 1), stale).unread).toEqual(current.unread);
    const fresh = { id: 'SESSION-m', unread: { has_unread: true, last_chat_message_id: 11 } };
    expect(mergeChatRow(current, normalizeChat(fresh, 1), fresh).unread).toEqual(fresh.unread);
  });
});

describe('frames', () => {
  it('three frames folded one after another all reach the rows', () => {
    let rows = [row('SESSION-1')];
    const frames = [
      { type: 'chat_new', message: { id: 'SESSION-2', chat_name: 'two' } },
      { type: 'chat_new', message: { id: 'SESSION-3', chat_name: 'three' } },
      {
        type: 'chat_card_update',
        message: { action: 'update', up: true, data: { id: 'SESSION-1', lastMessage: { id: 4, text: 'hi' } } },
      },
    ];
    for (const frame of frames) rows = foldChatListFrame(rows, frame, CONTEXT).rows;
    expect(new Set(keys(rows))).toEqual(new Set(['SESSION-1', 'SESSION-2', 'SESSION-3']));
    expect(rows.find((entry) => entry.id === 'SESSION-1')?.lastMessage).toMatchObject({ text: 'hi' });
  });

  it('a chat not listed is not added while a search is active; delete with up removes it', () => {
    const rows = [row('SESSION-1')];
    const frame = { type: 'chat_new', message: { id: 'SESSION-9' } };
    expect(foldChatListFrame(rows, frame, { ...CONTEXT, filtered: true }).rows).toEqual(rows);
    const removal = { type: 'chat_card_update', message: { action: 'delete', up: true, data: { id: 'SESSION-1' } } };
    expect(foldChatListFrame(rows, removal, CONTEXT).rows).toEqual([]);
  });

  it('a group row leaves the chats scope; a read-state frame with a summary asks for a reload', () => {
    const rows = [row('SESSION-1')];
    const frame = { type: 'chat_card_update', message: { action: 'update', data: { id: 'SESSION-1', type: 'group' } } };
    expect(foldChatListFrame(rows, frame, { ...CONTEXT, scope: 'chats' }).rows).toEqual([]);
    const read = {
      type: 'chat_read_state_update',
      message: { session_id: 'SESSION-1', unread: { has_unread: false }, unread_summary: { chats_count: 0 } },
    };
    const folded = foldChatListFrame(rows, read, CONTEXT);
    expect(folded.refresh).toBe(true);
    expect(folded.rows[0].unread).toEqual({ has_unread: false });
  });

  it('typing: a group names the actor, a stop removes the entry', () => {
    const change = typingChangeOf(
      { type: 'chat_typing', message: { session_id: 'SESSION-g', actor_type: 'user', action: 'upload_photo' } },
      {},
      () => true,
      1000,
    );
    expect(change).toEqual({
      session: 'SESSION-g',
      entry: {
        actorLabel: 'Пользователь',
        actorType: 'user',
        action: 'upload_photo',
        expiresAt: 9000,
        text: 'Пользователь загружает фото',
      },
    });
    const stop = typingChangeOf(
      { type: 'chat_typing', payload: { session_id: 'SESSION-g', event: 'typing.stopped' } },
      {},
      () => false,
      0,
    );
    expect(stop).toEqual({ session: 'SESSION-g', entry: null });
  });
});

describe('query, search and snapshot', () => {
  const query: ListQuery = {
    q: ' x ',
    tagIds: [3, 1],
    match: 'any',
    scope: 'chats',
    unreadOnly: false,
    channelType: '',
    channelAccountUuid: '',
    view: 'All',
  };
  it('the query key orders tags and normalises texts', () => {
    expect(queryKeyOf(query)).toBe(queryKeyOf({ ...query, q: 'x', tagIds: [1, 3], view: 'all ' }));
    expect(queryKeyOf(query)).not.toBe(queryKeyOf({ ...query, unreadOnly: true }));
  });

  it('local search matches names and last message text in the scope', () => {
    const rows = [
      row('SESSION-1', { chat_name: 'Анна' }),
      row('SESSION-2', { lastMessage: { id: 1, text: 'Счёт АННЕ' } }),
    ];
    expect(keys(localSearch(rows, 'анн', 'all', false))).toEqual(['SESSION-1', 'SESSION-2']);
  });

  it.each([
    [{ version: 1, savedAt: 1000, personId: 1, items: [{}] }, 1, true],
    [{ version: 1, savedAt: 1000, personId: 2, items: [{}] }, 1, false],
    [{ version: 1, savedAt: 1000, personId: null, items: [{}] }, 1, true],
    [{ version: 1, savedAt: 1000, personId: 1, items: [] }, 1, false],
    [{ version: 1, savedAt: 5000, personId: 1, items: [{}] }, 1, false],
    [{ version: 2, savedAt: 1000, personId: 1, items: [{}] }, 1, false],
  ])('snapshot %j for person %s usable: %s', (snapshot, personId, usable) => {
    expect(usableSnapshot(snapshot, personId, 2000) !== null).toBe(usable);
  });

  it('upsert keeps a new chat out until the query has answered', () => {
    expect(upsertChatRow([], { id: 'SESSION-1' }, { ...CONTEXT, queryApplied: false })).toEqual([]);
    expect(keys(upsertChatRow([], { id: 'SESSION-1' }, CONTEXT))).toEqual(['SESSION-1']);
  });
});

describe('refresh scheduler', () => {
  it('a failed refresh is retried after 500, 1000, 2000, 4000, then every 5000 ms', async () => {
    const waits: number[] = [];
    let fireNext: (() => void) | null = null;
    let runs = 0;
    const scheduler = createRefreshScheduler({
      blocked: () => false,
      run: async () => (++runs < 7 ? 'failed' : 'applied'),
      setTimer: (fn, ms) => {
        waits.push(ms);
        fireNext = fn;
        return waits.length;
      },
      clearTimer: () => undefined,
    });
    scheduler.notify();
    for (let i = 0; i < 7; i += 1) {
      const fire = fireNext as unknown as () => void;
      fireNext = null;
      fire();
      await Promise.resolve();
      await Promise.resolve();
    }
    expect(waits).toEqual([350, 500, 1000, 2000, 4000, 5000, 5000]);
    expect(scheduler.pending).toBe(false);
  });
});
