import {
  TAIL_WINDOW,
  dateLabel,
  WINDOW_MAX,
  WINDOW_STEP,
  firstTailWindow,
  firstUnreadAnchorOf,
  growAbove,
  growWindowDown,
  growWindowUp,
  layoutTimeline,
  messageKey,
  revealIndex,
  unreadBelowCount,
  windowRange,
  type TimelineMessage,
} from './timelineModel';

const keysOf = (count: number) => Array.from({ length: count }, (_, index) => `message:${index + 1}`);

const msg = (id: number, date: string, extra: Record<string, unknown> = {}): TimelineMessage => ({
  id,
  chat_message_id: id,
  date,
  userId: 21,
  userName: 'Анна',
  isOwn: false,
  ...extra,
});

describe('render window', () => {
  test.each([
    ['tail of a short list', 40, TAIL_WINDOW, { start: 0, end: 40 }],
    ['tail of a long list', 500, TAIL_WINDOW, { start: 440, end: 500 }],
    ['everything, capped', 500, { start: '*', end: '' }, { start: 0, end: WINDOW_MAX }],
    ['from a key', 500, { start: 'message:101', end: '' }, { start: 100, end: 500 }],
    ['a key that is gone falls back to the tail', 500, { start: 'message:9999', end: '' }, { start: 440, end: 500 }],
    ['between two keys', 500, { start: 'message:101', end: 'message:250' }, { start: 100, end: 250 }],
    ['a step above a key, capped', 500, { start: 'message:301', end: '', grow: 60 }, { start: 240, end: 420 }],
    ['a first render: the capped tail of a long list', 500, { start: '', end: '', cap: 32 }, { start: 468, end: 500 }],
    ['a first render: the capped tail of a short list', 40, { start: '', end: '', cap: 32 }, { start: 8, end: 40 }],
    ['a first render: a list shorter than the cap', 20, { start: '', end: '', cap: 32 }, { start: 0, end: 20 }],
  ])('%s', (_name, count, window, range) => {
    expect(windowRange(keysOf(count), window)).toEqual(range);
  });

  test('a first window holds the rows a viewport shows and a few more; a tall viewport gets the whole tail', () => {
    expect(firstTailWindow(900)).toEqual({ start: '', end: '', cap: 33 });
    expect(firstTailWindow(0)).toBe(TAIL_WINDOW);
    expect(firstTailWindow(4000)).toBe(TAIL_WINDOW);
  });

  test('growing up from a capped first window steps above the rows it showed', () => {
    const keys = keysOf(400);
    const next = growWindowUp(keys, { start: '', end: '', cap: 30 });
    expect(windowRange(keys, next!)).toEqual({ start: 370 - WINDOW_STEP, end: 400 });
  });

  test('growing up goes one step at a time, cuts the bottom past the cap and stops at the first message', () => {
    const keys = keysOf(400);
    let window = TAIL_WINDOW;
    const starts: number[] = [];
    for (;;) {
      const next = growWindowUp(keys, window);
      if (!next) break;
      window = next;
      const range = windowRange(keys, window);
      expect(range.end - range.start).toBeLessThanOrEqual(WINDOW_MAX);
      starts.push(range.start);
    }
    expect(starts).toEqual([280, 220, 160, 100, 40, 0]);
    expect(windowRange(keys, window)).toEqual({ start: 0, end: WINDOW_MAX });
  });

  test('growing down moves the window to the last message, cutting the top past the cap', () => {
    const keys = keysOf(400);
    let window = { start: 'message:1', end: `message:${WINDOW_MAX}` };
    const ranges = [];
    for (let next = growWindowDown(keys, window); next; next = growWindowDown(keys, window)) {
      window = next;
      ranges.push(windowRange(keys, window));
    }
    expect(ranges.at(-1)).toEqual({ start: 400 - WINDOW_MAX, end: 400 });
    expect(window.end).toBe('');
    for (const range of ranges) expect(range.end - range.start).toBeLessThanOrEqual(WINDOW_MAX);
  });

  test('a page loaded above the first message stays out of view until the window grows onto it', () => {
    const before = Array.from({ length: 100 }, (_, index) => `message:${index + 201}`);
    const window = { start: before[0], end: '' };
    expect(windowRange(before, window)).toEqual({ start: 0, end: 100 });
    const after = [...keysOf(200), ...before];
    expect(windowRange(after, window)).toEqual({ start: 200, end: 300 });
    expect(windowRange(after, growAbove(window, before[0]))).toEqual({ start: 200 - WINDOW_STEP, end: 300 });
  });

  test('revealing a message above the window starts it ten messages higher; one inside changes nothing', () => {
    const keys = keysOf(500);
    expect(revealIndex(keys, TAIL_WINDOW, 480)).toBeNull();
    const revealed = revealIndex(keys, TAIL_WINDOW, 100)!;
    expect(windowRange(keys, revealed)).toEqual({ start: 90, end: 90 + WINDOW_MAX });
    expect(revealIndex(keys, TAIL_WINDOW, 5000)).toBeNull();
  });
});

