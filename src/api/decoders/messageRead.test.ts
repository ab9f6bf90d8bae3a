import { markReadAnswerOf, messageReadClassOf } from './messageRead';

const ME = 7;
const base = { id: 10, chat_message_id: 10, isOwn: false, userId: 21 };
const readSend = (person: number, how: 'stamp' | 'status') => ({
  user: { person_id: person },
  ...(how === 'stamp' ? { timestamps: { read_at: '2026-01-01 10:00:00' } } : { status: 'read' }),
});

describe('messageReadClassOf', () => {
  it.each([
    ['a customer message', base, ME, { needsReceipt: true, pointerId: 10, needsWholeChatMark: false }],
    ['own by flag', { ...base, isOwn: true }, ME, { needsReceipt: false, pointerId: 0, needsWholeChatMark: false }],
    ['own by sender id', { ...base, userId: ME }, ME, { needsReceipt: false, pointerId: 0 }],
    ['own by sender actor', { ...base, sender_actor: { kind: 'bot', person_id: ME } }, ME, { mine: true }],
    [
      'own as the operator behind a bot',
      { ...base, sender_actor: { kind: 'bot', person_id: 99, operator: { person_id: ME } } },
      ME,
      { mine: true, pointerId: 0 },
    ],
    ['own through the meta operator', { ...base, meta: { operator_actor_person_id: ME } }, ME, { mine: true }],
    ['sender id without a known person', { ...base, userId: ME }, null, { mine: false, needsReceipt: true }],
    ['read by me (stamp)', { ...base, sends: [readSend(ME, 'stamp')] }, ME, { needsReceipt: false, pointerId: 10 }],
    ['read by me (status)', { ...base, sends: [readSend(ME, 'status')] }, ME, { readByMe: true }],
    ['read by someone else', { ...base, sends: [readSend(22, 'stamp')] }, ME, { needsReceipt: true }],
    ['an assistant suggestion', { ...base, type: 'suggested' }, ME, { needsReceipt: true, pointerId: 0 }],
    ['a comment', { ...base, is_comment: 1 }, ME, { needsReceipt: true, pointerId: 0, needsWholeChatMark: false }],
    ['no chat message id', { id: 11, isOwn: false }, ME, { pointerId: 0, needsWholeChatMark: true }],
    ['own without a chat message id', { id: 11, isOwn: true }, ME, { needsWholeChatMark: false }],
  ])('%s', (_case, message, person, expected) => {
    expect(messageReadClassOf(message, person)).toMatchObject(expected);
  });
});

describe('markReadAnswerOf', () => {
  it.each([
    [
      'under data',
      { success: true, data: { read_state: { last_read_chat_message_id: 45 }, unread: { count: 0 } } },
      { lastReadId: 45, unread: { count: 0 } },
    ],
    [
      'at the top',
      { read_state: { last_read_chat_message_id: '12' }, unread_summary: { chats_count: 1 } },
      { lastReadId: 12 },
    ],
    ['without a read state', { success: true }, { readState: null, lastReadId: 0, unread: undefined }],
    ['a zero pointer', { read_state: { last_read_chat_message_id: 0 } }, { lastReadId: 0 }],
  ])('%s', (_case, answer, expected) => {
    expect(markReadAnswerOf(answer)).toMatchObject(expected);
  });
});
