import { useRuntime } from '../../test/apiWorld';
import {
  answerNamedKey,
  answerParticipantsOf,
  botRuntimeSessionOf,
  botServiceCodeOf,
  chatMetaOf,
  chatParticipantOf,
  customerNamesOf,
  isBotStartChat,
  isGroupChat,
  metaChannelAccountOf,
  modeDataOf,
  privateBotSenderOf,
  sessionMetaOf,
  windowParticipantsOf,
  windowPreviewOf,
} from './chatWindow';

beforeEach(() => useRuntime());

describe('the window answer', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    // Names, icons and kinds come from `data` first; counts and flags from the meta first.
    [
      'data, then meta, then session',
      {
        data: { type: 'group', chat_name: 'D', session_meta: { chat_name: 'M', members_count: '4' } },
        session: { chat_name: 'S', members_count: 9 },
      },
      { type: 'group', chatName: 'D', members_count: 4 },
    ],
    [
      'camel spellings count as their snake field',
      { data: { type: 'group', sessionMeta: { chatName: 'M', commentsEnabled: 'yes' } } },
      { chatName: 'M', comments_enabled: true },
    ],
    [
      'the chat kind stands in for the conversation kind',
      { data: { type: 'group', chat_kind: 'favorites' } },
      { chat_kind: 'favorites', conversation_kind: 'favorites', is_self_chat: true },
    ],
  ])('meta: %s', (_name, answer, expected) => {
    expect(chatMetaOf(answer, {}, 'SESSION-A', undefined)).toMatchObject({ ...expected, session_id: 'SESSION-A' });
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    [
      'participants_all first',
      { data: { participants_all: [1], participants: [2] }, session: { participants: [3] } },
      [1],
    ],
    ['then the session', { data: { participants: [2] }, session: { participants: [3] } }, [3]],
    ['then data', { data: { participants: [2] } }, [2]],
    ['a non-list stops the search', { data: { participants_all: 'x', participants: [2] } }, 'x'],
  ])('answer participants: %s', (_name, answer, expected) => {
    expect(answerParticipantsOf(answer)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['the answer first', { session_id: 'SESSION-A', data: { session_id: 'SESSION-B' } }, 'SESSION-A'],
    ['a blank one falls through', { session_id: ' ', data: { session_key: 'SESSION-B' } }, 'SESSION-B'],
    ['then the session', { session: { session_key: 'SESSION-C' } }, 'SESSION-C'],
  ])('named key: %s', (_name, answer, expected) => {
    expect(answerNamedKey(answer)).toBe(expected);
  });

  it('the first participant, its names camel first', () => {
    const answer = { data: { participants: [{ user_name: 'S', userName: 'U', chat_id: 7, isOnline: 'yes' }] } };
    expect(chatParticipantOf(answer)).toMatchObject({ userName: 'U', chatId: '7', is_online: true, type: 'private' });
  });
});

