import { forwardOutcomeOf } from './forwardOutcome';
import {
  batchRequestOf,
  batchStartOf,
  dryRunVerdictOf,
  forwardStartOf,
  selectionTitleOf,
  NO_BATCH,
} from './targetModel';
import { formatScheduledAt, toLocalInputValue, toLocalIsoWithOffset } from './scheduleDates';

describe('forward results', () => {
  it.each<[string, unknown, number, unknown]>([
    ['done', { success: true, data: { failed: 0 } }, 2, { kind: 'done' }],
    ['one of two targets failed: partial', { success: true, data: { failed: 1 } }, 2, { kind: 'partial', failed: 1 }],
    [
      'every target failed: failed, not partial',
      { success: true, data: { failed: 2 } },
      2,
      { kind: 'failed', failed: 2 },
    ],
    ['the body counts when there is no data', { success: true, failed: 3 }, 3, { kind: 'failed', failed: 3 }],
    ['a refusal with its text', { success: false, err: 'Нет доступа' }, 1, { kind: 'failed', text: 'Нет доступа' }],
    ['no answer', null, 1, { kind: 'failed' }],
  ])('%s', (_name, answer, targets, expected) => {
    expect(forwardOutcomeOf(answer, targets)).toEqual(expected);
  });
});

describe('starting a selection', () => {
  it('keeps only positive message ids; none left is ignored', () => {
    expect(forwardStartOf({ source_message_ids: [0, 'x'] }, 'SESSION-A')).toBeNull();
    expect(forwardStartOf({ source_message_ids: ['3', 0, 5, -1] }, 'SESSION-A')).toEqual({
      active: true,
      sourceSessionId: 'SESSION-A',
      sourceMessageIds: [3, 5],
      selectedSessionIds: [],
      preview: 'Сообщение',
    });
  });

  it('a batch needs a payload, a time and a request id', () => {
    expect(batchStartOf({ payload: { text: 'x' }, scheduled_at: '2026-02-01T10:00' })).toBeNull();
    const batch = batchStartOf({ request_id: 'r1', payload: { text: 'Акция', session_id: 'S' }, scheduled_at: 'x' });
    expect(batch?.preview).toBe('Акция');
    expect(selectionTitleOf({ ...batch!, sourceSessionId: '', sourceMessageIds: [] }, batch!)).toBe(
      'Выберите чаты для публикации',
    );
    expect(batchRequestOf({ ...batch!, selectedSessionIds: ['SESSION-B'], timezone: 'Europe/Moscow' })).toEqual({
      text: 'Акция',
      type: 'multi',
      target_session_ids: ['SESSION-B'],
      scheduled_at: 'x',
      timezone: 'Europe/Moscow',
      schedule_kind: 'once',
    });
    expect(batchRequestOf(NO_BATCH)).toBeNull();
  });
});

describe('dry runs', () => {
  it.each<[string, unknown, Partial<ReturnType<typeof dryRunVerdictOf>>]>([
    [
      'can_create false without a message',
      { success: true, data: { can_create: false } },
      { refusal: 'Нет доступных целей для публикации' },
    ],
    ['warnings ask first', { data: { summary: { warnings: 1 } } }, { needsConfirmation: true, total: 2, valid: 2 }],
    ['a clean run goes on', { data: { summary: { total: 2, valid: 2 } } }, { needsConfirmation: false }],
  ])('%s', (_name, answer, expected) => {
    expect(dryRunVerdictOf(answer, 2)).toMatchObject(expected);
  });
});

describe('schedule dates', () => {
  it('local values and offsets', () => {
    const date = new Date(2026, 0, 5, 9, 7, 3);
    expect(toLocalInputValue(date)).toBe('2026-01-05T09:07');
    expect(toLocalIsoWithOffset(date)).toMatch(/^2026-01-05T09:07:03[+-]\d\d:\d\d$/);
    expect(formatScheduledAt({})).toBe('Время не задано');
    expect(formatScheduledAt({ scheduled_at_local: 'позже' })).toBe('позже');
  });
});
