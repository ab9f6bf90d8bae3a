import { useRuntime } from '../../test/apiWorld';
import { isSelfChat, normalizeChat, parseFlag, participantsWord } from './chat';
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
  expect(isSelfChat({ self_chat: { title: 'Избранное' } })).toBe(true);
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
