import { headChatMessageIdOf, seenChatMessageIdOf, timelineChangeConcerns } from './timelineInputs';

const CHAT = 'SESSION-a';

test('event details and the chat meta are read for this chat only', () => {
  expect(timelineChangeConcerns(undefined, CHAT)).toBe(true);
  expect(timelineChangeConcerns({ sessionId: '' }, CHAT)).toBe(true);
  expect(timelineChangeConcerns({ sessionId: CHAT }, CHAT)).toBe(true);
  expect(timelineChangeConcerns({ sessionId: 'SESSION-b' }, CHAT)).toBe(false);
  expect(seenChatMessageIdOf({ session_id: CHAT, chat_message_id: 7 }, CHAT)).toBe(7);
  expect(seenChatMessageIdOf({ session_id: 'SESSION-b', chat_message_id: 7 }, CHAT)).toBe(0);
  const chat = { chatId: CHAT, activeChatMeta: { last_chat_message_id: '12' } };
  expect(headChatMessageIdOf(chat, CHAT)).toBe(12);
  expect(headChatMessageIdOf({ ...chat, chatId: 'SESSION-b' }, CHAT)).toBe(0);
});
