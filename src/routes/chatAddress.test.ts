import { chatAddressOf, parseChatAddress, personCodeOf } from './chatAddress';

const KEY = 'SESSION-ab.c_d-1';

describe('parseChatAddress: the grammar, first rule wins', () => {
  it.each([
    ['self', { kind: 'self', raw: 'self' }],
    ['  FAVORITES ', { kind: 'self', raw: 'FAVORITES' }],
    [KEY, { kind: 'session', sessionKey: KEY }],
    ['session-x', { kind: 'session', sessionKey: 'session-x' }],
    [`SESSION-${'a'.repeat(181)}`, null],
    ['SESSION-a b', null],
    ['g:Ab12', { kind: 'session_public', code: 'Ab12', prefix: 'g' }],
    ['s:abcd1234', { kind: 'session_public', code: 'abcd1234', prefix: 's' }],
    ['g:abc', null],
    ['G:abcd', null],
    ['p:ab.c:d-1', { kind: 'person', code: 'ab.c:d-1' }],
    ['p:abc', null],
    ['i:tok_en1', { kind: 'invite', token: 'tok_en1' }],
    ['i:short', null],
    ['%40team', { kind: 'at_name', raw: '@team', name: 'team' }],
    ['@TeamX', { kind: 'at_name', name: 'teamx', botCode: 'TEAMX' }],
    ['@t', null],
    ['@1team', null],
    ['@:x', null],
    ['@support:42', { kind: 'service_key', code: '@support:42', botCode: 'SUPPORT' }],
    ['123456789012345678', { kind: 'session_db_id', code: '123456789012345678' }],
    ['12345678901234567890', null],
    ['mail:smtp:42', { kind: 'endpoint', endpointKey: 'mail:smtp:42', channel: 'mail', provider: 'smtp' }],
    ['ep: Mail:SMTP:a:b ', { kind: 'endpoint', endpointKey: 'mail:smtp:a:b', externalId: 'a:b' }],
    ['mail:s:42', null],
    [
      'extchat:TG:Bot:-:Chat:id:with:colons',
      {
        kind: 'external',
        channel: 'tg',
        provider: 'bot',
        account: null,
        scope: 'chat',
        externalId: 'id:with:colons',
        native: true,
      },
    ],
    ['extchat:tg::acc::1', { kind: 'external', provider: null, account: 'acc', scope: null, externalId: '1' }],
    ['extchat:tg:bot:acc:chat', null],
    ['extchat::bot:acc:chat:1', null],
    ['x:TG:12:3', { kind: 'external', channel: 'tg', externalId: '12:3', provider: null, native: false }],
    ['x:t:12', null],
    ['hello world', null],
    ['', null],
    ['   ', null],
  ])('%j', (input, expected) => {
    const result = parseChatAddress(input);
    if (expected === null) expect(result).toBeNull();
    else expect(result).toMatchObject(expected);
  });
});

describe('chatAddressOf', () => {
  it.each([
    [{ session_meta: { is_self_chat: 1, session_key: KEY } }, undefined, 'self'],
    [{ session_meta: { chat_kind: 'favorites' } }, undefined, 'self'],
    [{ session_meta: { type: 'group', public_name: '@Team', session_public: 'abcd' } }, undefined, '@team'],
    [{ data: { type: 'group', session_public: 'abcd' } }, undefined, 'g:abcd'],
    [{ session_public: 'abcd', id: KEY }, undefined, 's:abcd'],
    [{ id: 42, session_id: KEY }, undefined, KEY],
    [{ id: 42 }, { session_key: KEY }, KEY],
    [{ id: 42 }, { type: 'group', public_name: 'x' }, '@x'],
    [{ id: 42 }, undefined, ''],
  ])('%j + %j → %j', (chat, meta, address) => {
    expect(chatAddressOf(chat, meta)).toBe(address);
  });

  it('personCodeOf drops the first matching prefix, without case', () => {
    expect(personCodeOf(' @object:person:AB1 ')).toBe('AB1');
    expect(personCodeOf('Person:x')).toBe('x');
    expect(personCodeOf('abc')).toBe('abc');
  });
});
