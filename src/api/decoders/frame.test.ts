import {
  aboutMessageIdOf,
  botModeEventOf,
  editedFrameRecordOf,
  editedInlineMessageIdOf,
  editedMessageIdOf,
  inlineFrameMessageIdOf,
  ownMessageIdOf,
  readStateRecordOf,
  readStateSessionOf,
  scheduledFrameSessionOf,
  taggedFrameMessageOf,
  taggedFrameSessionOf,
  timelineEventSessionOf,
  typingFrameOf,
} from './frame';

type Row = [string, Record<string, unknown>, unknown];

describe('frame sessions', () => {
  // The two families read the same fields in opposite orders: each row shows who wins.
  const both = { session_id: 'F', message: { session_id: 'M', session_key: 'K', session: 'S' } };
  const scheduled: Row[] = [
    ['the frame first', both, 'F'],
    ['then the record key', { message: { session_key: 'K', session_id: 'M' } }, 'K'],
    ['then the record id', { message: { session_id: 'M' } }, 'M'],
    ['then the payload', { message: { payload: { session_id: 'P' } } }, 'P'],
    ['a null frame field falls through', { session_id: null, message: { session_id: 'M' } }, 'M'],
    ['an empty one does not', { session_id: '', message: { session_id: 'M' } }, ''],
    ['none', {}, undefined],
  ];
  const timeline: Row[] = [
    ['the record first', both, 'M'],
    ['then its session', { session_id: 'F', message: { session: 'S' } }, 'S'],
    ['then the frame', { session_id: 'F', message: {} }, 'F'],
    ['never the frame session', { session: 'X' }, undefined],
  ];
  it.each(scheduled)('scheduled: %s', (_name, frame, expected) => {
    expect(scheduledFrameSessionOf(frame)).toBe(expected);
  });
  it.each(timeline)('timeline event: %s', (_name, frame, expected) => {
    expect(timelineEventSessionOf(frame)).toBe(expected);
  });

  it.each<Row>([
    ['the record id', { message: { session_id: 'A', session_key: 'B' } }, 'A'],
    ['then its key', { message: { session_key: 'B' } }, 'B'],
    ['the frame when it has no record', { session_key: 'C' }, 'C'],
  ])('read state: %s', (_name, frame, expected) => {
    expect(readStateSessionOf(readStateRecordOf(frame))).toBe(expected);
  });

  it('read state without a session names the record itself', () => {
    const frame = { message: { unread: {} } };
    expect(readStateSessionOf(readStateRecordOf(frame))).toBe(frame.message);
  });
});

describe('tagged frame messages', () => {
  const CHAT = 'SESSION-a';
  it.each<[string, Record<string, unknown>, boolean]>([
    ['the message of the frame', { type: 'message', message: { session_id: CHAT, from: 'x' } }, true],
    ['the message under data', { type: 'message', data: { message: { session: CHAT, tags: [] } } }, true],
    ['the chat named by the frame', { type: 'message', session_id: CHAT, message: { from: 'x' } }, true],
    ['the frame session last', { type: 'message', session: CHAT, message: { from: 'x' } }, true],
    ['another chat', { type: 'message', message: { session_id: 'SESSION-b', from: 'x' } }, false],
    ['a message without sender or tags', { type: 'message', message: { session_id: CHAT } }, false],
    ['a frame without a message', { type: 'typing', session_id: CHAT }, false],
  ])('a frame hands its message tags over: %s', (_name, frame, carried) => {
    expect(taggedFrameMessageOf(frame, CHAT) !== null).toBe(carried);
  });

  // Unlike the timeline event's session, the frame's `session` is the last place read.
  it.each<[string, Record<string, unknown>, Record<string, unknown>, unknown]>([
    ['the record id first', { session_id: 'F', session: 'G' }, { session_id: 'M', session: 'S' }, 'M'],
    ['then its session', { session_id: 'F' }, { session_id: null, session: 'S' }, 'S'],
    ['then the frame id', { session_id: 'F', session: 'G' }, {}, 'F'],
    ['then the frame session', { session: 'G' }, {}, 'G'],
    ['an empty record id stops there', { session_id: 'F' }, { session_id: '' }, ''],
  ])('session: %s', (_name, frame, message, expected) => {
    expect(taggedFrameSessionOf(frame, message)).toBe(expected);
  });
});

