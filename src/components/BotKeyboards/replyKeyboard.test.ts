import { describe, expect, it } from 'vitest';
import {
  findReplyKeyboard,
  keyboardDeliveryModeOf,
  mergeById,
  replyButtonCommand,
  replyButtonLabel,
} from './replyKeyboard';

const reply = { type: 'reply', rows: [[{ text: 'Каталог' }]] };

describe('the reply keyboard of a chat', () => {
  it('takes the newest reply keyboard; a later "remove" (here only in the tag view) hides it', () => {
    const all = [{ id: 1, keyboard: reply }, { id: 2 }];
    expect(findReplyKeyboard(mergeById([all]))).toEqual({ messageId: 1, keyboard: reply });
    const tagged = [{ id: 3, keyboard: { type: 'remove' } }];
    expect(findReplyKeyboard(mergeById([all, tagged]))).toBeNull();
    expect(findReplyKeyboard(mergeById([all, tagged, [{ id: 4, keyboard: reply }]]))?.messageId).toBe(4);
    expect(findReplyKeyboard([{ id: 5, keyboard: { type: 'reply', rows: [[]] } }])).toBeNull();
  });

  it('labels and commands fall back in order', () => {
    expect(replyButtonLabel({ action: { payload: '/p' } })).toBe('/p');
    expect(replyButtonCommand({ text: 'Корзина', command: '/cart' })).toBe('/cart');
    expect(replyButtonCommand({ text: ' Каталог ' })).toBe('Каталог');
  });
});

describe('keyboardDeliveryModeOf', () => {
  const group = (owner: object, meta: object = {}) => ({
    session_meta: { type: 'group', transport_owner: owner, ...meta },
  });
  it.each([
    [{ session_meta: { type: 'private' } }, 'internal'],
    [{ session_meta: { type: 'group' } }, 'internal'],
    [group({ source: 'external_binding', channel: 'telegram', provider: 'tg_bot' }), 'native'],
    [group({ external_chat_id: '-100', account_channel: 'max', account_provider: 'max-bot-api' }), 'native'],
    [group({ source: 'external_binding', channel: 'whatsapp', provider: 'waapi' }), 'fallback'],
    [group({}, { external_group_members_count: 3 }), 'unknown'],
  ])('%j → %s', (chat, mode) => expect(keyboardDeliveryModeOf(chat)).toBe(mode));
});
