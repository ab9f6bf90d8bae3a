import { useRuntime } from '../../test/apiWorld';
import { rememberChatParticipants, resetPersonForTests, setMyPersonId } from '../person';
import { normalizeKeyboard, normalizeKeyboardButton } from './keyboard';
import {
  authorNameOf,
  channelPairOf,
  clientKeyOf,
  editedMessageOf,
  forwardedFromOf,
  frameCommentRootOf,
  isCommentMessage,
  isFrameComment,
  messageEditOf,
  messageTagIdsOf,
  normalizeMessage,
  rawChatMessageIdOf,
  rawClientMessageIdOf,
  rawMessageDateOf,
  rawSenderActorOf,
  rawSuggestionStatusOf,
  saysOwn,
  saysOwnAsFlag,
  saysOwnAsOne,
  saysOwnAsText,
  senderActorNameOf,
  sendAnswerIdsOf,
  sendAnswerMessageIdOf,
  sendAnswerSessionOf,
  toMessageId,
} from './message';
import {
  pageInfoOf,
  readStateOf,
  readStateRecordIn,
  realtimeSnapshotCursorOf,
  windowNewerOf,
  windowOlderOf,
} from './messagePage';
import {
  compareDecimalStrings,
  compareTimelineMessages,
  mergeTimelineMeta,
  normalizeTimelineMeta,
} from './messageTimeline';

beforeEach(() => {
  useRuntime();
  resetPersonForTests();
  window.localStorage.clear();
});

describe('compareDecimalStrings', () => {
  const decimals = [
    '0',
    '-0',
    '+0',
    '000',
    '7',
    '007',
    '+7',
    '-7',
    '-007',
    '9',
    '10',
    '-10',
    '-9',
    '99999999999999999999999',
    '-99999999999999999999999',
    '100000000000000000000000',
    ' 42 ',
    '-1',
    '1',
  ];
  const others = ['', 'abc', '1a', '-', '+', '1.5', ' x'];
  const all = [...decimals, ...others];
  const oracle = (text: string) => BigInt(text.trim());

  it('agrees with integer order on every pair of integer texts', () => {
    for (const a of decimals) {
      for (const b of decimals) {
        const expected = oracle(a) < oracle(b) ? -1 : oracle(a) > oracle(b) ? 1 : 0;
        expect([a, b, compareDecimalStrings(a, b)]).toEqual([a, b, expected]);
      }
    }
  });

  it('is antisymmetric and transitive over integers and other texts together', () => {
    const cmp = compareDecimalStrings;
    for (const a of all) {
      expect(cmp(a, a)).toBe(0);
      for (const b of all) {
        expect([a, b, cmp(a, b)]).toEqual([a, b, -cmp(b, a) || 0]);
        for (const c of all) {
          if (cmp(a, b) <= 0 && cmp(b, c) <= 0) expect([a, b, c, cmp(a, c) <= 0]).toEqual([a, b, c, true]);
          if (cmp(a, b) === 0 && cmp(b, c) === 0) expect([a, b, c, cmp(a, c)]).toEqual([a, b, c, 0]);
        }
      }
    }
  });
});

describe('timeline order', () => {
  const at = (fields: Record<string, unknown>, timeline: Record<string, unknown> = {}) => ({
    id: 1,
    ...fields,
    timeline: { sort_key: 'k', ...timeline },
  });

  it('equal sort keys and no times fall back to the provider order as integers', () => {
    const sorted = [
      at({ id: 3 }, { provider_order: '10' }),
      at({ id: 2 }, { provider_order: '9' }),
      at({ id: 4 }, { provider_order: '-5' }),
    ].sort(compareTimelineMessages);
    expect(sorted.map((m) => m.id)).toEqual([4, 2, 3]);
    expect(
      compareTimelineMessages(at({ id: 5 }, { provider_order: '007' }), at({ id: 5 }, { provider_order: '7' })),
    ).toBe(0);
  });

  it('sort keys, then times (a known time first), then chat message ids, then ids', () => {
    expect(compareTimelineMessages(at({}, { sort_key: 'b' }), at({}, { sort_key: 'a' }))).toBeGreaterThan(0);
    expect(compareTimelineMessages({ id: 1 }, { id: 2, date: '2024-01-01 10:00:00' })).toBeGreaterThan(0);
    expect(
      compareTimelineMessages({ id: 9, date: '2024-01-01T10:00:00Z' }, { id: 1, date: '2024-01-02T10:00:00Z' }),
    ).toBeLessThan(0);
    expect(compareTimelineMessages({ id: 9, chat_message_id: 2 }, { id: 1, chat_message_id: 3 })).toBeLessThan(0);
    expect(compareTimelineMessages({ id: 9 }, { id: 1 })).toBeGreaterThan(0);
  });
});

