import { deskSlaOf } from '../../api/decoders/desk';
import { draftSubject, formatSlaSpan, slaBadge, timelineSummary, transitionLabel, transitionsOf } from './deskModel';

describe('the service-level text', () => {
  it.each([
    [{ breached: true, remainingMinutes: -1500 }, 'in_progress', { text: 'просрочено на 1 день 1 ч', tone: 'late' }],
    [{ remainingMinutes: 61 }, 'in_progress', { text: 'осталось 1 ч 1 мин', tone: 'ok' }],
    [{ remainingMinutes: 60 }, 'in_progress', { text: 'осталось 1 ч', tone: 'soon' }],
    [{ remainingMinutes: 0 }, 'new', { text: 'осталось 0 мин', tone: 'soon' }],
    [{ remainingMinutes: 3000 }, 'new', { text: 'осталось 2 дня 2 ч', tone: 'ok' }],
    [{ remainingMinutes: null }, 'new', null],
    [{ stopped: true, finishedLate: true }, 'resolved', { text: 'решено с опозданием', tone: 'muted' }],
    [{ stopped: true }, 'closed', { text: 'решено вовремя', tone: 'muted' }],
    [{ stopped: true }, 'rejected', null],
  ])('%j in %s', (sla, state, expected) => {
    expect(slaBadge(deskSlaOf(sla), state)).toEqual(expected);
  });

  it.each([
    [1440, 'сутки'],
    [2880, '2 суток'],
    [90, '90 минут'],
    [120, '2 часа'],
    [60, '1 час'],
    [21, '21 минута'],
  ])('span of %i minutes', (minutes, text) => {
    expect(formatSlaSpan(minutes)).toBe(text);
  });
});

describe('transitions', () => {
  it('a waiting request whose next states are resolved and in_progress: "Клиент ответил" first', () => {
    const { primary, secondary } = transitionsOf({
      state: 'waiting_customer',
      nextStates: ['resolved', 'in_progress'],
    });
    expect(primary).toBe('in_progress');
    expect(transitionLabel('waiting_customer', primary ?? '')).toBe('Клиент ответил');
    expect(secondary.map((state) => transitionLabel('waiting_customer', state))).toEqual(['Решено']);
  });

  it.each([
    ['resolved', 'in_progress', 'Вернуть в работу'],
    ['closed', 'in_progress', 'Вернуть в работу'],
    ['rejected', 'accepted', 'Вернуть'],
    ['new', 'in_progress', 'Взять в работу'],
    ['new', 'rejected', 'Отклонить'],
  ])('%s → %s reads %s', (from, to, label) => {
    expect(transitionLabel(from, to)).toBe(label);
  });

  it('no primary when no preferred state is allowed', () => {
    expect(transitionsOf({ state: 'new', nextStates: ['rejected'] })).toEqual({
      primary: null,
      secondary: ['rejected'],
    });
  });
});

describe('drafts and history', () => {
  it('a one-line draft of 130 characters gives 117 characters and "…"', () => {
    const text = 'ж'.repeat(130);
    expect(draftSubject(text)).toBe(`${'ж'.repeat(117)}…`);
    expect(draftSubject('Первая\r\nвторая')).toBe('Первая');
  });

  it.each([
    ['desk.request.linked', 'что угодно', ''],
    ['desk.request.routed', 'Задача не создана: нет правил', 'Задача не заводилась'],
    ['desk.request.routed', 'Создана Задача #42 в проекте', 'Заведена задача #42'],
    ['desk.request.routed', 'другое', ''],
    ['desk.request.state', 'В работе', 'В работе'],
  ])('%s %j', (type, summary, expected) => {
    expect(timelineSummary(type, summary)).toBe(expected);
  });
});
