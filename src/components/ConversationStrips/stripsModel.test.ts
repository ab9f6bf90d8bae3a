import { describe, expect, test } from 'vitest';
import { channelHealthOf, handlingOf } from '../../api/decoders/conversationStatus';
import { handlingFailureText, refusalText } from './handlingActions';
import { channelHealthText, handlingViewOf, sinceLabel } from './stripsModel';

describe('channel health', () => {
  test.each([
    [
      'degraded with a title and a human text',
      { state: 'degraded', channel_title: 'Telegram', human_text: 'задержки до 5 мин' },
      'Канал работает с перебоями: Telegram (задержки до 5 мин)',
    ],
    [
      'down with a title',
      { state: 'DOWN', channel_title: 'WhatsApp' },
      'Канал недоступен: WhatsApp — сообщения могут не доходить',
    ],
    ['down, nothing else', { state: 'down' }, 'Канал недоступен — сообщения могут не доходить'],
    ['ok', { state: 'ok', channel_title: 'Telegram' }, null],
    ['an unknown state', { state: 'maintenance' }, null],
  ])('%s', (_, health, text) => {
    expect(channelHealthText(channelHealthOf({ channel_health: health }))).toBe(text);
  });

  test("the record's own health wins over its session meta's; the meta's stands in", () => {
    const meta = { session_meta: { channel_health: { state: 'down' } } };
    expect(channelHealthOf(meta)?.state).toBe('down');
    expect(channelHealthOf({ ...meta, channel_health: { state: 'degraded' } })?.state).toBe('degraded');
    expect(channelHealthOf({ session_meta: {} })).toBeNull();
  });

  const now = Date.parse('2026-03-10T12:00:00Z');
  test.each([
    [90_000, 'только что'],
    [119_000, 'только что'],
    [-30_000, 'только что'],
    [150_000, '3 мин'],
    [59 * 60_000, '59 мин'],
    [(2 * 60 + 5) * 60_000, '2 ч 05'],
    [3 * 3_600_000, '3 ч'],
    [3 * 86_400_000, '3 дн'],
  ])('since %i ms ago reads %s', (age, label) => {
    expect(sinceLabel(now - age, now)).toBe(label);
  });

  test('a zone-less time is UTC; an unreadable one shows nothing', () => {
    const since = channelHealthOf({ channel_health: { state: 'down', since: '2026-03-10 09:55:00' } })?.since ?? null;
    expect(sinceLabel(since, now)).toBe('2 ч 05');
    const unreadable = channelHealthOf({ channel_health: { state: 'down', since: 'вчера' } })?.since ?? null;
    expect(sinceLabel(unreadable, now)).toBe('');
  });
});

describe('handling bar', () => {
  const record = {
    status: 'unassigned',
    title: 'Диалог ждёт оператора',
    note: 'Клиент пишет 5 минут',
    primary: { label: 'Взять в работу', endpoint: 'conversationTake', outcomeCode: 'take', tone: 'primary' },
    menu: {
      label: 'Завершить',
      endpoint: 'conversationResolve',
      options: [
        { code: 'solved', label: 'Вопрос решён' },
        { code: '', label: 'без кода' },
      ],
    },
    panel: { label: 'Открыть карточку', module: 'QzConversationWorkflow' },
  };

  test('statuses and actions as shown', () => {
    const view = handlingViewOf(handlingOf(record), 'S-1');
    expect(view).toMatchObject({
      kind: 'unassigned',
      primary: { label: 'Взять в работу', method: 'conversationTake', outcomeCode: 'take', tone: 'primary' },
      options: [{ label: 'Вопрос решён', method: 'conversationResolve', outcomeCode: 'solved' }],
      panel: { module: 'QzConversationWorkflow' },
      hasMenu: true,
      refused: [],
    });
    expect(handlingViewOf(handlingOf({ ...record, status: 'Someone' }), 'S-1')?.kind).toBe('other');
  });

  test('no bar without handling data or without a session', () => {
    expect(handlingViewOf(handlingOf(null), 'S-1')).toBeNull();
    expect(handlingViewOf(handlingOf(record), ' ')).toBeNull();
  });

  test.each(['../x', './x', 'a//b', 'https://evil.example/x', 'x?y=1', 'method name'])(
    'an endpoint %j is never offered',
    (endpoint) => {
      const view = handlingViewOf(
        handlingOf({ ...record, primary: { ...record.primary, endpoint }, menu: { ...record.menu, endpoint } }),
        'S-1',
      );
      expect(view?.primary).toBeNull();
      expect(view?.options).toEqual([]);
      expect(view?.refused).toEqual([endpoint, endpoint]);
      // The panel still stands, so the caret stays.
      expect(view?.hasMenu).toBe(true);
    },
  );

  test('the caret needs options or a panel', () => {
    const bare = handlingViewOf(handlingOf({ ...record, menu: { ...record.menu, options: [] }, panel: null }), 'S-1');
    expect(bare?.hasMenu).toBe(false);
  });

  test.each([
    ['a refusal in words', { err: 'Диалог уже взят другим оператором' }, 'Диалог уже взят другим оператором'],
    ['a refusal as a code', { err: 'conversation_locked' }, 'Не удалось выполнить действие'],
    ['a refusal without err', { err: '', err_code: 'x' }, 'Не удалось выполнить действие'],
  ])('%s', (_, answer, text) => {
    expect(refusalText({ success: false, ...answer })).toBe(text);
  });

  test.each([
    ["the backend's words", { response: { status: 409, data: { err: 'Диалог закрыт' } } }, 'Диалог закрыт'],
    [
      'a server failure without words',
      { response: { status: 500, data: { err: 'E_INTERNAL' } } },
      'Ошибка сервера. Попробуйте позже.',
    ],
    ["the browser's words", new TypeError('Failed to fetch'), 'Не удалось выполнить действие'],
    ['a machine message', new Error('request_failed'), 'Не удалось выполнить действие'],
  ])('a failure with %s', (_, error, text) => {
    expect(handlingFailureText(error)).toBe(text);
  });
});
