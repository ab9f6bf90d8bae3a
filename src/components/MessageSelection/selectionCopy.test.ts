import { copyDateOf, selectionTextOf } from './selectionCopy';
import { isDeletedResult, selectionAbilitiesOf } from './selectionModel';

it.each([
  ['2024-03-05 09:07:00', '05.03.2024 9:07'],
  ['2024-12-31T23:59:00', '31.12.2024 23:59'],
  ['вчера', 'вчера'],
])('the date %s is copied as %s', (value, shown) => {
  expect(copyDateOf(value)).toBe(shown);
});

it('copies one line per message with its author, text and file names', () => {
  const text = selectionTextOf([
    { id: 1, created_at: '2024-03-05 09:07:00', from: { name: 'Анна' }, text: ' привет ' },
    { id: 2, created_at: '2024-03-05 10:00:00', meta: { sender_name: 'Бот' }, files: [{ file_name: 'a.pdf' }, {}] },
    { id: 3, created_at: '2024-03-05 11:00:00' },
  ]);
  expect(text).toBe(
    '[05.03.2024 9:07] Анна: привет\n[05.03.2024 10:00] Бот: a.pdf\nФайл 2\n[05.03.2024 11:00] Пользователь: Сообщение',
  );
});

it.each([
  [undefined, true],
  [true, true],
  [{ success: 'ok' }, true],
  [{ success: true }, true],
  [false, false],
  [{ success: false }, false],
  ['ok', false],
])('a remove answer %j counts as deleted: %s', (answer, deleted) => {
  expect(isDeletedResult(answer)).toBe(deleted);
});

describe('what the selection may do', () => {
  const open = { aclStatus: 'success', canWrite: true, features: null };
  const messages = [
    { id: 1, isOwn: true },
    { id: 2, can_delete: true },
    { id: 3, isOwn: false },
  ];
  it.each([
    ['own and deletable', [1, 2], open, true],
    ['a foreign message', [1, 3], open, false],
    ['a message not loaded', [1, 9], open, false],
    ['while access loads', [1], { ...open, aclStatus: 'loading' }, false],
    ['without write', [1], { ...open, canWrite: false }, false],
    ['with deletion off', [1], { ...open, features: { deleteMessages: false } }, false],
  ])('delete with %s: %s', (_, ids, access, allowed) => {
    expect(selectionAbilitiesOf(true, ids, messages, 'S', access).canDeleteSelected).toBe(allowed);
  });
  it('forward and export need the open chat; reply exactly one message', () => {
    const none = selectionAbilitiesOf(true, [1, 2], messages, '', open);
    expect([none.canForwardSelected, none.canExportSelected, none.canCopySelected]).toEqual([false, false, true]);
    expect(selectionAbilitiesOf(true, [1, 2], messages, 'S', open).canReplySelected).toBe(false);
    expect(selectionAbilitiesOf(true, [2], messages, 'S', open).canReplySelected).toBe(true);
  });
});