describe('timeline meta', () => {
  it('a message with only timestamps>created_at gets ingested_at, version 1 and empty keys', () => {
    expect(normalizeMessage({ id: 1, timestamps: { created_at: '2024-05-01 10:00:00' } }).timeline).toEqual({
      version: 1,
      sent_at: null,
      ingested_at: '2024-05-01T10:00:00',
      scope_hash: null,
      provider_order: null,
      sort_key: '',
      cursor: '',
    });
  });

  it('skips a version 2 candidate and accepts "timeline_v1"', () => {
    const meta = normalizeTimelineMeta({ version: 2, sort_key: 'x' }, { version: 'TIMELINE_V1', cursor: 5 });
    expect(meta).toMatchObject({ sort_key: '', cursor: '5' });
    expect(normalizeTimelineMeta({ version: 2, sort_key: 'x' })).toBeUndefined();
  });

  it('merge keeps the side with both keys, else mixes the times', () => {
    const full = normalizeTimelineMeta({ sort_key: 'a', cursor: 'c' })!;
    const partial = normalizeTimelineMeta({ sent_at: '2024-01-01T00:00:00Z', sort_key: 'z' })!;
    expect(mergeTimelineMeta(full, partial)).toBe(full);
    expect(mergeTimelineMeta(partial, full)).toBe(full);
    expect(mergeTimelineMeta(partial, normalizeTimelineMeta({ scope_hash: 's' }))).toMatchObject({
      sent_at: '2024-01-01T00:00:00Z',
      scope_hash: 's',
      sort_key: '',
    });
  });
});

