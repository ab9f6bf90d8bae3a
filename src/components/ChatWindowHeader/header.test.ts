import { describe, expect, it } from 'vitest';
import { chatIdentityOf, groupParticipantNamesOf } from '../../api/decoders/chatIdentity';
import { typingFrameOf } from '../../api/decoders/frame';
import { modeOutcomeOf, resolvedWorkflowSave } from './botMode';
import { statusLineOf } from './statusLine';
import { applyTypingFrame, dropExpired, typingLineOf, type TypingEntries } from './typingModel';

const CHAT = 'SESSION-1';
const NOW = 1_000_000;

function frame(typing: Record<string, unknown>) {
  const read = typingFrameOf({
    type: 'chat_typing',
    message: { typing: { type: 'typing', session_id: CHAT, ...typing } },
  });
  if (!read) throw new Error('unreadable typing frame');
  return read;
}

function feed(...typings: Record<string, unknown>[]): TypingEntries {
  return typings.reduce<TypingEntries>((entries, typing) => applyTypingFrame(entries, frame(typing), NOW), new Map());
}

describe('typing entries', () => {
  it.each([
    ['a TTL of 300 s is cut to 60 s', { ttl_seconds: 300 }, 60_000],
    ['no TTL lasts 8 s', {}, 8_000],
    ['a bad TTL falls back to 8 s', { ttl_seconds: 'x' }, 8_000],
  ])('%s', (_name, extra, lifetime) => {
    const entries = feed({ actor_type: 'agent', actor_id: 7, ...extra });
    expect(dropExpired(entries, NOW + lifetime - 1).size).toBe(1);
    expect(dropExpired(entries, NOW + lifetime).size).toBe(0);
  });

  it('a stop without its own entry clears every actor of that type and action', () => {
    const entries = feed(
      { actor_type: 'agent', actor_id: 1, actor_name: 'Анна' },
      { actor_type: 'agent', actor_id: 2, actor_name: 'Борис' },
      { actor_type: 'bot', actor_id: 3 },
      { actor_type: 'agent', actor_id: 9, state: 'stopped' },
    );
    expect([...entries.values()].map((entry) => entry.actorType)).toEqual(['bot']);
  });

  it('a later frame without a name keeps the label its key had', () => {
    const entries = feed(
      { actor_type: 'agent', actor_id: 1, actor_name: 'Анна' },
      { actor_type: 'agent', actor_id: 1 },
    );
    expect(typingLineOf(entries, false)).toBe('Анна печатает');
  });

  it.each([
    [
      'two operators in a private chat',
      [
        ['agent', 'Анна'],
        ['operator', 'Борис'],
      ],
      false,
      'Анна и Борис печатают',
    ],
    [
      'an operator and a bot',
      [
        ['agent', 'Анна'],
        ['bot', ''],
      ],
      false,
      'Печатают',
    ],
    [
      'three operators',
      [
        ['agent', 'А'],
        ['agent', 'Б'],
        ['employee', 'В'],
      ],
      false,
      'Несколько операторов печатают',
    ],
    ['a bot alone in a private chat is not named', [['bot', 'Помощник']], false, 'Печатает'],
    ['one member of a group is named', [['user', 'Ира']], true, 'Ира печатает'],
    [
      'three in a group',
      [
        ['user', 'А'],
        ['user', 'Б'],
        ['bot', ''],
      ],
      true,
      'Несколько участников печатают',
    ],
  ])('%s', (_name, actors, group, text) => {
    const entries = feed(
      ...actors.map(([type, name], index) => ({ actor_type: type, actor_id: index, actor_name: name })),
    );
    expect(typingLineOf(entries, group)).toBe(text);
  });

  it('an action phrase and the event form of the state', () => {
    const entries = feed({ actor_type: 'agent', actor_name: 'Анна', action: 'upload_photo', event: 'typing.started' });
    expect(typingLineOf(entries, false)).toBe('Анна загружает фото');
    expect(
      typingLineOf(
        applyTypingFrame(entries, frame({ actor_type: 'agent', action: 'upload_photo', event: 'typing.stopped' }), NOW),
        false,
      ),
    ).toBe('');
  });
});

