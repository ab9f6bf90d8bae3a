import {
  pinFrameSessionOf,
  pinFrameTypeOf,
  pinnedMessageOf,
  pinsPayloadOf,
  type PinnedMessage,
} from '../../api/decoders/pinnedMessages';
import { concernsChat } from './usePinsState';
import {
  emptyPinsState,
  followingPin,
  followReading,
  mergePinsAnswer,
  nearestPin,
  pinDateText,
  pinKey,
  pinsStateFromPayload,
  railOf,
  uniqueSorted,
} from './pinsModel';

const CHAT = 'SESSION-P';
const pin = (messageId: number, pinId = messageId + 100, extra: Record<string, unknown> = {}): PinnedMessage =>
  pinnedMessageOf(
    {
      pin_id: pinId,
      message_id: messageId,
      chat_message_id: messageId,
      date: `2026-01-05 09:${String(messageId).padStart(2, '0')}:00`,
      ...extra,
    },
    CHAT,
  )!;
const keys = (pins: readonly PinnedMessage[]) => pins.map((item) => item.messageId);

describe('pin records', () => {
  it.each<[string, Record<string, unknown>, Partial<PinnedMessage> | null]>([
    ['no message id: dropped', { pin_id: 3, text: 'x' }, null],
    [
      'channels id and defaults',
      { id: 5, channels_message_id: 9 },
      { pinId: 5, messageId: 9, preview: 'Сообщение', sessionId: CHAT },
    ],
    ['files give "Вложение"', { message_id: 2, files_count: 2 }, { pinId: 0, preview: 'Вложение', hasFiles: true }],
    [
      'preview first',
      { message_id: 2, preview: 'p', text: 't', session_key: 'SESSION-K' },
      { preview: 'p', sessionId: 'SESSION-K' },
    ],
    [
      'an upper-case PDF thumbnail with a query is no image',
      { message_id: 2, thumbnail_url: '/files/a.PDF?x=1' },
      { thumbUrl: '/files/a.PDF?x=1', thumbIsImage: false },
    ],
    ['a flag decides', { message_id: 2, thumb_url: '/a.pdf', thumb_is_image: 'yes' }, { thumbIsImage: true }],
    ['a picture thumbnail', { message_id: 2, thumbnail_url: '/t/a.jpg#f' }, { thumbIsImage: true }],
  ])('%s', (_name, record, expected) => {
    const result = pinnedMessageOf(record, CHAT);
    if (expected === null) expect(result).toBeNull();
    else expect(result).toMatchObject(expected);
  });

  it('reads the payload in any of its places', () => {
    expect(pinsPayloadOf({ data: { data: { items: [] } } })).toEqual({ items: [] });
    expect(pinsPayloadOf({ success: true, data: { count: 0 } })).toEqual({ count: 0 });
    expect(pinsPayloadOf({ message: { data: { pin: { message_id: 1 } } } })).toEqual({ pin: { message_id: 1 } });
  });

  it('lists are unique and newest first (time, then chat message, message and pin ids)', () => {
    const sameTime = { date: '2026-01-05 10:00:00' };
    const pins = [
      pin(1),
      pin(3),
      pin(3, 103),
      pin(2),
      pin(7, 1, sameTime),
      pin(8, 2, sameTime),
      pin(9, 4, { date: '' }),
    ];
    expect(keys(uniqueSorted(pins))).toEqual([8, 7, 3, 2, 1, 9]);
    expect(pinKey(pin(4, 0))).toBe('message:4');
  });
});

describe('merging answers', () => {
  const loaded = pinsStateFromPayload({ items: [pin(1).raw, pin(2).raw, pin(3).raw], count: 3 }, CHAT);

  it('an unpin answer without items removes the pin at once', () => {
    const next = mergePinsAnswer(loaded, { success: true }, 'unpin', pin(2), CHAT);
    expect(keys(next.items)).toEqual([3, 1]);
    expect(next.count).toBe(2);
  });

  it('a pin answer puts its pin in front (then sorted) and counts it', () => {
    const next = mergePinsAnswer(loaded, { pin: pin(4).raw }, 'pin', null, CHAT);
    expect(keys(next.items)).toEqual([4, 3, 2, 1]);
    expect(next.current?.messageId).toBe(4);
  });

  it.each<[string, Record<string, unknown>, string, number[]]>([
    ['listed items win', { items: [pin(9).raw], count: 1 }, 'pin', [9]],
    ['a count of 0 empties', { count: 0 }, 'unknown', []],
    ['a clear empties', { items: [pin(9).raw] }, 'clear', []],
    ['more items than the count are cut', { items: [pin(5).raw, pin(6).raw], count: 1 }, 'unknown', [6]],
    ['an empty answer keeps the items', {}, 'unknown', [3, 2, 1]],
  ])('%s', (_name, payload, action, expected) => {
    expect(keys(mergePinsAnswer(loaded, payload, action as never, null, CHAT).items)).toEqual(expected);
  });

  it('a failed load is an empty state', () => {
    expect(emptyPinsState(CHAT, 'failed', 'x')).toMatchObject({ items: [], count: 0, status: 'failed', error: 'x' });
  });
});