describe('normalizeMessage', () => {
  it('an outgoing message with one send is own and gets a delivery list', () => {
    rememberChatParticipants([{ identityId: 'i-1', userName: 'Клиент', person_id: 8 }]);
    const message = normalizeMessage({
      id: 42,
      text: 'hi',
      sends: [{ channel: 'tg', provider: 'bot', status: 'sent', timestamps: { created_at: 'q', sent_at: 's' } }],
    });
    expect(message.isOwn).toBe(true);
    expect(message.sends).toEqual([]);
    expect(message.delivery).toEqual([
      {
        outbox_id: 420,
        channel: 'tg',
        provider: 'bot',
        channel_account_uuid: '',
        to: {
          identityId: 'i-1',
          userName: 'Клиент',
          avatar: 'https://chat.example.test/templates/sections/Chat/assets/user.png',
          person_id: 8,
        },
        status_raw: 'sent',
        error: null,
        queued_at: 'q',
        sent_at: 's',
        delivered_at: null,
        read_at: null,
        failed_at: null,
      },
    ]);
  });

  it('own by the current person, by is_own, or by the operator actor', () => {
    setMyPersonId(5);
    expect(normalizeMessage({ id: 1, from: { person_id: 5 } }).isOwn).toBe(true);
    expect(normalizeMessage({ id: 1, from: { person_id: 5 }, is_own: 0 }).isOwn).toBe(false);
    expect(normalizeMessage({ id: 1, from: { person_id: 6 }, meta: { operator_actor_person_id: 5 } }).isOwn).toBe(true);
    expect(normalizeMessage({ id: 1, from: { person_id: 6 } }).isOwn).toBe(false);
  });

  it('fills the defaults and keeps only present optional fields', () => {
    const message = normalizeMessage({ id: 3, chat_message_id: '0', date: '2024-01-01 09:00:00' });
    expect(message).toMatchObject({
      id: 3,
      text: '',
      parse_mode: 'plain',
      date: '2024-01-01T09:00:00',
      files: [],
      entities: [],
    });
    expect(message).toMatchObject({
      contact: null,
      location: null,
      meta: {},
      payload: null,
      object: null,
      incoming: null,
    });
    for (const key of ['chat_message_id', 'rich', 'pin', 'delivery', 'keyboard', 'sender_actor', 'isEdited']) {
      expect(message).not.toHaveProperty(key);
    }
  });

  it('entities: a contact record becomes an entity once, duplicates dropped', () => {
    const message = normalizeMessage({
      id: 1,
      payload: { contact: { phone: '+1' } },
      entities: [
        { kind: 'link', payload: { url: 'a' } },
        { type: 'LINK', payload: { url: 'a' } },
        { kind: 'empty', payload: {} },
      ],
    });
    expect(message.entities).toEqual([
      { kind: 'link', payload: { url: 'a' }, normalized_key: null, linked_person_id: null },
      { kind: 'contact', payload: { phone: '+1' }, normalized_key: null, linked_person_id: null },
    ]);
    expect(message.contact).toEqual({ phone: '+1' });
  });

  it('an object message without rich gets the object card', () => {
    const message = normalizeMessage({
      id: 1,
      meta: {
        object_message: { object_ref: 'T:1', object_type: 'task', snapshot: { title: 'Задача', status: 'open' } },
      },
    });
    expect(message.rich).toMatchObject({
      schema: 'qz.rich_message.v1',
      kind: 'object_card',
      fallback: { text: 'Задача' },
      blocks: [
        {
          id: 'object_card_fallback',
          type: 'card',
          props: { title: 'Задача', subtitle: '', status: { label: 'open' }, type_code: 'task' },
        },
      ],
      meta: { generated_by: 'messageAdapter.richFromObjectMessage' },
    });
    expect(normalizeMessage({ id: 1, rich: 'nope' }).rich).toBeNull();
  });

  it('flags, pins, threads and edits', () => {
    const message = normalizeMessage({
      id: 1,
      is_reply: '1',
      is_comment: 2,
      is_thread_root: 'yes',
      is_pinned: false,
      thread: { replies_count: '3', last_reply_at: '2024-01-01 10:00' },
      edited: { at: '2024-02-02 12:00' },
      direction: ' OUT ',
      type: 'system',
    });
    expect(message).toMatchObject({
      is_reply: 1,
      is_comment: 0,
      is_thread_root: 1,
      pin: null,
      is_pinned: false,
      thread: { replies_count: 3, comments_count: null, last_reply_at: '2024-01-01T10:00', last_comment_at: null },
      isEdited: true,
      editedAt: '2024-02-02T12:00',
      direction: 'out',
      type: 'system',
      delivery: [],
    });
  });
});

describe('keyboards', () => {
  it.each([
    [
      { type: 'remove', rows: [['a']] },
      { type: 'remove', rows: [] },
    ],
    [
      { type: 'weird', rows: [[{ text: 'ok' }], []] },
      { type: 'reply', rows: [[{ text: 'ok' }]] },
    ],
    [[[' a '], ['']], { type: 'reply', rows: [[{ text: 'a' }]] }],
    [{ type: 'inline', rows: [[{}]] }, undefined],
    [null, undefined],
    ['text', undefined],
  ])('normalizeKeyboard(%j)', (raw, expected) => {
    expect(normalizeKeyboard(raw)).toEqual(expected);
  });

  it.each([
    ['kb:next', 'kb:next'],
    ['KBX:1', 'KBX:1'],
    ['other:1', undefined],
  ])('an invoke action with data %j gets callback_data %j', (data, callback) => {
    const button = normalizeKeyboardButton({ text: 'Go', action: { type: 'invoke', data } });
    expect(button?.callback_data).toBe(callback);
    expect(button?.callbackData).toBe(callback);
  });

  it('reads actions for urls, mini apps and styles', () => {
    expect(
      normalizeKeyboardButton({
        action: { type: 'open_url', label: 'Site', href: 'https://x.test' },
        style: ' Danger ',
        request_contact: 1,
      }),
    ).toMatchObject({ text: 'Site', url: 'https://x.test', style: 'danger', request_contact: true });
    const mini = normalizeKeyboardButton({ text: 'App', action: { type: 'miniapp', code: 'shop' } });
    expect(mini?.mini_app).toMatchObject({ code: 'shop' });
    expect(mini?.miniApp).toEqual(mini?.mini_app);
    expect(normalizeKeyboardButton({ action: { type: 'web_app' } })).toBeUndefined();
  });
});

