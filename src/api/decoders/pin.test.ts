import {
  keptPinIdOf,
  keptPinSessionOf,
  pinChatMessageIdOf,
  pinCountOf,
  pinIdOf,
  pinItemsOf,
  pinnedMessageIdOf,
  pinPayloadOf,
  pinRecordOf,
  pinSessionKeyOf,
  pinSessionPkOf,
} from './pin';

describe('pin frames', () => {
  it.each<[string, Record<string, unknown>, unknown]>([
    ['data.data first', { data: { data: { pin: 1 }, pin: 2 }, message: { pin: 3 } }, { pin: 1 }],
    ['then data', { data: { data: { x: 1 }, pin: 2 }, message: { pin: 3 } }, { data: { x: 1 }, pin: 2 }],
    ['then the record', { data: {}, message: { message_id: 3 }, payload: { pin: 4 } }, { message_id: 3 }],
    ['then the payload', { message: { text: 'x' }, payload: { data: { count: 0 } } }, { count: 0 }],
    ['else the frame', { type: 't', message: { text: 'x' } }, { type: 't', message: { text: 'x' } }],
  ])('payload: %s', (_name, frame, expected) => {
    expect(pinPayloadOf(frame)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, unknown]>([
    ['pin first', { pin: { a: 1 }, message_pin: { b: 2 } }, { a: 1 }],
    ['then message_pin', { pin: 'x', message_pin: { b: 2 }, current: { c: 3 } }, { b: 2 }],
    ['then current', { current: { c: 3 } }, { c: 3 }],
    ['else the record', { message_id: 4 }, { message_id: 4 }],
  ])('pin: %s', (_name, payload, expected) => {
    expect(pinRecordOf(payload)).toEqual(expected);
  });

  // Ids are whole numbers above 0; anything else falls through to the next place.
  it.each<[string, Record<string, unknown>, Record<string, unknown>, unknown[]]>([
    // name, pin, record, [message, pin id, chat message id, session pk]
    [
      "the pin's own first",
      { message_id: 5, pin_id: 7, chat_message_id: 9, session_pk: 2 },
      { message_id: 6, pin_id: 8, chat_message_id: 10, session_pk: 3 },
      [5, 7, 9, 2],
    ],
    [
      'camel and odd spellings',
      { messageId: '5', pinId: ' 7 ' },
      { deleted_message_id: 6, id: 8 },
      [5, 7, undefined, undefined],
    ],
    [
      'fractions, zero, flags and blanks fall through',
      { message_id: 1.5, channels_message_id: 0, pin_id: true, id: '' },
      { messageId: [6], pinId: '8', chat_message_id: '10', session_pk: '3.5' },
      [6, 8, 10, undefined],
    ],
  ])('ids: %s', (_name, pin, payload, expected) => {
    expect([
      pinnedMessageIdOf(pin, payload),
      pinIdOf(pin, payload),
      pinChatMessageIdOf(pin, payload),
      pinSessionPkOf(pin, payload),
    ]).toEqual(expected);
  });

  it.each<[unknown, number | undefined]>([
    [3, 3],
    ['2', 2],
    [0, undefined],
    ['', undefined],
    [null, undefined],
    [undefined, undefined],
    [Infinity, undefined],
  ])('count %j', (count, expected) => {
    expect(pinCountOf({ count })).toBe(expected);
  });

  it('items, session keys and kept pins', () => {
    expect(pinItemsOf({ items: [{ a: 1 }, 'x', null] })).toEqual([{ a: 1 }]);
    expect(pinItemsOf({ items: 'x' })).toEqual([]);
    expect([pinSessionKeyOf({ session_key: 'K' }), pinSessionKeyOf({ session_key: '' })]).toEqual(['K', undefined]);
    expect([keptPinIdOf({ pin_id: 0, id: 4 }), keptPinIdOf({ pin_id: 2, id: 4 })]).toEqual([4, 2]);
    expect([keptPinSessionOf({ session_id: '', session_key: 'K' }), keptPinSessionOf({ session_key: 'K' })]).toEqual([
      '',
      'K',
    ]);
  });
});
