import {
  deleteAccepted,
  headChatMessageIdOf,
  seenChatMessageIdOf,
  taggedFrameMessageOf,
  timelineChangeConcerns,
} from './timelineWire';

const CHAT = 'SESSION-a';

test.each([
  ['the message of the frame', { type: 'message', message: { session_id: CHAT, from: 'x' } }, true],
  ['the message under data', { type: 'message', data: { message: { session: CHAT, tags: [] } } }, true],
  ['the chat named by the frame', { type: 'message', session_id: CHAT, message: { from: 'x' } }, true],
  ['another chat', { type: 'message', message: { session_id: 'SESSION-b', from: 'x' } }, false],
  ['a message without sender or tags', { type: 'message', message: { session_id: CHAT } }, false],
  ['a frame without a message', { type: 'typing', session_id: CHAT }, false],
])('a frame hands its message tags over: %s', (_name, frame, carried) => {
  expect(taggedFrameMessageOf(frame, CHAT) !== null).toBe(carried);
});

test.each([
  [{ success: true }, true],
  [{ success: 'ok' }, true],
  [{ status: 'ok' }, true],
  [{ success: false, status: 'error' }, false],
  [null, false],
])('delete answer %j is accepted: %s', (answer, accepted) => {
  expect(deleteAccepted(answer)).toBe(accepted);
});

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
