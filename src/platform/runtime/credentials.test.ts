import { describe, expect, it } from 'vitest';
import { buildSessionCheckRequest, extractAuthCredentials } from './credentials';
import { AUTHORIZATION_TOKEN_PREFIX } from './tokens';

const AUTH = `${AUTHORIZATION_TOKEN_PREFIX}abc123`;

describe('extractAuthCredentials', () => {
  it.each([
    [
      'cookie transport answers nothing',
      { auth: { transport: 'cookie', sessid: 'S', authorization_token: AUTH } },
      [null, null, null],
    ],
    ['unknown transport answers nothing', { auth: { transport: 'magic', token: 'S' } }, [null, null, null]],
    ['data.auth sessid', { data: { auth: { sessid: 'SESSION-TEXT' } } }, [null, 'SESSION-TEXT', null]],
    ['bearer token', { auth: { transport: 'Bearer', token: AUTH, refresh_token: 'R' } }, [AUTH, null, 'R']],
    [
      'bearer token without the prefix is dropped',
      { auth: { transport: 'bearer', token: 'plain' } },
      [null, null, null],
    ],
    ['bare prefixed token', { result: { token: AUTH } }, [AUTH, null, null]],
    ['bare plain token is a session', { token: 'plain' }, [null, 'plain', null]],
    ['sid transport', { auth: { transport: 'sid', token: 'S2' } }, [null, 'S2', null]],
    ['"null" texts are skipped', { auth: { sessid: 'null' }, data: { sessid: 'S3' } }, [null, 'S3', null]],
    ['not an object', 'text', [null, null, null]],
  ])('%s', (_name, body, [authorizationToken, sessionToken, refreshToken]) => {
    expect(extractAuthCredentials(body)).toEqual({ authorizationToken, sessionToken, refreshToken });
  });
});

describe('buildSessionCheckRequest', () => {
  it('drops the session when an authorization header is present', () => {
    expect(
      buildSessionCheckRequest({
        sessionToken: ' S ',
        serverAccessHeaders: { 'X-QZ-Server-Key': 'k' },
        authorizationHeaders: { authorization: 'Bearer x' },
      }),
    ).toEqual({
      sessionToken: null,
      headers: { Accept: 'application/json', 'X-QZ-Server-Key': 'k', authorization: 'Bearer x' },
      credentials: 'omit',
    });
  });

  it('keeps a trimmed session without authorization', () => {
    expect(buildSessionCheckRequest({ sessionToken: ' S ' }).sessionToken).toBe('S');
    expect(buildSessionCheckRequest({ sessionToken: '  ' }).sessionToken).toBeNull();
  });
});