describe('message keys', () => {
  test('a client message id keeps the key of a placeholder when the stored message replaces it', () => {
    expect(messageKey({ id: -5, client_message_id: 'dezavu:1' })).toBe('client:dezavu:1');
    expect(messageKey({ id: 77, meta: { client_message_id: 'dezavu:1' } })).toBe('client:dezavu:1');
    expect(messageKey({ id: 77 })).toBe('message:77');
  });
});

describe('layoutTimeline', () => {
  const rowsOf = (layout: ReturnType<typeof layoutTimeline>) =>
    layout.sections.map((section) => ({
      key: section.key,
      rows: section.rows.map((row) =>
        row.kind === 'message'
          ? `${String(row.message.id)}${row.groupStart ? '[' : ''}${row.groupEnd ? ']' : ''}`
          : row.kind === 'site'
            ? `site:${row.host}`
            : row.kind === 'notice'
              ? `notice:${String(row.notice.id)}`
              : row.kind === 'event'
                ? `event:${String(row.event.id)}`
                : row.kind,
      ),
    }));

  test('sender groups break after 300 s, on a change of sender or side, and at a date', () => {
    const layout = layoutTimeline({
      messages: [
        msg(1, '2026-03-10T09:00:00Z'),
        msg(2, '2026-03-10T09:05:00Z'), // 300 s: same group
        msg(3, '2026-03-10T09:10:01Z'), // 301 s: new group
        msg(4, '2026-03-10T09:10:30Z', { userId: 22, userName: 'Борис' }),
        msg(5, '2026-03-10T09:11:00Z', { isOwn: true, userId: 7 }),
        msg(6, '2026-03-10T09:11:30Z', { isOwn: true, userId: 7 }),
        msg(7, '2026-03-11T09:11:30Z', { isOwn: true, userId: 7 }), // next day
      ],
    });
    expect(rowsOf(layout)).toEqual([
      { key: 'date-10 марта 2026 г.', rows: ['1[', '2]', '3[]', '4[]', '5[', '6]'] },
      { key: 'date-11 марта 2026 г.', rows: ['7[]'] },
    ]);
  });

  test('notices and events go before the first message dated after them; the rest waits for the tail', () => {
    const layout = layoutTimeline({
      messages: [msg(1, '2026-03-10 09:00:00'), msg(2, '2026-03-10 10:00:00')],
      notices: [{ id: 'n1', created_at: '2026-03-10 09:30:00' }],
      events: [
        { id: 11, title: 'до всего', occurred_at: '2026-03-10 08:00:00' },
        { id: 12, title: 'без даты' },
        { id: 13, title: 'после всего', occurred_at: '2026-03-10 11:00:00' },
      ],
    });
    expect(rowsOf(layout)[0].rows).toEqual(['event:11', 'event:12', '1[]', 'notice:n1', '2[]']);
    expect(layout.restEvents.map((event) => event.id)).toEqual([13]);
  });

  test('the unread separator, site separators, service notices and suggestions', () => {
    const layout = layoutTimeline({
      messages: [
        msg(1, '2026-03-10T09:00:00Z', { source_site: { host: 'a.example' } }),
        msg(2, '2026-03-10T09:01:00Z', { source_site: { host: 'b.example' } }),
        msg(3, '2026-03-10T09:02:00Z', { service_notice: { event_id: 40 } }),
        msg(4, '2026-03-10T09:03:00Z', { type: 'suggested' }),
        msg(5, '2026-03-10T09:04:00Z'),
      ],
      events: [{ id: 40, title: 'привязано к уведомлению', occurred_at: '2026-03-10T09:02:00Z' }],
      firstUnreadChatMessageId: 2,
    });
    expect(rowsOf(layout)[0].rows).toEqual(['1[', 'unread', 'site:b.example', '2]', 'service', '5[]']);
    expect(layout.suggestions.map((message) => message.id)).toEqual([4]);
    expect(layout.restEvents).toEqual([]);
  });

  test('a label that comes back gets a counted section key; undated messages open the list', () => {
    const layout = layoutTimeline({
      messages: [
        msg(1, ''),
        msg(2, '2026-03-10T09:00:00Z'),
        msg(3, '2026-03-11T09:00:00Z'),
        msg(4, '2026-03-10T12:00:00Z'),
      ],
    });
    expect(layout.sections.map((section) => section.key)).toEqual([
      'messages-before-first-date',
      'date-10 марта 2026 г.',
      'date-11 марта 2026 г.',
      'date-10 марта 2026 г.#1',
    ]);
  });
});

