import { describe, expect, it } from 'vitest';
import { answeredMessageIdOf, commentSendAnswerOf, commentsEnabledOf, type CommentsPlaces } from './comments';

const GROUP = { aclSession: { is_group: true }, aclFeatures: {}, meta: {}, chatWindow: {} };

describe('comments possible in the open chat', () => {
  const cases: Array<[string, Partial<CommentsPlaces>, boolean]> = [
    ['a group whose permissions allow comments', { aclSession: { is_group: true, comments_enabled: true } }, true],
    [
      'the permissions say no, whatever the chat says',
      { aclSession: { is_group: true, comments_enabled: false }, meta: { comments_enabled: 1 } },
      false,
    ],
    [
      'a private chat never',
      { aclSession: { type: 'private', comments_enabled: true }, meta: { type: 'private' } },
      false,
    ],
    [
      'a group by the meta type, switched on in the meta',
      { aclSession: {}, meta: { type: 'group', comments_enabled: 1 } },
      true,
    ],
    [
      'a group by the window type, switched on in its session meta',
      { aclSession: {}, chatWindow: { type: 'group', session_meta: { comments_enabled: '1' } } },
      true,
    ],
    ['the meta comes before the window', { meta: { comments_enabled: 0 }, chatWindow: { comments_enabled: 1 } }, false],
    ['camel case counts', { chatWindow: { session: { commentsEnabled: true } } }, true],
    ['a numeric text other than 1 is off', { meta: { comments_enabled: '2' } }, false],
    ['a non-numeric text is on when truthy', { meta: { comments_enabled: 'on' } }, true],
    ['nothing said is off', {}, false],
    ['the comments feature off', { aclFeatures: { comments: false }, meta: { comments_enabled: 1 } }, false],
  ];
  it.each(cases)('%s', (_name, places, expected) => {
    expect(commentsEnabledOf({ ...GROUP, ...places })).toBe(expected);
  });
});

describe('comment records and answers', () => {
  it('reads the answered message from the preview, else a numeric reply_to', () => {
    expect(answeredMessageIdOf({ replyTo: { id: 5 } })).toBe(5);
    expect(answeredMessageIdOf({}, { reply_to: '12' })).toBe(12);
    expect(answeredMessageIdOf({ reply_to: 0 })).toBe(0);
  });

  it('reads the send answer', () => {
    expect(commentSendAnswerOf({ success: true, data: { message: { id: 4 } } })).toEqual({
      ok: true,
      err: '',
      message: { id: 4 },
    });
    expect(commentSendAnswerOf({ success: false, err: ' comments_disabled ' })).toMatchObject({
      ok: false,
      err: 'comments_disabled',
    });
  });
});
