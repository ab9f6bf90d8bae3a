// The small decoders: file records, scheduled messages, the capabilities answer and read states.
import { fileMimeOf, fileSizeOf, savedFileNameOf } from './file';
import { readStateOf, unreadMarksOf } from './messagePage';
import {
  listItemsOf,
  scheduledAtOf,
  scheduledEditOf,
  scheduledFrameIdOf,
  scheduledMessageOf,
  scheduledSessionOf,
  scheduledTextOf,
} from './scheduled';
import { composeModeOf } from './sessionCapabilities';

describe('file records', () => {
  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, file, [size, mime, saved name with access {name: 'A'} / without]
    ['the first spelling', { file_size: 0, size: 5, mime: 'a', mime_type: 'b', name: 'F' }, [0, 'a', 'A', 'F']],
    ['the second', { size: 5, mime_type: 'b' }, [5, 'b', 'A', undefined]],
  ])('%s', (_name, file, expected) => {
    expect([
      fileSizeOf(file),
      fileMimeOf(file),
      savedFileNameOf({ name: 'A' }, file),
      savedFileNameOf({}, file),
    ]).toEqual(expected);
  });
});

describe('scheduled messages', () => {
  it.each<[string, Record<string, unknown>, unknown]>([
    ['the local time first', { scheduled_at_local: 'L', scheduled_at_utc: 'U' }, 'L'],
    ['then UTC', { scheduled_at_local: null, scheduled_at_utc: 'U' }, 'U'],
  ])('time: %s', (_name, item, expected) => {
    expect(scheduledAtOf(item)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown> | null, unknown]>([
    ['the frame id first', { id: 2 }, { id: 3 }, 2],
    ['a blank frame id falls through', { id: ' ' }, { id: 3 }, 3],
    ['zero is an id', { id: 0 }, { id: 3 }, 0],
  ])('frame id: %s', (_name, frame, record, expected) => {
    expect(scheduledFrameIdOf(frame, record)).toBe(expected);
  });

  it.each<[string, unknown, unknown]>([
    [
      'data.message first',
      { data: { message: { id: 1, session_key: 'K' }, id: 2, session_key: 'K' } },
      { id: 1, session_key: 'K' },
    ],
    [
      'then data',
      { data: { message: { id: 1 }, id: 2, session_key: 'K' } },
      { id: 2, session_key: 'K', message: { id: 1 } },
    ],
    ['neither with a key', { data: { id: 2 } }, null],
  ])('item: %s', (_name, answer, expected) => {
    expect(scheduledMessageOf(answer)).toEqual(expected);
  });

  it.each<[string, unknown, unknown[]]>([
    ['data as a list', { data: [{ a: 1 }, 2], items: [{ b: 2 }] }, [{ a: 1 }]],
    ['then data.items', { data: { items: [{ c: 3 }] }, items: [{ b: 2 }] }, [{ c: 3 }]],
    ['then items', { data: {}, items: [{ b: 2 }] }, [{ b: 2 }]],
  ])('list: %s', (_name, answer, expected) => {
    expect(listItemsOf(answer)).toEqual(expected);
  });
});

describe('scheduled edits', () => {
  it.each<[string, unknown, ReturnType<typeof scheduledEditOf>]>([
    [
      'session_key first, the local time first',
      {
        id: '4',
        session_key: ' K ',
        session_id: 'S',
        scheduled_at_local: 'L',
        scheduled_at_utc: 'U',
        payload: { a: 1 },
      },
      { id: 4, sessionId: 'K', payload: { a: 1 }, scheduledLabel: 'L' },
    ],
    [
      'then session_id and UTC',
      { id: 4, session_key: null, session_id: 'S', scheduled_at_utc: 'U' },
      { id: 4, sessionId: 'S', payload: {}, scheduledLabel: 'U' },
    ],
    ['then the open chat', { id: 4 }, { id: 4, sessionId: 'OPEN', payload: {}, scheduledLabel: '' }],
    ['an empty key does not fall through', { id: 4, session_key: ' ', session_id: 'S' }, null],
    ['no id', { session_key: 'K' }, null],
    ['not a record', 'x', null],
  ])('%s', (_name, value, expected) => {
    expect(scheduledEditOf(value, 'OPEN')).toEqual(expected);
  });

  it('session and text', () => {
    expect(scheduledSessionOf({ session_key: 0, session_id: 'S' })).toBe(0);
    expect(scheduledTextOf({ id: 1, sessionId: 'K', payload: { text: 5 }, scheduledLabel: '' })).toBe('');
    expect(scheduledTextOf({ id: 1, sessionId: 'K', payload: { text: ' t ' }, scheduledLabel: '' })).toBe(' t ');
  });
});

describe('answers', () => {
  it.each<[string, unknown, unknown]>([
    ['data.compose first', { data: { compose: { mode: 'a' } }, compose: { mode: 'b' } }, 'a'],
    ['then compose', { data: { compose: {} }, compose: { mode: 'b' } }, 'b'],
  ])('compose mode: %s', (_name, answer, expected) => {
    expect(composeModeOf(answer)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, unknown, ReturnType<typeof unreadMarksOf>]>([
    [
      'snake first; the last unread before the last message',
      {
        read_state: 1,
        readState: 2,
        first_unread_chat_message_id: '3',
        unread_count: 2,
        last_unread_chat_message_id: 9,
        last_chat_message_id: 10,
      },
      1,
      { first: 3, count: 2, last: 9 },
    ],
    [
      'then the camel read state and the last message',
      { readState: 2, last_unread_chat_message_id: 0, last_chat_message_id: 10 },
      2,
      { first: 0, count: 0, last: 10 },
    ],
    ['none', {}, undefined, { first: 0, count: 0, last: null }],
  ])('read state: %s', (_name, record, state, marks) => {
    expect([readStateOf(record), unreadMarksOf(record)]).toEqual([state, marks]);
  });
});