describe('page readers', () => {
  it.each([
    [{ page: { mode: 'timeline_v1', has_more: '0' } }, { mode: 'timeline_v1', hasMore: false, nextBeforeCursor: null }],
    [
      { data: { page: { cursorMode: ' timeline_v1 ', hasMore: 1, next_before_cursor: ' c1 ' } } },
      { mode: 'timeline_v1', hasMore: true, nextBeforeCursor: 'c1' },
    ],
    [{}, { mode: 'legacy', nextBeforeCursor: null }],
  ])('pageInfoOf(%j)', (answer, expected) => {
    expect(pageInfoOf(answer)).toEqual(expected);
  });

  it.each([
    [{ realtime_cursor: 5 }, { cursor: 5, known: true }],
    [{ data: { realtime: { snapshot_cursor: 0, cursor_known: 'true' } } }, { cursor: 0, known: true }],
    [{ realtime_cursor: 0 }, { cursor: 0, known: false }],
    [
      { realtime_cursor: -3, realtime_cursor_known: true },
      { cursor: 0, known: false },
    ],
    [{}, { cursor: 0, known: false }],
  ])('realtimeSnapshotCursorOf(%j)', (answer, expected) => {
    expect(realtimeSnapshotCursorOf(answer)).toEqual(expected);
  });

  // The page and frame roads read the same fields with different rules; each row shows where they part.
  it.each<[string, Record<string, unknown>, unknown, unknown]>([
    // name, record, readStateOf, readStateRecordIn
    ['read_state first', { read_state: { a: 1 }, readState: { b: 2 } }, { a: 1 }, { a: 1 }],
    ['a null read_state falls through', { read_state: null, readState: { b: 2 } }, { b: 2 }, { b: 2 }],
    ['a non-record read_state falls through in frames only', { read_state: 5, readState: { b: 2 } }, 5, { b: 2 }],
    ['none', {}, undefined, null],
  ])('read state: %s', (_name, record, page, frame) => {
    expect([readStateOf(record), readStateRecordIn(record)]).toEqual([page, frame]);
  });

  it.each<[string, unknown, unknown, boolean | undefined]>([
    // name, window, older (as given), newer (a flag)
    ['snake first', { has_older: 0, hasMoreOlder: 1, has_newer: 1, hasMoreNewer: 0 }, 0, true],
    ['then camel', { hasMoreOlder: 1, hasMoreNewer: 0 }, 1, false],
    [
      'a null newer is false; a null older falls through',
      { has_older: null, hasMoreOlder: true, has_newer: null, hasMoreNewer: true },
      true,
      false,
    ],
    ['neither', {}, undefined, undefined],
    ['no window', 'x', undefined, undefined],
  ])('around window: %s', (_name, window, older, newer) => {
    expect([windowOlderOf(window), windowNewerOf(window)]).toEqual([older, newer]);
  });

  it.each([
    ['12', 12],
    [' 7 ', 7],
    [0, 0],
    ['1.5', undefined],
    [-1, undefined],
    [true, undefined],
    [null, undefined],
    ['  ', undefined],
  ])('toMessageId(%j) = %j', (value, id) => {
    expect(toMessageId(value)).toBe(id);
  });
});

