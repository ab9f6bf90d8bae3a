import { normalizeChat, type ChatRecord } from '../../../api/chatRecord';
import type { AnyRecord } from '../../../api/records';
import { foldChatListFrame, type ListContext } from './chatRows';
import { foldFrames } from './frameFold';

function row(id: string, extra: AnyRecord = {}): ChatRecord {
  return normalizeChat({ id, session_id: id, chat_name: id, start_time: '2024-01-01 00:00:00', ...extra }, 1);
}

/** A small deterministic generator, so that a failure replays. */
function random(seed: number) {
  let state = seed;
  return (limit: number) => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return (state >>> 8) % limit;
  };
}

const SESSIONS = ['SESSION-a', 'SESSION-b', 'SESSION-c', 'SESSION-d', 'SESSION-e', 'SESSION-f'];

/** A random frame of the kinds the list folds, about a few chats, with times that reorder them. */
function frameOf(next: (limit: number) => number, step: number): AnyRecord {
  const session = SESSIONS[next(SESSIONS.length)];
  const last = { id: 100 + step, text: `m${step}`, date: `2024-05-${String(1 + next(28)).padStart(2, '0')}T10:00:00Z` };
  const unread = next(2) ? { has_unread: true, count: 1 + next(3) } : { has_unread: false };
  switch (next(9)) {
    case 0:
      return { type: 'chat_new', message: { id: session, chat_name: `new ${step}`, lastMessage: last } };
    case 1:
      return {
        type: 'chat_card_update',
        message: { action: 'update', up: next(2) === 1, data: { id: session, lastMessage: last, unread } },
      };
    case 2:
      return {
        type: 'chat_card_update',
        message: { action: 'create', data: { id: session, type: next(3) ? 'private' : 'group' } },
      };
    case 3:
      return {
        type: 'chat_card_update',
        message: { action: 'delete', up: next(2) === 1, data: { id: session, lastMessage: last } },
      };
    case 4:
      return {
        type: 'chat_read_state_update',
        message: { session_id: session, unread, ...(next(3) ? {} : { unread_summary: { chats_count: 1 } }) },
      };
    case 5:
      return { type: 'chat_bot_mode_event', message: { session_id: session, mode: next(2) ? 'bot' : 'operator' } };
    case 6:
      return {
        type: 'chat_card_update',
        message: {
          action: 'update',
          data: { id: session, list_prefs: { is_pinned: next(2) === 1, pin_order: next(40) } },
        },
      };
    case 7:
      return { type: 'chat_unread_summary_update', message: { unread_summary: { chats_count: next(4) } } };
    default:
      return { type: 'chat_new_message', session_id: session, message: { id: step } };
  }
}

const CONTEXTS: Array<[string, ListContext]> = [
  ['the plain list', { scope: 'all', filtered: false, queryApplied: true, unreadOnly: false, personId: 1 }],
  ['the chats scope', { scope: 'chats', filtered: false, queryApplied: true, unreadOnly: false, personId: 1 }],
  ['a filtered list', { scope: 'all', filtered: true, queryApplied: true, unreadOnly: false, personId: 1 }],
  ['unread only', { scope: 'all', filtered: true, queryApplied: true, unreadOnly: true, personId: 1 }],
  [
    'a list before its first answer',
    { scope: 'all', filtered: false, queryApplied: false, unreadOnly: false, personId: 1 },
  ],
];

// Rows without a start take the current time.
beforeEach(() => vi.useFakeTimers({ toFake: ['Date'], now: Date.parse('2024-06-01T00:00:00Z') }));
afterEach(() => vi.useRealTimers());

describe('folding a run of frames at once', () => {
  it.each(CONTEXTS)('gives the rows and the reload the frame-by-frame fold gives, in %s', (_name, context) => {
    for (let seed = 1; seed <= 40; seed += 1) {
      const next = random(seed * 7919);
      const start = [
        row('SESSION-a', { unread: { has_unread: true, count: 1 } }),
        row('SESSION-c'),
        row('SESSION-e', { type: 'group' }),
      ];
      const frames = Array.from({ length: 1 + next(30) }, (_, step) => frameOf(next, step));
      let rows = start;
      let refresh = false;
      for (const frame of frames) {
        const folded = foldChatListFrame(rows, frame, context);
        rows = folded.rows;
        refresh ||= folded.refresh;
      }
      const batch = foldFrames({ rows: start, typing: {}, context, now: 0 }, frames);
      expect({ seed, rows: batch.rows, refresh: batch.refresh }).toEqual({ seed, rows, refresh });
    }
  });

  it('keeps the same rows when no frame touches them, and tells the scheduler about the frames it hears', () => {
    const start = [row('SESSION-a')];
    const context = CONTEXTS[0][1];
    const quiet = foldFrames({ rows: start, typing: {}, context, now: 0 }, [
      { type: 'chat_new_message', message: { id: 1 } },
    ]);
    expect([quiet.rows === start, quiet.scheduled]).toEqual([true, false]);
    const heard = foldFrames({ rows: start, typing: {}, context, now: 0 }, [{ type: 'chat_unread_summary_update' }]);
    expect(heard.scheduled).toBe(true);
  });

  it('folds typing in order: a group names its actor, a stop removes the entry, a closed socket clears all', () => {
    const start = { rows: [row('SESSION-g', { type: 'group' })], typing: {}, context: CONTEXTS[0][1], now: 1000 };
    const typing = (session: string, extra: AnyRecord = {}) => ({
      type: 'chat_typing',
      message: { session_id: session, actor_type: 'user', action: 'typing', ...extra },
    });
    const texts = (frames: AnyRecord[]) =>
      Object.fromEntries(Object.entries(foldFrames(start, frames).typing).map(([key, entry]) => [key, entry.text]));
    expect(texts([typing('SESSION-g'), typing('SESSION-h')])).toEqual({
      'SESSION-g': 'Пользователь печатает',
      'SESSION-h': 'Печатает',
    });
    expect(texts([typing('SESSION-g'), typing('SESSION-h'), typing('SESSION-g', { event: 'typing.stopped' })])).toEqual(
      {
        'SESSION-h': 'Печатает',
      },
    );
    expect(texts([typing('SESSION-g'), { type: 'ws_close' }, typing('SESSION-h')])).toEqual({
      'SESSION-h': 'Печатает',
    });
    expect(texts([typing('__proto__')])).toEqual({});
  });
});
