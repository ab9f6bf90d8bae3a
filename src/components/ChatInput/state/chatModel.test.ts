import { describe, expect, it } from 'vitest';
import { isBotStartChat, botServiceCodeOf } from '../BotStartComposer';
import { inlineQueryText } from '../ChatInput';
import {
  botCommandsOf,
  composePermissionOf,
  isWriteBlocked,
  placeholderOf,
  sendAsOptionsOf,
  sendOverridesOf,
} from './chatModel';

describe('bot commands', () => {
  it('normalise, describe and drop duplicates and bad names', () => {
    const chat = {
      session_meta: {
        bot_commands: [
          { command: 'Start Now!', description: 'Начать' },
          { value: '/start_now' },
          { name: 'help', title: 'Помощь' },
          { command: 'x'.repeat(33) },
          { command: '!!!' },
          'menu',
        ],
      },
    };
    expect(botCommandsOf(chat)).toEqual([
      { command: 'start_now', description: 'Начать' },
      { command: 'help', description: 'Помощь' },
      { command: 'menu', description: 'menu' },
    ]);
  });

  it('take the first list found', () => {
    expect(botCommandsOf({ botCommands: [{ command: 'a' }], session: { bot_commands: [{ command: 'b' }] } })).toEqual([
      { command: 'a', description: 'a' },
    ]);
  });
});

describe('compose permission', () => {
  const refused = (reason: string, extra = {}) => ({
    status: 'success',
    capabilities: { write: true },
    compose: { allowed: false, reason, ...extra },
  });

  it.each([
    ['recipient_blocked', 'Отправка недоступна'],
    ['conversation_not_taken', 'Сначала возьмите диалог'],
    ['schedule_closed', 'Сейчас сообщения не принимаются'],
  ])('%s blocks writing with its short text as placeholder', (reason, short) => {
    expect(isWriteBlocked(refused(reason), false)).toBe(true);
    expect(placeholderOf(refused(reason), false)).toBe(short);
    expect(composePermissionOf(refused(reason)).longText).not.toBe('');
  });

  it('an unknown reason shows no gate text but disables the field', () => {
    const acl = refused('mystery');
    expect(composePermissionOf(acl).longText).toBe('');
    expect(placeholderOf(acl, false)).toBe('Нет прав писать в этот чат');
  });

  it('the schedule text overrides the closed-hours text; the action gets a default label', () => {
    const acl = {
      ...refused('schedule_closed', { action: { endpoint: 'scheduleOpenNow' } }),
      schedule: { closed_text: 'Откроемся в 9:00' },
    };
    expect(composePermissionOf(acl)).toMatchObject({
      longText: 'Откроемся в 9:00',
      action: { endpoint: 'scheduleOpenNow', label: 'Продолжить' },
    });
  });

  it('a self chat is writable while access loads; others wait', () => {
    const loading = { status: 'loading', capabilities: { write: true } };
    expect(isWriteBlocked(loading, true)).toBe(false);
    expect(placeholderOf(loading, true)).toBe('Сообщение в Избранное');
    expect(isWriteBlocked(loading, false)).toBe(true);
    expect(placeholderOf(loading, false)).toBe('Проверяем доступ…');
    expect(placeholderOf({ status: 'success', capabilities: { write: false } }, false)).toBe(
      'Нет прав писать в этот чат',
    );
  });

  it('call modes change the placeholder', () => {
    expect(placeholderOf({ status: 'success', compose: { mode: 'call_note' } }, false)).toBe('Заметка к разговору');
  });
});

describe('send as', () => {
  it('puts the operator first and labels bots from the group list', () => {
    const chat = {
      session_meta: {
        type: 'group',
        available_bot_senders: [{ identity_id: 4 }, { id: 'b2', label: 'Продажи' }, {}],
        group_bots: [{ identity_id: 4, name: 'Склад' }],
      },
    };
    const options = sendAsOptionsOf(chat);
    expect(options.map((option) => [option.id, option.label])).toEqual([
      ['operator', 'Оператор'],
      ['bot:4', 'Склад'],
      ['b2', 'Продажи'],
      ['bot', 'Бот'],
    ]);
    expect(sendOverridesOf(true, options[1])).toEqual({ send_as: 'bot', send_as_bot_identity_id: 4 });
    expect(sendOverridesOf(true, options[0])).toEqual({ send_as: 'operator' });
    expect(sendOverridesOf(false, options[1])).toEqual({});
  });

  it('offers only bots in an external group', () => {
    const chat = {
      session_meta: {
        type: 'group',
        transport_owner: { source: 'external_binding' },
        available_bot_senders: [{ id: 'b' }],
      },
    };
    expect(sendAsOptionsOf(chat).map((option) => option.id)).toEqual(['b']);
  });
});

describe('bot start and inline queries', () => {
  const selfDialog = {
    type: 'private',
    session_meta: { bot_service_code: '@shop', is_own_bot_self_dialog: 1, bot_commands: [{ command: 'start' }] },
  };

  it('recognises a bot self-dialog with commands and a known code', () => {
    expect(botServiceCodeOf(selfDialog)).toBe('SHOP');
    expect(isBotStartChat(selfDialog)).toBe(true);
    expect(
      isBotStartChat({ ...selfDialog, session_meta: { ...selfDialog.session_meta, bot_service_code: 'none' } }),
    ).toBe(false);
    expect(
      isBotStartChat({ ...selfDialog, session_meta: { ...selfDialog.session_meta, is_own_bot_self_dialog: 0 } }),
    ).toBe(false);
  });

  it.each([
    [{ bot_code: '@shop-bot', query: 'milk' }, '@shopbot milk'],
    [{ botCode: 'shop', query: '' }, '@shop '],
    [{ mode: 'mention', query: 'anna' }, '@anna'],
    [{ query: 'x'.repeat(300) }, `/inline ${'x'.repeat(256)}`],
  ])('fills the field for %o', (detail, text) => {
    expect(inlineQueryText(detail)).toBe(text);
  });
});
