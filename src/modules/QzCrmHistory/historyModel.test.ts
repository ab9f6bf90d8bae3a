import { describe, expect, it } from 'vitest';
import { callStatusTone, detailsText, historyDateOf, parseCallSummary } from './historyModel';
import { popoverPlace } from './DetailsPopover';

describe('parseCallSummary', () => {
  it.each([
    [
      'Оператор: Иван Петров · Длительность: 01:20 · Клиент: +79001234567 · входящий',
      [
        { label: 'Опер.', value: 'Иван Петров' },
        { label: 'Длит.', value: '01:20' },
      ],
      'входящий',
    ],
    ['Номер: 123 · Phone: 5 · tel: 7', [], ''],
    ['Линия: офис · a · b', [{ label: 'Линия', value: 'офис' }], 'a b'],
    [`${'x'.repeat(41)}: long`, [], `${'x'.repeat(41)}: long`],
    ['', [], ''],
  ])('%s', (summary, rows, rest) => {
    expect(parseCallSummary(summary)).toEqual({ rows, rest });
  });
});

it.each([
  ['', 'neutral'],
  ['NOANSWER', 'destructive'],
  ['missed', 'destructive'],
  ['ANSWERED', 'secondary'],
  ['ok', 'secondary'],
  ['busy', 'outline'],
])('status %s is %s', (status, tone) => {
  expect(callStatusTone(status)).toBe(tone);
});

describe('historyDateOf', () => {
  it('reads date, blank, time with one millisecond digit as local time with 500 ms', () => {
    expect(historyDateOf('2026-03-04 10:11:12.5')).toEqual(new Date(2026, 2, 4, 10, 11, 12, 500));
  });
  it('leaves text that names no time alone', () => {
    expect(historyDateOf('вчера')).toBeNull();
  });
});

it('shows a repeated object as [Circular]', () => {
  const item: Record<string, unknown> = { id: 1 };
  item.self = item;
  expect(JSON.parse(detailsText(item))).toEqual({ id: 1, self: '[Circular]' });
});

describe('the details popover place', () => {
  const rect = (left: number, top: number, width: number, height: number) =>
    ({ left, top, width, height, right: left + width, bottom: top + height }) as DOMRect;
  const view = { width: 1000, height: 800 };
  it.each([
    [
      'below the button, the card wide',
      rect(600, 100, 320, 80),
      rect(880, 110, 24, 24),
      200,
      { left: 600, top: 140, width: 320 },
    ],
    [
      'at least 280 wide, kept 8 px from the right edge',
      rect(800, 100, 200, 80),
      rect(960, 110, 24, 24),
      200,
      { left: 712, top: 140, width: 280 },
    ],
    [
      'above the button near the bottom',
      rect(600, 650, 320, 80),
      rect(880, 660, 24, 24),
      200,
      { left: 600, top: 454, width: 320 },
    ],
  ])('%s', (_name, card, button, height, place) => expect(popoverPlace(card, button, height, view)).toEqual(place));
});
