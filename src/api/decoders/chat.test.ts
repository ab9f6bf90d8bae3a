import { useRuntime } from '../../test/apiWorld';
import {
  answerListPrefsOf,
  botRuntimeOf,
  channelHealthOf,
  filteredTagsOf,
  healthDetailOf,
  isPinnedRow,
  isSelfChat,
  lastMessageTimeOf,
  listRowKey,
  nextOffsetOf,
  normalizeChat,
  parseFlag,
  participantDisplayNameOf,
  participantIdentityOf,
  participantNameOf,
  participantsWord,
  participantTitleOf,
  pinnedRowKeysOf,
  rawParticipantNameOf,
  rowChannelCodeOf,
  rowChannelProviderOf,
  rowChannelTitleOf,
  rowColorTokenOf,
  rowConversationKindOf,
  rowIds,
  rowKindOf,
  rowLastChatMessageIdOf,
  rowLastMessageOf,
  rowProviderTitleOf,
  rowSearchHitOf,
  rowSortTimeOf,
  rowTagTitleOf,
  runtimeBotNameOf,
  runtimeModeOf,
} from './chat';
import { rememberPreferredChatName } from '../sessionKeys';

beforeEach(() => useRuntime());

const people = (count: number) =>
  Array.from({ length: count }, (_, index) => ({
    person_id: index + 2,
    user_name: index ? `P${index}` : 'A',
    role: 'user',
  }));

describe('normalizeChat', () => {
  it.each([
    [3, 'A +2 участника'],
    [22, 'A +21 участник'],
    [12, 'A +11 участников'],
    [1, 'A'],
  ])('an unnamed group with %i other people is titled %j', (count, title) => {
    const chat = normalizeChat(
      { id: 5, type: 'group', users: [{ person_id: 1, user_name: 'Me' }, ...people(count)] },
      1,
    );
    expect(chat.chatName).toBe(title);
    expect(chat.id).toBe('5');
  });

  it.each([
    ['telegram user api', 1],
    ['TELEGRAM USER API', 2],
  ])('a transport label %j never titles a channel chat', (label, n) => {
    const raw = {
      session_id: `SESSION-TG-${n}`,
      provider_code: 'telegram',
      provider_provider: 'userapi',
      users: [{ person_id: 9, user_name: label, role: 'customer' }],
    };
    expect(normalizeChat(raw, 1).chatName).toBe('Без названия');
    expect(normalizeChat({ ...raw, person_aggregate: { person_id: 9, title: 'Иван' } }, 1).chatName).toBe('Иван');
    rememberPreferredChatName(`SESSION-TG-${n}`, 'Клиент из ТГ');
    expect(normalizeChat(raw, 1).chatName).toBe('Клиент из ТГ');
  });

  it('the favourites chat: fixed title, no bots, no aggregate, never pinned', () => {
    const chat = normalizeChat({
      chat_kind: 'favorites',
      users: [{ person_id: 3, user_name: 'Bot', role: 'bot' }],
      person_aggregate: { title: 'X' },
      list_prefs: { is_pinned: 1, pin_order: 4 },
    });
    expect(chat).toMatchObject({
      chatName: 'Избранное',
      bots: [],
      person_aggregate: null,
      list_prefs: { is_pinned: false, pin_order: 0, color_token: null },
      is_self_chat: true,
      chat_kind: 'favorites',
      conversation_kind: 'favorites',
      self_chat: { title: 'Избранное', subtitle: 'Сохранённые сообщения', p2p_enabled: true },
    });
  });

  it.each([
    [{ provider_code: 'веб_чат' }, false],
    [{ provider_code: 'веб - чат', provider_title: 'telegram' }, true],
    [{ channel_account_uuid: 'acc-1' }, true],
    [{}, false],
  ])('channel detection of %j', (fields, external) => {
    const raw = { ...fields, users: [{ person_id: 5, user_name: 'Оператор', role: 'operator' }] };
    // A staff member names the chat only when it is not an external channel chat.
    expect(normalizeChat(raw, 1).chatName).toBe(external ? 'Без названия' : 'Оператор');
  });

  it('a private chat takes its counterpart by rank and keeps raw fields', () => {
    const chat = normalizeChat(
      {
        id: 'SESSION-R',
        extra: 1,
        users: [
          { person_id: 2, user_name: 'Staff', role: 'admin', is_online: true },
          { person_id: 3, user_name: ' Customer ', role: 'customer', avatar: '/c.png', is_online: 1 },
          { person_id: 4, user_name: 'Gone', role: 'customer', active: 0 },
          { person_id: 6, user_name: 'Helper', role: 'bot' },
        ],
        listPrefs: { isPinned: 'yes', pinOrder: '3', colorToken: 'red' },
      },
      1,
    );
    expect(chat).toMatchObject({
      chatName: 'Customer',
      chatIcon: '/c.png',
      isOnline: true,
      extra: 1,
      type: 'private',
      participants: [],
      list_prefs: { is_pinned: true, pin_order: 3, color_token: 'red' },
      bots: [{ name: 'Helper', avatar: null, person_id: 6 }],
    });
  });
});

