import { describe, expect, it } from 'vitest';
import type { AnyRecord } from '../../api/records';
import {
  EMPTY_THREAD,
  headerCount,
  headerTitle,
  replyLineOf,
  replyPreviewText,
  threadReducer,
  type ThreadState,
} from './commentsModel';
import { swipeCloses, swipeOffset } from './useDrawerMotion';

const CHAT = 'SESSION-GROUP-1';
const ROOT = 10;
const from = (name: string) => ({ person_id: 22, name, avatar: '' });

/** A raw comment as the backend sends it (the frame's message). */
function raw(id: number, extra: AnyRecord = {}): AnyRecord {
  return {
    id,
    chat_message_id: id,
    text: `Комментарий ${id}`,
    date: `2026-01-05 09:${10 + id}:00`,
    from: from('Борис'),
    ...extra,
  };
}

/** A listed comment, as the thread page gives it (normalised). */
function listed(id: number, extra: AnyRecord = {}): AnyRecord {
  return {
    id,
    chat_message_id: id,
    text: `Комментарий ${id}`,
    date: `2026-01-05T09:${10 + id}:00`,
    userName: 'Борис',
    is_comment: 1,
    thread_root_id: ROOT,
    ...extra,
  };
}

const loaded = (comments: AnyRecord[]): ThreadState =>
  threadReducer(EMPTY_THREAD, { type: 'loaded', comments, hasMore: false });
const ids = (state: ThreadState) => state.comments.map((comment) => comment.id);
const frame = (state: ThreadState, value: AnyRecord) =>
  threadReducer(state, { type: 'frame', frame: value, chatId: CHAT, rootId: ROOT });
const newMessage = (message: AnyRecord, extra: AnyRecord = {}) => ({
  type: 'chat_new_message',
  message: { session_id: CHAT, ...message },
  ...extra,
});

describe('live frames in the open thread', () => {
  const base = loaded([listed(1), listed(3)]);
  const cases: Array<[string, AnyRecord, number[]]> = [
    [
      'a comment of the root joins in date order',
      newMessage(raw(2, { is_comment: 1, thread_root_id: ROOT })),
      [1, 2, 3],
    ],
    [
      'a comment answering the root (no thread root) joins',
      newMessage(raw(4, { is_comment: 1, reply_to: { id: ROOT, from: from('Вера'), text: 'корень' } })),
      [1, 3, 4],
    ],
    [
      'a comment answering a listed comment (no thread root) joins',
      newMessage(raw(5, { is_comment: 1, reply_to: { id: 3, from: from('Борис'), text: 'Комментарий 3' } })),
      [1, 3, 5],
    ],
    [
      "the frame's own session counts when the message names none",
      { type: 'chat_new_message', session_id: CHAT, message: raw(6, { is_comment: '1', thread_root_id: ROOT }) },
      [1, 3, 6],
    ],
    ['an ordinary message stays out', newMessage(raw(7, { thread_root_id: ROOT })), [1, 3]],
    ['a comment of another root stays out', newMessage(raw(8, { is_comment: 1, thread_root_id: 99 })), [1, 3]],
    [
      'a comment answering an unknown message stays out',
      newMessage(raw(9, { is_comment: 1, reply_to: { id: 77, text: '' } })),
      [1, 3],
    ],
    [
      'a comment of another chat stays out',
      newMessage(raw(11, { is_comment: 1, thread_root_id: ROOT, session_id: 'SESSION-OTHER' })),
      [1, 3],
    ],
    [
      'a comment already listed is not added twice',
      newMessage(raw(3, { is_comment: 1, thread_root_id: ROOT })),
      [1, 3],
    ],
    ['a deleted comment leaves', { type: 'chat_delete_message', message: { session_id: CHAT, message_id: 1 } }, [3]],
    ['a deletion by id leaves too', { type: 'chat_delete_message', message: { session_id: CHAT, id: '3' } }, [1]],
    [
      'a deletion in another chat changes nothing',
      { type: 'chat_delete_message', message: { session_id: 'SESSION-OTHER', message_id: 1 } },
      [1, 3],
    ],
    ['other frames change nothing', { type: 'chat_edit_message', message: { session_id: CHAT, id: 1 } }, [1, 3]],
  ];
  it.each(cases)('%s', (_name, value, expected) => {
    expect(ids(frame(base, value))).toEqual(expected);
  });

  it('a frame that changes nothing keeps the state itself (no render)', () => {
    expect(frame(base, newMessage(raw(7)))).toBe(base);
  });

  it('a comment answering a comment that joined live joins as well', () => {
    const first = frame(base, newMessage(raw(4, { is_comment: 1, reply_to: { id: ROOT, text: '' } })));
    const second = frame(first, newMessage(raw(5, { is_comment: 1, reply_to: { id: 4, text: '' } })));
    expect(ids(second)).toEqual([1, 3, 4, 5]);
  });
});

