import {
  actorCaption,
  commentsWord,
  deleteConfirmTitle,
  editMark,
  isEmojiOnly,
  isHiddenMessage,
  isOwnSide,
  keyboardWidth,
  textWidth,
  type BubbleContext,
} from './bubbleModel';

const staff: BubbleContext = { isStaff: true, ownBotSelfDialog: false, groupChat: false };
const customer: BubbleContext = { isStaff: false, ownBotSelfDialog: false, groupChat: false };

describe('bubble', () => {
  test('a staff member sees another operator’s outgoing reply on the own side, a customer on the other', () => {
    const reply = { id: 1, isOwn: false, direction: 'out' };
    expect(isOwnSide(reply, staff)).toBe(true);
    expect(isOwnSide(reply, customer)).toBe(false);
    expect(isOwnSide(reply, { ...staff, ownBotSelfDialog: true })).toBe(false);
    expect(isOwnSide({ id: 2, isOwn: false, sender_actor: { kind: 'bot' } }, staff)).toBe(true);
    expect(isOwnSide({ id: 3, isOwn: true }, customer)).toBe(true);
  });

  test.each([
    ['two emoji', '👍👍', {}, true],
    ['a flag, a keycap and a family', '🇷🇺 1️⃣ 👨‍👩‍👧', {}, true],
    ['four emoji', '😀😀😀😀', {}, false],
    ['emoji with text', 'ок 👍', {}, false],
    ['emoji with a reply', '👍', { replyTo: { id: 1 } }, false],
    ['emoji with a file', '👍', { files: [{ type: 'doc' }] }, false],
  ])('emoji only: %s', (_name, text, extra, expected) => {
    expect(isEmojiOnly({ id: 1, text, files: [], ...extra })).toBe(expected);
  });

  test('callback presses get no bubble', () => {
    expect(isHiddenMessage({ id: 1, message_kind: 'callback' })).toBe(true);
    expect(isHiddenMessage({ id: 1, isOwn: true, text: '', files: [], meta: { callback_data: 'x' } })).toBe(true);
    expect(isHiddenMessage({ id: 1, isOwn: false, text: '', files: [], meta: { callback_data: 'x' } })).toBe(false);
  });

  test('captions of bot and channel actors', () => {
    const bot = { kind: 'bot', name: 'Помощник', operator: { name: 'Ира' } };
    expect(actorCaption({ id: 1, isOwn: true, sender_actor: bot }, staff, true, true)).toBe(
      'Отправлено вами от имени Помощник',
    );
    expect(actorCaption({ id: 1, isOwn: false, sender_actor: bot }, staff, true, true)).toBe('Бот · оператор: Ира');
    expect(actorCaption({ id: 1, isOwn: false, sender_actor: bot }, customer, false, true)).toBe('');
    const channel = { kind: 'channel', label: 'Telegram', name: 'Анна' };
    expect(actorCaption({ id: 1, sender_actor: channel }, staff, false, true)).toBe('Из Telegram · Анна');
    expect(actorCaption({ id: 1, sender_actor: channel }, staff, false, false)).toBe('');
  });

  test('the edit mark names the editor to staff only, and not for a live call transcript', () => {
    const edited = { id: 1, userName: 'Анна', isEdited: true, editedAt: '', meta: { edited_by_name: 'Ира' } };
    expect(editMark(edited, true)?.label).toBe('изменено · Ира');
    expect(editMark(edited, false)?.label).toBe('изменено');
    expect(editMark({ id: 1, isEdited: true, meta: { call_transcription: { stage: 'live' } } }, true)).toBeNull();
  });

  test('deleting a message that went out through an external messenger asks the longer question', () => {
    expect(deleteConfirmTitle({ id: 1, channels: [{ channel: 'telegram', provider: 'tg' }] })).toMatch(
      /^Удалить сообщение во внешнем канале\?/,
    );
    expect(deleteConfirmTitle({ id: 1, channels: [{ channel: 'web', provider: 'site' }] })).toBe('Удалить сообщение?');
    expect(deleteConfirmTitle({ id: 1, channels: [] })).toBe('Удалить сообщение?');
  });

  test('keyboard width estimate and the comments word', () => {
    expect(textWidth('Да 1')).toBe(10 + 8 + 4 + 8);
    // Two buttons: minimum 96 each; "Подтвердить" is 10 + 10 * 8 + 36 = 126 wide.
    expect(keyboardWidth({ rows: [[{ text: 'Подтвердить' }, { text: 'Нет' }]] })).toBe(126 * 2 + 3 + 48);
    expect(keyboardWidth({ rows: [[]] })).toBe(0);
    expect([1, 2, 5, 11, 21, 112].map(commentsWord)).toEqual([
      'комментарий',
      'комментария',
      'комментариев',
      'комментариев',
      'комментарий',
      'комментариев',
    ]);
  });
});