describe('the header identity and status line', () => {
  const participants = (count: number) =>
    Array.from({ length: count }, (_, index) => ({ person_id: index + 10, role: 'user', userName: `Имя ${index}` }));

  it.each([
    ['21 members without names', { type: 'group', session_meta: { members_count: 21 } }, 'Группа • 21 участник'],
    ['12 members', { type: 'group', session_meta: { members_count: 12 } }, 'Группа • 12 участников'],
    ['3 named participants', { type: 'group', participants: participants(3) }, 'Группа • Имя 0, Имя 1, Имя 2'],
    ['5 named participants count instead', { type: 'group', participants: participants(5) }, 'Группа • 5 участников'],
    ['the saved messages', { is_self_chat: 1 }, 'Сохранённые сообщения'],
  ])('%s', (_name, data, line) => {
    const identity = chatIdentityOf(data, null, 10);
    expect(statusLineOf(identity, groupParticipantNamesOf(data))).toBe(line);
  });

  it.each([
    ['self chat', { is_self_chat: 'yes' }, null, 'Избранное'],
    ['outside saved messages', { session_meta: { external_self_chat: { title: 'Telegram' } } }, null, 'Telegram'],
    ['group named by the meta', { type: 'group', chat_name: 'Отдел' }, { chatName: 'Продажи' }, 'Продажи'],
    ['unnamed group', { type: 'group' }, null, 'Группа'],
    ['private chat with nobody', {}, null, 'Чат'],
  ])('%s is called %s', (_name, data, meta, title) => {
    expect(chatIdentityOf(data, meta, 1).title).toBe(title);
  });

  it('a group is online when any active person is, bots and inactive members aside', () => {
    const users = (online: Record<string, unknown>) => ({
      type: 'group',
      participants_all: [
        { person_id: 2, role: 'bot', is_online: 1 },
        { person_id: 3, active: 0, is_online: 1 },
        online,
      ],
    });
    expect(chatIdentityOf(users({ person_id: 4 }), null, 1).isOnline).toBe(false);
    expect(chatIdentityOf(users({ person_id: 1, is_online: true }), null, 1).isOnline).toBe(true);
  });
});

describe('bot mode answers', () => {
  const answer = (runtime: Record<string, unknown>) => ({ data: { bot_runtime: runtime } });
  it.each([
    ['the chosen mode took effect', 'off', { effective_mode: 'off' }, 'done', ''],
    ['a human handles the request', 'answer', { effective_mode: 'off', off_reason: 'human_handling' }, 'askClose', ''],
    [
      'cooldown',
      'answer',
      { effective_mode: 'off', off_reason: 'human_cooldown' },
      'refused',
      'Бот молчит: недавно отвечал человек. Включится сам.',
    ],
    [
      'bot inactive',
      'suggested',
      { effective_mode: 'off', off_reason: 'bot_inactive' },
      'refused',
      'Бот выключен целиком — в настройках бота, не здесь.',
    ],
    [
      'handling blocks only "answer"',
      'suggested',
      { effective_mode: 'off', off_reason: 'human_handling' },
      'refused',
      'Режим сохранён, но сейчас не действует.',
    ],
  ] as const)('%s', (_name, chosen, runtime, kind, text) => {
    const outcome = modeOutcomeOf(answer(runtime), chosen);
    expect(outcome.kind).toBe(kind);
    if (outcome.kind === 'refused') expect(outcome.text).toBe(text);
  });

  it('closing the handled request carries the revision and the latest customer message', () => {
    const workflow = {
      data: { workflow: { revision: 4, assignee_user_id: 9 }, conversation: { latestCustomerMessageId: 77 } },
    };
    expect(resolvedWorkflowSave(CHAT, workflow)).toEqual({
      session_id: CHAT,
      state: 'resolved',
      outcome_code: 'resolved',
      assignee_user_id: 9,
      expected_revision: 4,
      expected_customer_message_id: 77,
    });
    expect(resolvedWorkflowSave(CHAT, {})).toMatchObject({ assignee_user_id: null, expected_revision: null });
  });
});
