import { availableMessagesOf, forwardRequestOf, isSelectableMessage, orderedSelectionOf } from './selectionModel';

const timeline = [
  { id: 1, text: 'один' },
  { id: 2, text: 'два' },
  { id: 3, text: ' три ' },
];

it.each([
  [{ id: 1 }, true],
  [{ id: 0, chat_message_id: 4 }, true],
  [{ id: 2, type: 'system' }, false],
  [{ id: 2, type: 'suggested' }, false],
  [{ id: 2, message_kind: 'callback' }, false],
  [{ id: 2, is_comment: 1 }, false],
  [{ id: -3 }, false],
])('%j is selectable: %s', (message, selectable) => {
  expect(isSelectableMessage(message)).toBe(selectable);
});

it('a selection made in reverse order comes out in timeline order, unloaded ids last', () => {
  const available = availableMessagesOf(timeline, { id: 3, text: 'поток' });
  expect(orderedSelectionOf([9, 3, 2, 1], available)).toEqual([1, 2, 3, 9]);
  expect(forwardRequestOf('SESSION-A', [3], available)).toEqual({
    source_session_id: 'SESSION-A',
    source_message_ids: [3],
    preview: 'три',
  });
  expect(forwardRequestOf('SESSION-A', [1, 2], available).preview).toBe('2 сообщения');
});