describe('raw message fields', () => {
  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, record, [chat message id, client message id, date, client key, own, suggestion status]
    [
      'the first spelling',
      {
        chat_message_id: 0,
        chatMessageId: 5,
        client_message_id: ' c ',
        clientMessageId: 'd',
        date: '',
        created_at: 'x',
        meta: { client_message_id: 'm', status: 'sent' },
        status: 'pending',
        is_own: 1,
      },
      [0, ' c ', '', 'c', true, 'sent'],
    ],
    [
      'the second',
      { chatMessageId: 5, clientMessageId: 'd', created_at: 'x', meta: { client_message_id: 7 }, status: 'failed' },
      [5, 'd', 'x', '7', false, 'failed'],
    ],
    [
      'a blank own client id takes the meta one',
      { client_message_id: ' ', meta: { client_message_id: 'm' }, isOwn: true },
      [undefined, ' ', undefined, 'm', true, undefined],
    ],
  ])('%s', (_name, record, expected) => {
    expect([
      rawChatMessageIdOf(record),
      rawClientMessageIdOf(record),
      rawMessageDateOf(record),
      clientKeyOf(record),
      saysOwn(record),
      rawSuggestionStatusOf(record),
    ]).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, string | undefined, unknown]>([
    // name, message, author, sender actor (sender_actor before senderActor)
    ['userName first', { userName: 'U', from: { name: 'F' }, sender_actor: { name: 'A' } }, 'U', { name: 'A' }],
    ['then the sender', { userName: ' ', from: { name: 'F' }, senderActor: { name: 'B' } }, 'F', { name: 'B' }],
    ['then the sender actor', { sender_actor: { name: 'A' }, senderActor: { name: 'B' } }, 'A', { name: 'A' }],
    ['none', { userName: 7 }, undefined, null],
  ])('author: %s', (_name, message, author, actor) => {
    expect([authorNameOf(message), rawSenderActorOf(message)]).toEqual([author, actor]);
  });

  it.each<[string, unknown, unknown]>([
    [
      'channel before channel_code before type',
      { channel: 'Web', channel_code: 'tg', type: 'x', provider: ' ', provider_code: 'p' },
      { channel: 'web', provider: '' },
    ],
    ['channel_code, provider_code', { channel_code: 'TG', provider_code: 'Bot' }, { channel: 'tg', provider: 'bot' }],
    ['type last', { type: 'vk' }, { channel: 'vk', provider: '' }],
    ['nothing', { channel: '' }, null],
  ])('channel pair: %s', (_name, entry, expected) => {
    expect(channelPairOf(entry)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, Record<string, unknown>, boolean, boolean, number]>([
    // name, normalised record, raw record, comment (record), comment (frame), frame comment root
    ['1', { is_comment: 1, thread_root_id: 4 }, { thread_root_id: 5 }, true, true, 4],
    ['"1"', { is_comment: '1' }, {}, true, true, NaN],
    ['true', { is_comment: true }, {}, true, true, NaN],
    ['" 1" counts for frames only', { is_comment: ' 1' }, {}, false, true, NaN],
    ['the raw flag and root under a missing one', {}, { is_comment: 1, thread_root_id: '5' }, false, true, 5],
    [
      'null falls through to the raw record',
      { is_comment: null, thread_root_id: null },
      { is_comment: '1', thread_root_id: 5 },
      false,
      true,
      5,
    ],
    ['0 does not fall through', { is_comment: 0 }, { is_comment: 1 }, false, false, NaN],
  ])('comment flag: %s', (_name, message, raw, comment, frameComment, root) => {
    expect([isCommentMessage(message), isFrameComment(message, raw), frameCommentRootOf(message, raw)]).toEqual([
      comment,
      frameComment,
      root,
    ]);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    ['its message', { message: { id: 1 }, data: { message: { id: 2 } } }, { id: 1 }],
    ['else the data message', { message: 'x', data: { message: { id: 2 } } }, { id: 2 }],
    ['none', { data: [] }, null],
  ])('edit answer: %s', (_name, answer, expected) => {
    expect(editedMessageOf(answer)).toEqual(expected);
  });

  it.each<[Record<string, unknown>, ReturnType<typeof messageEditOf>]>([
    [
      { id: '3', text: 'a', version: '2' },
      { id: 3, text: 'a', version: 2 },
    ],
    [
      { id: 3, text: 5, version: 'x' },
      { id: 3, text: '', version: null },
    ],
    [
      { id: 3, version: null },
      { id: 3, text: '', version: 0 },
    ],
  ])('message to edit %j', (message, expected) => {
    expect(messageEditOf(message)).toEqual(expected);
  });

  it('tag ids', () => {
    expect(messageTagIdsOf({ tags: [{ id: 1 }, { id: '2' }, { id: 'x' }, 'y', { id: null }] })).toEqual([1, 2, 0]);
    expect(messageTagIdsOf({ tags: 'x' })).toEqual([]);
  });
});

describe('the send answer', () => {
  it.each<[string, Record<string, unknown>, number | undefined, unknown]>([
    // name, answer, message id, session
    [
      "the channels' message first; the answer's own session first",
      {
        session_id: 'A',
        data: { session_id: 'B' },
        channels: { message: { id: 3, session_id: 'C' } },
        message: { id: 4 },
      },
      3,
      'A',
    ],
    [
      "then the channels' data message; then data",
      { data: { session_id: 'B' }, channels: { message: { id: 0 }, data: { message: { id: '5' } } } },
      5,
      'B',
    ],
    ['then its message', { message: { id: 4, session_id: 'M' }, channels: { message: { session_id: 'C' } } }, 4, 'M'],
    ["then the channels' message session", { channels: { data: { message: { session_id: 'D' } } } }, undefined, 'D'],
    ['an empty session does not fall through', { session_id: '', data: { session_id: 'B' } }, undefined, ''],
  ])('%s', (_name, answer, id, session) => {
    expect([sendAnswerMessageIdOf(answer), sendAnswerSessionOf(answer)]).toEqual([id, session]);
  });
});

describe('sender actor, forwarding and the ids of a send answer', () => {
  it.each<[string, Record<string, unknown>, string]>([
    ['the name first', { name: ' N ', label: 'L' }, 'N'],
    ['then the label', { name: ' ', label: 'L' }, 'L'],
    ['none', { name: 5 }, ''],
  ])('actor name: %s', (_name, actor, expected) => {
    expect(senderActorNameOf(actor)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    ['the sender name first', { meta: { forwarded_from: { sender_name: 'S', name: 'N' } } }, { name: 'S' }],
    ['then the name', { meta: { forwarded_from: { sender_name: ' ', name: 'N' } } }, { name: 'N' }],
    ['a flag without a record', { meta: { forwarded: '1' } }, { name: '' }],
    ['a record that is no record', { meta: { forwarded_from: 'S' } }, null],
    ['not forwarded', { meta: { forwarded: false } }, null],
  ])('forwarded: %s', (_name, message, expected) => {
    expect(forwardedFromOf(message)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, unknown[]]>([
    [
      'the answer first',
      { session_id: 'A', client_message_id: 'c', requested_session_id: 'R', requested_client_message_id: 'q' },
      ['A', 'c', 'R', 'q'],
    ],
    ['then what was sent', { session_id: null }, ['S', 'k', 'S', 'k']],
    ["the chat from the answer's message", { message: { session_id: 'M' } }, ['M', 'k', 'S', 'k']],
    ['blanks stand', { session_id: '', client_message_id: '' }, ['', '', 'S', 'k']],
  ])('send answer ids: %s', (_name, answer, expected) => {
    const ids = sendAnswerIdsOf(answer, { sessionId: 'S', clientMessageId: 'k' });
    expect([ids.session_id, ids.client_message_id, ids.requested_session_id, ids.requested_client_message_id]).toEqual(
      expected,
    );
  });
});

describe('own flag readers', () => {
  it.each<[string, Record<string, unknown>, boolean[]]>([
    // name, record, [saysOwn, saysOwnAsOne, saysOwnAsFlag, saysOwnAsText]
    ['isOwn true', { isOwn: true, is_own: 0 }, [true, true, true, true]],
    ['isOwn 1 is not enough', { isOwn: 1 }, [false, false, false, false]],
    ['is_own 1', { is_own: 1 }, [true, true, true, true]],
    ['is_own true', { is_own: true }, [true, false, true, true]],
    ['is_own "1"', { is_own: '1' }, [false, false, true, true]],
    ['is_own "yes"', { is_own: 'yes' }, [false, false, false, true]],
    ['is_own 0', { is_own: 0 }, [false, false, false, false]],
  ])('%s', (_name, record, expected) => {
    expect([saysOwn(record), saysOwnAsOne(record), saysOwnAsFlag(record), saysOwnAsText(record)]).toEqual(expected);
  });
});
