import { describe, expect, it } from 'vitest';
import { replayEventFromItem, replayPageOf } from './replay';

describe('replay ledger', () => {
  it('a replay item with event_type and an item id becomes a replayed event of the requested chat', () => {
    expect(replayEventFromItem({ id: 42, payload: { event_type: 'chat_new_message', x: 1 } }, 'SESSION-R')).toEqual({
      type: 'chat_new_message',
      event_type: 'chat_new_message',
      x: 1,
      realtime_event_id: 42,
      session_id: 'SESSION-R',
      replayed: true,
      replay_source: 'chat_realtime_events',
    });
    expect(replayEventFromItem({ id: 1, payload: { a: 1 } }, 'S')).toBeNull();
  });

  it('a replay page with ledger_missing "1" is unusable even with items', () => {
    expect(replayPageOf({ data: { ledger_missing: '1', items: [{}], has_more: 1 } }, 10)).toEqual({
      usable: false,
      items: [{}],
      hasMore: true,
      lastId: 10,
    });
    expect(replayPageOf({ items: [], lastId: '20', error: ' ' }, 10)).toMatchObject({ usable: true, lastId: 20 });
  });

  // Each read takes the first usable value: the body's, then the item's, then (for the chat) the requested one.
  it.each<[string, Record<string, unknown>, unknown, unknown, unknown]>([
    // name, item, type, realtime event id, chat
    ['the payload before the event', { payload: { type: 'a' }, event: { type: 'b' } }, 'a', undefined, 'REQ'],
    ['then the event', { payload: 'x', event: { event: 'b' } }, 'b', undefined, 'REQ'],
    [
      'type before event before event_type',
      { payload: { type: ' ', event: 'e', event_type: 't' } },
      'e',
      undefined,
      'REQ',
    ],
    [
      'the body ids first',
      { id: 3, seq: 4, realtime_event_id: 2, payload: { type: 't', realtime_event_id: 0, realtime_event_seq: '1' } },
      't',
      1,
      'REQ',
    ],
    ['then the item ids', { realtime_event_seq: 5, id: 6, payload: { type: 't' } }, 't', 5, 'REQ'],
    ['the item seq last', { seq: '7', payload: { type: 't' } }, 't', 7, 'REQ'],
    [
      'the body chat first',
      { session_id: 'I', payload: { type: 't', session_id: ' ', sessionId: ' B ' } },
      't',
      undefined,
      'B',
    ],
    ['then the item chat', { sessionId: 9, payload: { type: 't', session_id: null } }, 't', undefined, 9],
    ['the chat session key', { chatSessionKey: 'K', payload: { type: 't' } }, 't', undefined, 'K'],
  ])('item: %s', (_name, item, type, id, session) => {
    const event = replayEventFromItem(item, ' REQ ');
    expect([event?.type, event?.realtime_event_id, event?.session_id]).toEqual([type, id, session]);
  });

  it.each<[string, unknown, number]>([
    ['last_id before lastId', { last_id: 30, lastId: 40 }, 30],
    ['then lastId', { last_id: 0, lastId: '40' }, 40],
    ['else the id asked after', {}, 10],
  ])('page: %s', (_name, answer, lastId) => {
    expect(replayPageOf(answer, 10).lastId).toBe(lastId);
  });
});