describe('the window record', () => {
  it.each<[string, Record<string, unknown>, string]>([
    ['the runtime session', { bot_runtime: { session_id: 'SESSION-A' } }, 'SESSION-A'],
    [
      'past a runtime without one',
      { bot_runtime: {}, session_meta: { bot_runtime: { session_id: 'SESSION-B' } } },
      'SESSION-B',
    ],
  ])('bot runtime session: %s', (_name, window, expected) => {
    expect(botRuntimeSessionOf(window)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, Partial<NonNullable<ReturnType<typeof modeDataOf>>> | null]>([
    [
      'the meta runtime before the record one',
      {
        session_meta: { bot_runtime: { effective_mode: 'on', session_id: 'SESSION-A' } },
        bot_runtime: { effective_mode: 'off' },
      },
      { mode: 'on', session_id: 'SESSION-A' },
    ],
    [
      'the runtime without a session takes the record session',
      { session: { bot_runtime: { default_mode: 'off' }, session_id: 'SESSION-B' } },
      { mode: 'off', session_id: 'SESSION-B' },
    ],
    ['no runtime and not resolved', {}, null],
  ])('mode: %s', (_name, record, expected) => {
    const mode = modeDataOf(record, 'SESSION-Z', undefined, false);
    if (expected === null) expect(mode).toBeNull();
    else expect(mode).toMatchObject(expected);
  });

  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, record, [participants, group (composer), bot code (bot start)]
    [
      'the meta before the record',
      {
        session_meta: { type: 'group', bot_service_code: '@shop' },
        type: 'private',
        bot_service_code: 'x',
        participants: [1],
      },
      [[1], true, 'SHOP'],
    ],
    [
      'the composer skips a blank meta type; the bot start keeps an empty code',
      { session_meta: { type: ' ', bot_service_code: '' }, session: { type: 'Group' }, bot_service_code: 'x' },
      [[], true, ''],
    ],
    [
      'sessionMeta, then session, stand in for session_meta',
      { sessionMeta: { bot_service_code: 'none' }, session: { participants: [2] }, participants_all: 'x' },
      [[2], false, ''],
    ],
  ])('composer: %s', (_name, record, [participants, group, code]) => {
    expect([windowParticipantsOf(record), isGroupChat(record), botServiceCodeOf(record)]).toEqual([
      participants,
      group,
      code,
    ]);
  });

  it('the meta comes from session_meta, sessionMeta, else session', () => {
    expect(sessionMetaOf({ sessionMeta: { a: 1 }, session: { b: 2 } })).toEqual({ a: 1 });
    expect(sessionMetaOf({ session: { b: 2 } })).toEqual({ b: 2 });
  });

  it.each<[string, Record<string, unknown>, boolean, string | null]>([
    // The bot start reads kind and type first present; the sender reads the first non-blank.
    [
      'an empty meta kind',
      { session_meta: { conversation_kind: '', is_own_bot_self_dialog: 1 }, conversation_kind: 'private_bot' },
      false,
      null,
    ],
    [
      'a private bot by kind',
      {
        session_meta: { conversation_kind: 'private_bot', is_own_bot_self_dialog: 'on', bot_service_code: 'shop' },
        bot_commands: ['start'],
      },
      true,
      null,
    ],
    [
      'its sender from the participants',
      { session_meta: { conversation_kind: 'private_bot' }, participants_all: [{ role: 'bot', userName: 'Helper' }] },
      false,
      'Helper',
    ],
  ])('private bots: %s', (_name, record, startable, sender) => {
    expect(isBotStartChat(record)).toBe(startable);
    expect(privateBotSenderOf(record)?.name ?? null).toBe(sender);
  });

  it.each<
    [string, Record<string, unknown> | null, Record<string, unknown>, Partial<ReturnType<typeof windowPreviewOf>>]
  >([
    [
      "the list's meta first",
      { type: 'private', session_meta: { type: 'group', chat_name: 'M', members_count: 5 } },
      { type: 'group', chatName: ' ' },
      { group: true, title: 'M', count: 5 },
    ],
    [
      "a bot chat's name is read first present",
      { session_meta: { chat_name: 'M', bot_service_code: ' shop ' } },
      { chatName: '' },
      { group: false, ownBot: 'shop', botChatName: '' },
    ],
  ])('stale preview: %s', (_name, record, meta, expected) => {
    expect(windowPreviewOf(record, meta)).toMatchObject(expected);
  });

  it.each<[Record<string, unknown>, unknown]>([
    [{ to_channel_account_uuid: 'a', channel_account_uuid: 'b' }, 'a'],
    [{ to_channel_account_uuid: null, channel_account_uuid: 'b' }, 'b'],
  ])('channel account of %j', (meta, expected) => {
    expect(metaChannelAccountOf(meta)).toBe(expected);
  });

  // The composer's participants read `participants` before the session's, unlike `windowParticipantsOf`; a name is
  // `userName`, then `name`, then `user_name`.
  it.each<[string, Record<string, unknown>, string[]]>([
    [
      'participants_all first',
      { participants_all: [{ role: 'customer', name: 'A' }], participants: [{ role: 'customer', name: 'B' }] },
      ['A'],
    ],
    [
      'then participants, before the session',
      {
        participants: [{ role: 'customer', name: 'B' }],
        session: { participants: [{ role: 'customer', name: 'C' }] },
      },
      ['B'],
    ],
    ['then the session', { session: { participants: [{ role: 'customer', name: 'C' }] } }, ['C']],
    [
      'name before user_name, customers only, blanks left out',
      {
        participants: [
          { role: 'customer', userName: ' U ', name: 'N' },
          { role: 'customer', name: 'N', user_name: 'X' },
          { role: 'customer', name: null, user_name: 'X' },
          { role: 'customer', name: ' ', user_name: 'X' },
          { role: 'user', name: 'O' },
          'x',
        ],
      },
      ['U', 'N', 'X'],
    ],
  ])('customer names: %s', (_name, record, expected) => {
    expect(customerNamesOf(record)).toEqual(expected);
  });
});
