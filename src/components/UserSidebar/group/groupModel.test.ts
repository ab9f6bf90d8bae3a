import { inviteLinkOf, publicNameOf, settingValueOf } from '../../../api/decoders/groupSettings';
import {
  builtPublicLink,
  inviteCreateBody,
  inviteShareUrl,
  inviteTagOf,
  isValidPublicName,
  normalizePublicName,
} from './groupModel';
import { GROUP_TEXTS as T } from './texts';

const ORIGIN = 'https://chat.example.org';

describe('public names', () => {
  it.each([
    ['@My_Group', 'my_group', true],
    ['  shop  ', 'shop', true],
    ['', '', true],
    ['ab', 'ab', false],
    ['1shop', '1shop', false],
    ['магазин', 'магазин', false],
    [`a${'b'.repeat(31)}`, `a${'b'.repeat(31)}`, true],
    [`a${'b'.repeat(32)}`, `a${'b'.repeat(32)}`, false],
  ])('%j', (typed, normalized, valid) => {
    expect(normalizePublicName(typed)).toBe(normalized);
    expect(isValidPublicName(normalizePublicName(typed))).toBe(valid);
  });

  it('builds the link on the shareable origin, never on the page', () => {
    expect(builtPublicLink(`${ORIGIN}/`, 'my_group')).toBe(`${ORIGIN}/?g=%40my_group`);
    expect(builtPublicLink('', 'my_group')).toBe('');
  });
});

describe('invitations', () => {
  it.each([
    ['an absolute address', { url: 'https://join.example.org/x', token: 't' }, 'https://join.example.org/x'],
    ['a query', { url: '?invite=abc', token: '' }, `${ORIGIN}/?invite=abc`],
    ['a path', { url: '/join/abc', token: '' }, `${ORIGIN}/join/abc`],
    ['only a token', { url: '', token: 'a b' }, `${ORIGIN}/?invite=a%20b`],
    ['a relative word', { url: 'join/abc', token: '' }, 'join/abc'],
  ])('the share address of %s', (_case, record, expected) => {
    expect(inviteShareUrl(record, ORIGIN)).toBe(expected);
  });

  it.each([
    [T.expiryChoices[0], T.limitChoices[0], { session_id: 'S' }],
    [T.expiryChoices[2], T.limitChoices[0], { session_id: 'S', ttl_sec: 604_800 }],
    [T.expiryChoices[0], T.limitChoices[3], { session_id: 'S', max_uses: 100 }],
  ])('%j and %j', ([, ttl], [, max], expected) => {
    expect(inviteCreateBody('S', ttl, max)).toEqual(expected);
  });

  it.each([
    [{ data: null }, 'none'],
    [{ data: { invite_url: '?invite=a', token: 'a' } }, 'active'],
    [{ data: { url: '?invite=a', revoked_at: '2026-01-01' } }, 'revoked'],
    [{ data: { url: '?invite=a', flags: { is_expired: 1 } } }, 'expired'],
    [{ url: '?invite=a', flags: { is_used_up: true } }, 'usedUp'],
  ])('the state of %j', (answer, tag) => {
    expect(inviteTagOf(inviteLinkOf(answer))).toBe(tag);
  });
});

describe('setting reads', () => {
  it.each([
    [{ success: true, members_hidden: 1 }, true],
    [{ success: true, data: { members_hidden: '1' } }, true],
    [{ success: true, data: { members_hidden: 0 } }, false],
    [{ success: true, members_hidden: 2 }, false],
    [{ success: true }, null],
  ])('%j', (answer, expected) => {
    expect(settingValueOf(answer, 'members_hidden')).toBe(expected);
  });

  it('reads the public name in camelCase too', () => {
    expect(
      publicNameOf({ data: { publicName: 'shop', publicJoinEnabled: 1, publicUrl: 'https://x/?g=%40shop' } }),
    ).toEqual({
      public_name: 'shop',
      public_join_enabled: true,
      public_url: 'https://x/?g=%40shop',
    });
  });
});