describe('edit frames', () => {
  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'the record',
      { type: 'chat_edit_message', message: { id: 1, message: { id: 2 } } },
      { id: 1, message: { id: 2 } },
    ],
    [
      "a keyboard edit's inner record",
      { type: 'chat_edit_keyboard', message: { id: 1, message: { id: 2 } } },
      { id: 2 },
    ],
    ['else its record', { type: 'chat_edit_keyboard', message: { id: 1, message: 'x' } }, { id: 1, message: 'x' }],
    ['none', { type: 'chat_edit_keyboard' }, null],
  ])('%s', (_name, frame, expected) => {
    expect(editedFrameRecordOf(frame)).toEqual(expected);
  });
});

describe('bot-mode events', () => {
  it.each<[string, Record<string, unknown>, Partial<ReturnType<typeof botModeEventOf>>]>([
    [
      'the record before its runtime, except the bot',
      {
        session_id: 'A',
        mode: 'on',
        bot_service_code: 'X',
        bot_runtime: { session_id: 'B', effective_mode: 'off', bot_service_code: 'Y' },
      },
      { session: 'A', mode: 'on', botServiceCode: 'Y' },
    ],
    ['then its session', { session: 'S', bot_runtime: { session_id: 'B' } }, { session: 'S' }],
    [
      'the runtime fills what the record lacks',
      { bot_service_code: 'X', bot_runtime: { session_id: 'B', effective_mode: 'off' } },
      { session: 'B', mode: 'off', botServiceCode: 'X' },
    ],
  ])('%s', (_name, message, expected) => {
    expect(botModeEventOf(message)).toMatchObject(expected);
  });
});

describe('message ids', () => {
  const record = { id: 1, message_id: 2 };
  it.each<[string, unknown, unknown]>([
    ['a delete or stream record names its message by message_id', aboutMessageIdOf(record), 2],
    ['a message record names itself by id', ownMessageIdOf(record), 1],
    ['an edit frame reads its record first', editedMessageIdOf({ message_id: 3 }, record), 1],
    ['then its own message_id', editedMessageIdOf({ message_id: 3 }, {}), 3],
    ['about: id when there is no message_id', aboutMessageIdOf({ id: 4 }), 4],
    ['own: message_id when there is no id', ownMessageIdOf({ message_id: 5 }), 5],
  ])('%s', (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown> | null, string, string]>([
    // name, frame, record, inline-message frame, edit frame
    ['both', { inline_message_id: 'F' }, { inline_message_id: 'M' }, 'F', 'M'],
    ['a blank one falls through', { inline_message_id: ' ' }, { inline_message_id: 'M' }, 'M', 'M'],
    ['the edit reads the record meta', { inline_message_id: 'F' }, { meta: { inline_message_id: 'T' } }, 'F', 'T'],
    ['numbers count', { inline_message_id: 7 }, null, '7', '7'],
    ['none', {}, null, '', ''],
  ])('inline message: %s', (_name, frame, message, inline, edited) => {
    expect([inlineFrameMessageIdOf(frame, message), editedInlineMessageIdOf(frame, message)]).toEqual([inline, edited]);
  });
});

describe('typing frames', () => {
  it.each<[string, Record<string, unknown>, Partial<ReturnType<typeof typingFrameOf>> | null]>([
    [
      "the record's typing before the frame's",
      {
        type: 'chat_typing',
        message: { typing: { session_id: 'SESSION-A', state: 'stopped' } },
        payload: { typing: { session_id: 'SESSION-B' } },
      },
      { session: 'SESSION-A', state: 'stopped' },
    ],
    [
      'the event names the state; the meta the session',
      { message: { event: 'typing.expired', meta: { session_key: 'SESSION-C' } } },
      { session: 'SESSION-C', state: 'expired' },
    ],
    [
      'actor names: the payload before its meta',
      {
        message: {
          action: 'typing',
          session_id: 'SESSION-D',
          sendAsBotName: 'Bot',
          meta: { send_as_bot_name: 'Meta' },
        },
      },
      { actorName: 'Bot', actorType: '', action: 'typing', state: 'started' },
    ],
    ['no typing record', { message: { text: 'hi' } }, null],
  ])('%s', (_name, frame, expected) => {
    const typing = typingFrameOf(frame);
    if (expected === null) expect(typing).toBeNull();
    else expect(typing).toMatchObject(expected);
  });
});
