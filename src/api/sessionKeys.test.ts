import {
  chatAliasesOf,
  isSameSession,
  learnSessionKey,
  preferredChatNameOf,
  rememberPreferredChatName,
  sessionDbIdOf,
  subscribePreferredChatNames,
  toSessionKey,
} from './sessionKeys';

describe('session registry', () => {
  it('a learned pair ties the key to its id in every form', () => {
    expect(learnSessionKey({ session_id: 'SESSION-K17', session_pk: 17 })).toBe('SESSION-K17');
    expect(toSessionKey(17)).toBe('SESSION-K17');
    expect(toSessionKey('0017')).toBe('SESSION-K17');
    expect(toSessionKey({ session_id: 17 })).toBe('SESSION-K17');
    expect(sessionDbIdOf('SESSION-K17')).toBe(17);
    expect(isSameSession({ session: { id: 17 } }, ' SESSION-K17 ')).toBe(true);
  });

  it('finds keys and ids in nested places', () => {
    learnSessionKey({ data: { session_key: 'SESSION-N1' }, read_state: { session_pk: '31' } });
    expect(toSessionKey(31)).toBe('SESSION-N1');
    expect(learnSessionKey({ unread: { session_pk: 31 } })).toBe('SESSION-N1');
  });

  it.each([
    [99, undefined, '99'],
    ['  SESSION-X  ', undefined, 'SESSION-X'],
    [null, undefined, ''],
    [undefined, 'SESSION-F', 'SESSION-F'],
    ['chat-name', undefined, 'chat-name'],
    [-5, undefined, '-5'],
    [{ session_id: 'free text' }, undefined, 'free text'],
    [{ title: 'no key' }, 'SESSION-FB', 'SESSION-FB'],
    [{ title: 'no key' }, { session_key: 'SESSION-FR' }, 'SESSION-FR'],
    [{ session: { id: 12345 } }, undefined, ''],
    ['__proto__', undefined, ''],
    [' constructor ', undefined, ''],
    [{ session_id: 'prototype' }, undefined, ''],
    [undefined, '__proto__', ''],
  ])('toSessionKey(%j, %j) = %j', (value, fallback, expected) => {
    expect(toSessionKey(value, fallback)).toBe(expected);
  });

  it('isSameSession needs a non-empty key', () => {
    expect(isSameSession(null, '')).toBe(false);
  });
});

describe('preferred chat names', () => {
  it('aliases cover session, bot and person codes, nested up to depth 3', () => {
    expect(
      chatAliasesOf({
        session_id: 'SESSION-A',
        bot_code: '@@helper',
        target_type: 'Person',
        target_code: 'p-1',
        data: { session: { session_key: 'SESSION-B' } },
      }),
    ).toEqual(['session:SESSION-A', 'bot:HELPER', 'person:P-1', 'session:SESSION-B']);
    expect(chatAliasesOf([[[[{ session_id: 'SESSION-DEEP' }]]]])).toEqual([]);
  });

  it('remembering the same name twice notifies once', () => {
    const calls: number[] = [];
    const stop = subscribePreferredChatNames(() => calls.push(1));
    expect(rememberPreferredChatName({ session_id: 'SESSION-P' }, '  Поддержка ')).toBe('Поддержка');
    rememberPreferredChatName({ session_id: 'SESSION-P' }, 'Поддержка');
    rememberPreferredChatName({ session_id: 'SESSION-P' }, '   ');
    stop();
    expect(calls).toHaveLength(1);
    expect(preferredChatNameOf('nothing', { session_key: 'SESSION-P' })).toBe('Поддержка');
  });
});
