import {
  accountCardOf,
  answerUserOf,
  lastUserOf,
  loginContactOf,
  meAnswerOf,
  rawUserNameOf,
  userNameOf,
} from './account';

describe('account records', () => {
  it.each<[string, unknown, unknown]>([
    ['first name first', { first_name: ' A ', name: 'B', email: 'e' }, { name: 'A', role: null, avatar: null }],
    ['then the e-mail', { name: ' ', email: 'e', phone: 'p' }, { name: 'e', role: null, avatar: null }],
    [
      'an image record: its sizes before the photo',
      { name: 'N', role: { name: 'Admin' }, image: { small: 's', tiny: ' ' }, photo: 'p' },
      { name: 'N', role: 'Admin', avatar: 's' },
    ],
    ['an image text before the photo', { name: 'N', image: ' i ', photo: 'p' }, { name: 'N', role: null, avatar: 'i' }],
    ['nothing to keep', { name: ' ', image: {} }, null],
  ])('last user: %s', (_name, user, expected) => {
    expect(lastUserOf(user)).toEqual(expected);
  });

  it.each<[string, unknown, unknown]>([
    ['user first', { user: { a: 1 }, data: { user: { b: 2 } } }, { a: 1 }],
    ['then data.user', { data: { user: { b: 2 } }, result: { user: { c: 3 } } }, { b: 2 }],
    ['then result.user', { result: { user: { c: 3 } } }, { c: 3 }],
  ])('user of an answer: %s', (_name, answer, expected) => {
    expect(answerUserOf(answer)).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, ReturnType<typeof meAnswerOf>]>([
    [
      'the top first',
      { registered: 1, user: { a: 1 }, data: { registered: 0, user: { b: 2 } } },
      { registered: true, user: { a: 1 } },
    ],
    ['then data', { data: { registered: true, user: { b: 2 } } }, { registered: true, user: { b: 2 } }],
    [
      'a false flag at the top wins',
      { registered: false, data: { registered: true } },
      { registered: false, user: null },
    ],
  ])('User/me: %s', (_name, answer, expected) => {
    expect(meAnswerOf(answer)).toEqual(expected);
  });

  // The sign-in forms read the same user record with their own rules; each row shows where they part.
  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, user, [userNameOf, rawUserNameOf, card name, card contact, login contact]
    [
      'first name and e-mail first',
      { first_name: ' A ', name: 'B', email: 'e', phone: 'p' },
      ['A', ' A ', 'B', 'e', 'e'],
    ],
    ['a blank first name', { first_name: ' ', name: 'B', email: '', phone: 'p' }, ['B', ' ', 'B', 'p', 'p']],
    ['a null first name falls through', { first_name: null, name: 'B' }, ['B', 'B', 'B', '', '']],
    ['numbers', { name: 5, email: 7, phone: 'p' }, [undefined, 5, '', 'p', '7']],
  ])('sign-in user: %s', (_name, user, expected) => {
    const card = accountCardOf(user);
    expect([userNameOf(user), rawUserNameOf(user), card.name, card.contact, loginContactOf(user)]).toEqual(expected);
  });

  it.each<[unknown, string]>([
    [{ compact: 'c' }, 'c'],
    [{ compact: 3 }, ''],
    [[{ compact: 'c' }], ''],
    ['c', ''],
  ])('card image of %j', (image, expected) => {
    expect(accountCardOf({ image }).image).toBe(expected);
  });
});