describe('unread', () => {
  test('the anchor needs a first unread id and a count', () => {
    expect(firstUnreadAnchorOf('S', { first_unread_chat_message_id: 10, unread_count: 0 })).toBeNull();
    expect(
      firstUnreadAnchorOf('S', { first_unread_chat_message_id: 10, unread_count: 3, last_chat_message_id: 12 }),
    ).toEqual({
      sessionId: 'S',
      anchorChatMessageId: 10,
      lastUnreadChatMessageId: 12,
      initialUnreadCount: 3,
      consumedAll: false,
    });
  });

  test('the counter: the unread rest of the anchor plus new messages outside its range', () => {
    const anchor = firstUnreadAnchorOf('S', {
      first_unread_chat_message_id: 10,
      last_unread_chat_message_id: 14,
      unread_count: 5,
    });
    expect(unreadBelowCount(anchor, new Set([10, 11]), new Set([20, 21]), false)).toBe(3 + 2);
    expect(unreadBelowCount({ ...anchor!, consumedAll: true }, new Set(), new Set([20]), false)).toBe(1);
    expect(unreadBelowCount(anchor, new Set(), new Set([12, 30]), false)).toBe(5 + 1);
    // A filtered view counts only what arrived below.
    expect(unreadBelowCount(anchor, new Set(), new Set([30, 31]), true)).toBe(2);
  });
});

describe('date labels', () => {
  it('spell every month as the Russian long date format does, in local time', () => {
    const format = new Intl.DateTimeFormat('ru-RU', { day: '2-digit', month: 'long', year: 'numeric' });
    for (let month = 0; month < 12; month += 1) {
      for (const day of [1, 9, 28]) {
        const date = new Date(2026, month, day, 23, 59);
        expect(dateLabel(date.getTime())).toBe(format.format(date));
      }
    }
    expect(dateLabel('2026-03-10 21:30:00')).toBe(format.format(Date.parse('2026-03-10T21:30:00Z')));
    expect(dateLabel('не дата')).toBe('');
  });
});
