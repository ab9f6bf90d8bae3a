import { describe, expect, it } from 'vitest';
import { inviteErrorText, isValidGroupName, joinedSessionOf, normalizeGroupName, readInviteInfo } from './inviteModel';

describe('public names', () => {
  it.each([
    ['@Team', 'team', true],
    ['@ab', 'ab', false],
    ['1team', '1team', false],
    ['  @my_group ', 'my_group', true],
  ])('%j', (given, normal, valid) => {
    expect(normalizeGroupName(given)).toBe(normal);
    expect(isValidGroupName(given)).toBe(valid);
  });
});

describe('invitations', () => {
  it('reads the session from data, data.data or the body', () => {
    expect(joinedSessionOf({ data: { data: { session_id: 'S2' } } })).toBe('S2');
    expect(joinedSessionOf({ session_id: 'S3' })).toBe('S3');
    expect(joinedSessionOf({ data: { session: { id: 'S4' } } })).toBe('S4');
    expect(
      readInviteInfo({ data: { max_uses: 5, uses_count: 7, session: { name: 'G' } }, flags: { can_join: 1 } }),
    ).toMatchObject({
      name: 'G',
      maxUses: 5,
      usesCount: 7,
      flags: { can_join: true },
    });
  });
  it('maps the first error code contained in the answer', () => {
    expect(inviteErrorText({ response: { data: { err_code: 'CHAT_INVITE_EXPIRED_X' } } })).toBe('Эта ссылка истекла');
    expect(inviteErrorText(new Error(''))).toBe('Ссылка недействительна');
  });
});
