import type { Message, TimelineView } from './model';
import { selectViewRecords } from './selectors';
import { tableDelete, tableFrom, tableSet, tableValues } from './table';

const record = (id: number, text = `m${id}`) => ({ id, text, date: '', isOwn: false }) as Message;
const viewOf = (ids: number[]) => ({ viewId: 'v', chatId: 'c', query: {}, ids }) as unknown as TimelineView;
const table = (...messages: Message[]) => tableFrom(messages.map((message) => [String(message.id), message] as const));

describe('selectViewRecords', () => {
  const one = record(1);
  const two = record(2);
  const three = record(3);
  const entities = table(one, two, three);

  it('answers the records in the view order, skipping ids without a record, and nothing for an empty view', () => {
    expect(selectViewRecords(viewOf([3, 9, 1]), entities)).toEqual([three, one]);
    expect(selectViewRecords(viewOf([]), entities)).toBeUndefined();
    expect(selectViewRecords(undefined, entities)).toBeUndefined();
  });

  it.each([
    { change: 'the same table', next: () => entities, kept: true },
    { change: 'a new table with the same records', next: () => table(...tableValues(entities)), kept: true },
    { change: 'a change outside the view', next: () => tableSet(entities, '3', record(3, 'edited')), kept: true },
    { change: 'a change inside the view', next: () => tableSet(entities, '2', record(2, 'edited')), kept: false },
    { change: 'a record of the view gone', next: () => tableDelete(entities, '2'), kept: false },
  ])('after $change the view keeps its array: $kept', ({ next, kept }) => {
    const view = viewOf([1, 2]);
    const first = selectViewRecords(view, entities);
    expect(selectViewRecords(view, next()) === first).toBe(kept);
  });

  it('keeps each view its own array while another view is read in between', () => {
    const left = viewOf([1]);
    const right = viewOf([2]);
    const leftFirst = selectViewRecords(left, entities);
    const rightFirst = selectViewRecords(right, entities);
    const later = table(...tableValues(entities));
    expect(selectViewRecords(left, later)).toBe(leftFirst);
    expect(selectViewRecords(right, later)).toBe(rightFirst);
  });
});