it('isSelfChat reads flags, kinds, sources and root keys', () => {
  expect(isSelfChat({ session_meta: { is_self_chat: 'yes' } })).toBe(true);
  expect(isSelfChat({ session: { root_context_key: 'favorites:7' } })).toBe(true);
  expect(isSelfChat({ self_chat: { chat_kind: 'favorites' } })).toBe(true);
  // Every row's open meta carries this default record; it does not make a chat the saved messages.
  expect(isSelfChat({ self_chat: { title: 'Избранное', subtitle: 'Сохранённые сообщения' } })).toBe(false);
  expect(isSelfChat({ chat_name: 'Избранное' })).toBe(false);
});

it.each([
  [1, 'участник'],
  [11, 'участников'],
  [2, 'участника'],
  [14, 'участников'],
  [24, 'участника'],
  [111, 'участников'],
  [0, 'участников'],
])('participantsWord(%i) = %s', (count, word) => {
  expect(participantsWord(count)).toBe(word);
});

it.each([
  [true, true],
  [1, true],
  [' Yes ', true],
  ['y', true],
  ['0', false],
  [null, false],
  [2, false],
])('parseFlag(%j) = %j', (value, flag) => {
  expect(parseFlag(value)).toBe(flag);
});

describe('row fields', () => {
  it.each<[string, Record<string, unknown>, string]>([
    ['chat_kind first', { chat_kind: 'a', chatKind: 'b', conversation_kind: 'c' }, 'a'],
    ['then chatKind', { chatKind: 'b', conversation_kind: 'c' }, 'b'],
    ['then the conversation kind', { conversation_kind: 'c', conversationKind: 'd' }, 'c'],
    ['an empty kind does not fall through', { chat_kind: '', conversation_kind: 'c' }, ''],
    ['none', {}, ''],
  ])('row kind: %s', (_name, row, expected) => {
    expect(rowKindOf(row)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, string]>([
    [
      'the conversation kind of any place before the chat kind',
      { chat_kind: 'a', session: { conversation_kind: 'B' } },
      'b',
    ],
    ['the row before its meta', { conversation_kind: 'a', session_meta: { conversation_kind: 'b' } }, 'a'],
    ['a blank value falls through', { conversation_kind: ' ', session_meta: { conversation_kind: 'b' } }, 'b'],
  ])('conversation kind: %s', (_name, row, expected) => {
    expect(rowConversationKindOf(row)).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, string, string]>([
    // name, row, channel code, provider
    [
      'provider codes before channel codes',
      { providerCode: 'tg', channel_code: 'vk', provider_provider: 'bot' },
      'tg',
      'bot',
    ],
    ['a blank code falls through', { provider_code: ' ', channelCode: 'max' }, 'max', ''],
    ['the transport route last', { transportRoute: { channel: 'wa', provider: 'api' } }, 'wa', 'api'],
    [
      'the snake route before the camel one',
      { transport_route: { channel: 'a' }, transportRoute: { channel: 'b' } },
      'a',
      '',
    ],
  ])('channel: %s', (_name, row, code, provider) => {
    expect([rowChannelCodeOf(row), rowChannelProviderOf(row)]).toEqual([code, provider]);
  });

  it.each<[string, Record<string, unknown>, number]>([
    [
      'the last message first',
      { lastMessage: { date: '2024-01-02 10:00:00' }, start_time: '2024-01-01T00:00:00Z' },
      Date.parse('2024-01-02T10:00:00'),
    ],
    [
      'then the start',
      { lastMessage: { date: 'never' }, startTime: '2024-01-01T00:00:00Z' },
      Date.parse('2024-01-01T00:00:00Z'),
    ],
    [
      'start_time before startTime',
      { start_time: '2024-01-03T00:00:00Z', startTime: '2024-01-01T00:00:00Z' },
      Date.parse('2024-01-03T00:00:00Z'),
    ],
    ['none', {}, 0],
  ])('sort time: %s', (_name, row, expected) => {
    expect(rowSortTimeOf(row)).toBe(expected);
  });

  it('the last message time: its date, its creation, then the row', () => {
    const row = { last_message_at: '2024-01-03T00:00:00Z', start_time: '2024-01-04T00:00:00Z' };
    expect(lastMessageTimeOf({ date: 'x', created_at: '2024-01-02T00:00:00Z' }, row)).toBe(
      Date.parse('2024-01-02T00:00:00Z'),
    );
    expect(lastMessageTimeOf({}, row)).toBe(Date.parse('2024-01-03T00:00:00Z'));
    expect(lastMessageTimeOf({}, { startTime: '2024-01-04T00:00:00Z' })).toBe(Date.parse('2024-01-04T00:00:00Z'));
  });

  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, participant, [user name, display name, title, raw name, identity]
    [
      'all names',
      { userName: ' U ', user_name: 'S', name: 'N', display_name: 'D', identityId: 1, identity_id: 2 },
      ['S', 'U', 'U', ' U ', 1],
    ],
    ['snake names', { user_name: 'S', name: 'N', identity_id: 2 }, ['S', 'S', 'N', 'S', 2]],
    ['a blank userName', { userName: '', name: 'N' }, ['N', 'N', 'N', '', undefined]],
  ])('participants: %s', (_name, user, expected) => {
    expect([
      participantNameOf(user),
      participantDisplayNameOf(user),
      participantTitleOf(user),
      rawParticipantNameOf(user),
      participantIdentityOf(user),
    ]).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, row, [runtime, mode, bot name]
    [
      'its own runtime before the meta',
      { bot_runtime: { session_mode: 'on', bot_name: ' ', bot_service_code: 'X' }, session_meta: { bot_runtime: {} } },
      [{ session_mode: 'on', bot_name: ' ', bot_service_code: 'X' }, 'on', 'X'],
    ],
    [
      'the meta runtime',
      { session_meta: { bot_runtime: { effective_mode: 'off', default_mode: 'on' } } },
      [{ effective_mode: 'off', default_mode: 'on' }, 'off', ''],
    ],
  ])('runtime: %s', (_name, row, [runtime, mode, name]) => {
    const found = botRuntimeOf(row);
    expect([found, runtimeModeOf(found ?? {}), runtimeBotNameOf(found ?? {})]).toEqual([runtime, mode, name]);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['human text first', { human_text: 'h', error_text: 'e', error_code: 'c' }, 'h'],
    ['then the error text', { human_text: '', error_text: 'e', error_code: 'c' }, 'e'],
    ['then the code', { error_code: 500 }, '500'],
  ])('channel health: %s', (_name, health, expected) => {
    expect(healthDetailOf(health)).toBe(expected);
    expect(channelHealthOf({ session_meta: { channel_health: health } })).toBe(health);
  });

  it.each<[string, Record<string, unknown>, unknown, unknown]>([
    // name, record, list prefs of an answer, next offset
    [
      'the payload first',
      { data: { list_prefs: { a: 1 } }, list_prefs: { b: 2 }, next_offset: 5, offset: 1 },
      { a: 1 },
      5,
    ],
    ['then the top', { data: {}, list_prefs: { b: 2 }, offset: 1 }, { b: 2 }, 1],
    ['a null next offset falls through', { next_offset: null, offset: 0 }, null, 0],
  ])('list answers: %s', (_name, answer, prefs, offset) => {
    expect([answerListPrefsOf(answer), nextOffsetOf(answer)]).toEqual([prefs, offset]);
  });
});

describe('what the list view reads of a row', () => {
  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, row, [pinned, colour, last message, search hit, provider title]
    [
      'the normalised fields',
      {
        list_prefs: { is_pinned: true, color_token: 'red' },
        lastMessage: { id: 1 },
        search_hit: { a: 1 },
        searchHit: { b: 2 },
        providerTitle: ' T ',
      },
      [true, 'red', { id: 1 }, { a: 1 }, 'T'],
    ],
    [
      'a raw listPrefs is not read; the camel search hit is',
      { listPrefs: { is_pinned: true, color_token: 'red' }, lastMessage: 'x', searchHit: { b: 2 }, providerTitle: 7 },
      [false, undefined, {}, { b: 2 }, '7'],
    ],
    [
      'a pin flag must be true',
      { list_prefs: { is_pinned: 1 }, providerTitle: NaN },
      [false, undefined, {}, null, 'NaN'],
    ],
  ])('%s', (_name, row, expected) => {
    expect([
      isPinnedRow(row),
      rowColorTokenOf(row),
      rowLastMessageOf(row),
      rowSearchHitOf(row),
      rowProviderTitleOf(row),
    ]).toEqual(expected);
  });

  it('pinned keys leave the self chat out; tags by the filter, titled by description, else name', () => {
    const rows = [
      { session_id: 'SESSION-A', list_prefs: { is_pinned: true } },
      { session_id: 'SESSION-B', list_prefs: { is_pinned: true }, is_self_chat: true },
      { session_id: 'SESSION-C', list_prefs: { is_pinned: false } },
    ];
    expect(pinnedRowKeysOf(rows)).toEqual(['SESSION-A']);
    const row = { tags: [{ id: 1, description: ' ', name: 'n' }, { id: '2', description: 'd' }, 'x', { id: 3 }] };
    expect(filteredTagsOf(row, [1, 2]).map(rowTagTitleOf)).toEqual(['n', 'd']);
    expect(filteredTagsOf({ tags: 'x' }, [1])).toEqual([]);
  });
});