describe('the shown pin', () => {
  const pins = uniqueSorted([pin(10), pin(20), pin(30)]);

  it.each([
    [5, 10],
    [10, 10],
    [15, 10],
    [20, 20],
    [29, 20],
    [31, 30],
  ])('anchor %i: nearest %i', (anchor, expected) => {
    expect(nearestPin(pins, anchor)?.messageId).toBe(expected);
  });

  it('three pins are visited newest to oldest, then the newest again', () => {
    const visited: number[] = [];
    let shown = pins[0];
    for (let click = 0; click < 4; click += 1) {
      visited.push(shown.messageId);
      shown = followingPin(pins, shown)!;
    }
    expect(visited).toEqual([30, 20, 10, 30]);
  });

  it.each([
    ['visible: stays', pins[1], { anchor: 25, min: 15, max: 25 }, null],
    ['above the view: nearest', pins[0], { anchor: 12, min: 11, max: 14 }, 10],
    ['below the view: nearest', pins[2], { anchor: 35, min: 32, max: 40 }, 30],
    ['unknown anchor: stays', pins[2], { anchor: 0, min: 0, max: 0 }, null],
  ])('reading follow: %s', (_name, shown, range, expected) => {
    expect(followReading(pins, shown, range)?.messageId ?? null).toBe(expected);
  });
});

describe('the rail', () => {
  it.each([
    [1, 0, { kind: 'line' }],
    [3, 0, { kind: 'dots', count: 3, active: 2 }],
    [5, 4, { kind: 'dots', count: 5, active: 0 }],
    // Seven pins: the newest shown sits at the bottom of the five newest; the oldest at the top of the five oldest.
    [7, 0, { kind: 'window', count: 7, trackOffset: -99, markerTop: 47.5 }],
    [7, 6, { kind: 'window', count: 7, trackOffset: -77, markerTop: 3.5 }],
  ])('%i pins, shown %i', (count, shown, expected) => {
    expect(railOf(count, shown)).toEqual(expected);
  });
});

describe('pin frames', () => {
  it.each<[string, Record<string, unknown>, boolean]>([
    ['another chat', { type: 'chat_message_pinned', message: { pin: { session_id: 'SESSION-Q' } } }, false],
    ['no chat', { type: 'chat_message_pinned', message: { pin: { message_id: 3 } } }, true],
    [
      'this chat, named by the payload',
      { type: 'x', payload: { type: 'chat_message_pins_changed' }, data: { session_id: CHAT, count: 1 } },
      true,
    ],
    ['not a pin frame', { type: 'chat_new_message', session_id: CHAT }, false],
  ])('%s: reloads %s', (_name, frame, reloads) => {
    expect(Boolean(pinFrameTypeOf(frame)) && concernsChat(CHAT, pinFrameSessionOf(frame))).toBe(reloads);
  });
});

describe('pin dates', () => {
  it('a zone-less backend time is UTC; the year shows only for another year', () => {
    const stamp = pin(3, 3, { date: '2026-01-05 09:30:00' });
    expect(stamp.messageTimeMs).toBe(Date.UTC(2026, 0, 5, 9, 30));
    const local = new Date(stamp.messageTimeMs);
    const clock = `${String(local.getHours()).padStart(2, '0')}:${String(local.getMinutes()).padStart(2, '0')}`;
    expect(pinDateText(stamp, new Date(2026, 5, 1))).toMatch(new RegExp(`^05 янв\\.? ${clock}$`));
    expect(pinDateText(stamp, new Date(2027, 5, 1))).toMatch(/ 2026 /);
    expect(pinDateText(pin(4, 4, { date: '' }))).toBe('');
  });
});
