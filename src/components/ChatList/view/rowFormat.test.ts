import {
  displayNameOf,
  elapsedText,
  filesSummaryOf,
  formatListDate,
  listRowKey,
  parseListDate,
  previewTextOf,
  remainingText,
  unreadBadgeOf,
  waitingColourOf,
} from './rowFormat';

const at = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min);

it.each([
  [{ session_id: '42', session_key: 'SESSION-x', id: '42' }, 'SESSION-x'],
  [{ session_id: '42', id: '@bot:7' }, '@bot:7'],
  [{ session_id: '42', id: '43' }, '42'],
  [{ id: '43' }, '43'],
])('row key of %j is %s', (row, key) => expect(listRowKey(row)).toBe(key));

it('dates: today, yesterday, weekdays up to 6 days, then a full date', () => {
  const now = at(2026, 3, 20, 15, 30); // a Friday
  const stamp = (date: Date) => date.toISOString();
  expect(formatListDate(stamp(at(2026, 3, 20, 9, 5)), now)).toBe('09:05');
  expect(formatListDate(stamp(at(2026, 3, 19, 23, 1)), now)).toBe('Вчера 23:01');
  expect(formatListDate(stamp(at(2026, 3, 14, 10)), now)).toBe('Сб');
  expect(formatListDate(stamp(at(2026, 3, 13, 10)), now)).toBe('13.03.2026');
  expect(formatListDate('garbage', now)).toBe('');
});

it('a stale date text without a zone is read as UTC', () => {
  expect(parseListDate('2026-01-05 09:00:00')?.toISOString()).toBe('2026-01-05T09:00:00.000Z');
  expect(parseListDate('2026-01-05T09:00:00+03:00')?.toISOString()).toBe('2026-01-05T06:00:00.000Z');
});

it.each([
  [[1, 2, 3, 4, 5].map(() => ({ type: 'img' })), '5 фотографий'],
  [[{ type: 'img' }, { type: 'img' }], '2 фотографии'],
  [[{ type: 'img' }], 'Фотография'],
  [[{ type: 'video' }], 'Видео'],
  [[{ type: 'img' }, { type: 'video' }], '2 медиа'],
  [[{ type: 'img' }, { type: 'doc' }], '2 файла'],
  [Array.from({ length: 21 }, () => ({ type: 'doc' })), '21 файл'],
])('files summary %#', (files, expected) => expect(filesSummaryOf(files)).toBe(expected));

it('preview text strips tags, scripts and entities and collapses spaces', () => {
  expect(
    previewTextOf({
      text: '<p>Hi&nbsp;<b>there</b></p><script>x()</script>\n  &lt;ok&gt; &#39;q&#39;',
      parse_mode: 'HTML',
    }),
  ).toBe("Hi there < ok > 'q'".replace('< ok >', '<ok>'));
  expect(previewTextOf({ text: 'one\n\n two\t\tthree' })).toBe('one two three');
});

it('display name cuts the participants tail; the self chat is "Избранное"', () => {
  expect(displayNameOf({ chatName: 'Анна + 3 участника' })).toBe('Анна');
  expect(displayNameOf({ chatName: '' }, 'Запомненное')).toBe('Запомненное');
  expect(displayNameOf({})).toBe('Без названия');
  expect(displayNameOf({ is_self_chat: true, chatName: 'x' })).toBe('Избранное');
});

it('unread badge: capped text, 99+, a dot for a marked chat, none for the self chat', () => {
  expect(unreadBadgeOf({ unread: { count: 3 } })).toMatchObject({ text: '3', title: 'Непрочитанных сообщений: 3' });
  expect(unreadBadgeOf({ unread: { count: 150 } })?.text).toBe('99+');
  expect(unreadBadgeOf({ unread: { count: 150, count_capped: '100+' } })?.text).toBe('100+');
  expect(unreadBadgeOf({ unread: { count: 0, manually_marked: true } })).toMatchObject({
    dot: true,
    title: 'Помечено как непрочитанное',
  });
  expect(unreadBadgeOf({ unread: { count: 4 }, is_self_chat: true })).toBeNull();
});

it('elapsed and remaining times', () => {
  const now = Date.UTC(2026, 0, 5, 12, 0, 0);
  const ago = (ms: number) => new Date(now - ms).toISOString();
  expect(elapsedText(ago(30_000), now)).toBe('');
  expect(elapsedText(ago(5 * 60_000), now)).toBe('5 мин');
  expect(elapsedText(ago(3 * 3_600_000 + 1), now)).toBe('3 ч');
  expect(elapsedText(ago(50 * 3_600_000), now)).toBe('2 дн');
  expect(remainingText({ seconds_left: 0 }, now)).toBe('меньше минуты');
  expect(remainingText({ seconds_left: 20 }, now)).toBe('1 мин');
  expect(remainingText({ seconds_left: 3_900 }, now)).toBe('1 ч 05');
  expect(remainingText({ seconds_left: 7_200 }, now)).toBe('2 ч');
});

it('waiting colour runs from green through yellow to red over the span, dark enough or light enough to read', () => {
  const now = Date.UTC(2026, 0, 5, 12, 0, 0);
  const since = new Date(now - 30 * 60_000).toISOString();
  expect(waitingColourOf({ awaiting_since: since }, now)).toBe('#3f7d47');
  expect(waitingColourOf({ awaiting_since: since }, now, 'dark')).toBe('#6dbb77');
  // Red keeps 34% on a light surface; yellow and green, brighter at the same lightness, go darker.
  expect(waitingColourOf({ awaiting_since: since, awaiting_sla_minutes: 10 }, now)).toBe('hsl(0, 72%, 34%)');
  expect(waitingColourOf({ awaiting_since: since, awaiting_sla_minutes: 60 }, now)).toBe('hsl(45, 72%, 30%)');
  const due = new Date(now + 90 * 60_000).toISOString();
  expect(waitingColourOf({ awaiting_since: since, awaiting_due_at: due }, now)).toBe('hsl(93, 72%, 28%)');
  // On a dark surface every hue is lifted; red, the darkest, the most.
  expect(waitingColourOf({ awaiting_since: since, awaiting_sla_minutes: 10 }, now, 'dark')).toBe('hsl(0, 72%, 68%)');
  expect(waitingColourOf({ awaiting_since: since, awaiting_sla_minutes: 60 }, now, 'dark')).toBe('hsl(45, 72%, 42%)');
});