describe('a sent comment', () => {
  it('joins from the send answer as a normalised record, once', () => {
    const sent = raw(20, { is_comment: 1, thread_root_id: ROOT, from: from('Оператор Пар') });
    const state = threadReducer(loaded([listed(1)]), { type: 'sent', message: sent, rootId: ROOT });
    expect(state.comments.at(-1)).toMatchObject({ id: 20, userName: 'Оператор Пар', date: '2026-01-05T09:30:00' });
    expect(ids(frame(state, newMessage(sent)))).toEqual([1, 20]);
  });
});

describe('thread order and pages', () => {
  it('sorts by date, ties and dates that do not parse by id', () => {
    const state = loaded([
      listed(5, { date: '2026-01-05T09:00:00' }),
      listed(4, { date: '2026-01-05T09:00:00' }),
      listed(2, { date: 'вчера' }),
      listed(1, { date: '2026-01-05T08:00:00' }),
    ]);
    expect(ids(state)).toEqual([1, 2, 4, 5]);
  });

  it('an older page goes in front without repeating listed comments', () => {
    const state = threadReducer(loaded([listed(5), listed(6)]), {
      type: 'moreLoaded',
      comments: [listed(3), listed(4), listed(5)],
      hasMore: true,
    });
    expect(ids(state)).toEqual([3, 4, 5, 6]);
    expect(state.hasMore).toBe(true);
  });

  it('a failed first page empties the list and offers no more pages', () => {
    const state = threadReducer({ ...loaded([listed(1)]), hasMore: true }, { type: 'loadFailed', error: 'x' });
    expect(state).toMatchObject({ comments: [], hasMore: false, error: 'x', loading: false });
  });
});

describe('counts and texts', () => {
  it("the header counts the root's comments until the page answers, then the listed ones", () => {
    const root = { id: ROOT, thread: { comments_count: 7 } };
    expect(headerTitle(headerCount(EMPTY_THREAD, root))).toBe('Комментарии · 7');
    expect(headerTitle(headerCount(loaded([listed(1), listed(2)]), root))).toBe('Комментарии · 2');
    expect(headerTitle(headerCount(loaded([]), root))).toBe('Комментарии');
    expect(headerTitle(headerCount(EMPTY_THREAD, { id: ROOT }))).toBe('Комментарии');
  });

  it('a comment live or deleted changes the header count', () => {
    const state = frame(loaded([listed(1)]), newMessage(raw(2, { is_comment: 1, thread_root_id: ROOT })));
    expect(headerCount(state, null)).toBe(2);
    expect(headerCount(frame(state, { type: 'chat_delete_message', message: { session_id: CHAT, id: 1 } }), null)).toBe(
      1,
    );
  });

  it('the reply preview is trimmed, a dash when empty, and cut at 80 characters', () => {
    expect(replyPreviewText({ text: '  привет  ' })).toBe('привет');
    expect(replyPreviewText({ text: '   ' })).toBe('—');
    expect(replyPreviewText({ text: 'я'.repeat(81) })).toBe(`${'я'.repeat(80)}…`);
    expect(replyPreviewText({ text: 'я'.repeat(80) })).toBe('я'.repeat(80));
  });

  it('only a comment answering another comment shows the reply line', () => {
    const comments = [listed(1, { userName: 'Вера' })];
    expect(
      replyLineOf(listed(2, { replyTo: { id: ROOT, userName: 'Анна', text: 'корень' } }), ROOT, comments),
    ).toBeNull();
    expect(replyLineOf(listed(2, { replyTo: { id: 1, userName: 'Вера', text: ' да ' } }), ROOT, comments)).toBe(
      '↩ Вера: да',
    );
    expect(replyLineOf(listed(2, { replyTo: { id: 1, userName: '', text: '' } }), ROOT, comments)).toBe('↩ Вера: —');
  });
});

describe('swipe to close', () => {
  it('follows the finger to the right only, at most the drawer width, and closes past the threshold', () => {
    expect(swipeOffset(-40, 420)).toBe(0);
    expect(swipeOffset(500, 420)).toBe(420);
    // max(90, 25 % of the width)
    expect([swipeCloses(104, 420), swipeCloses(105, 420)]).toEqual([false, true]);
    expect([swipeCloses(89, 300), swipeCloses(90, 300)]).toEqual([false, true]);
  });
});