describe('row ids', () => {
  it.each<[string, Record<string, unknown>, string, string[]]>([
    // name, row, key, ids
    [
      'the first key-like id',
      { session_id: 12, session_key: 'SESSION-A', id: 'SESSION-B' },
      'SESSION-A',
      ['12', 'SESSION-A', 'SESSION-B'],
    ],
    ['a bot address counts', { id: '@shop:1' }, '@shop:1', ['@shop:1']],
    ['else the session id, then the id', { session_id: ' ', id: 7 }, '7', ['7']],
  ])('%s', (_name, row, key, ids) => {
    expect([listRowKey(row), rowIds(row)]).toEqual([key, ids]);
  });

  it.each<[string, Record<string, unknown>, number, string]>([
    // name, row, last chat message id, channel title
    [
      'the unread record first',
      {
        unread: { last_chat_message_id: '9' },
        lastMessage: { chat_message_id: 5 },
        providerTitle: 'T',
        site: { host: 'h' },
      },
      9,
      'T',
    ],
    [
      'then the last message',
      { unread: { last_chat_message_id: 0 }, lastMessage: { chat_message_id: 5 }, site: { host: 'h' } },
      5,
      'h',
    ],
  ])('%s', (_name, row, last, title) => {
    expect([rowLastChatMessageIdOf(row), rowChannelTitleOf(row)]).toEqual([last, title]);
  });
});
