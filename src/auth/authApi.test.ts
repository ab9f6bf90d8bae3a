import { afterEach, describe, expect, it, vi } from 'vitest';
import { createAuthApi, normalizeAuthAnswer } from './authApi';
import { encodeForm } from './formPost';
import { loadAuthInfo } from './authInfo';
import { allowedProviderScript, identityStartUrl, providerErrorDetails } from './providers';
import { allowedIdentifiers, loginLabel } from './SignInForm';

function answer(status: number, body: string) {
  return new Response(body, { status, headers: { 'Content-Type': 'application/json' } });
}

afterEach(() => vi.unstubAllGlobals());

describe('normalizeAuthAnswer', () => {
  it('copies top-level tokens and user into data where data lacks them', () => {
    expect(
      normalizeAuthAnswer({
        success: true,
        sessid: 'S',
        user: { id: 1 },
        data: { sessid: null, token: 'T', other: 1 },
      }),
    ).toEqual({ sessid: 'S', user: { id: 1 }, token: 'T', other: 1 });
    expect(normalizeAuthAnswer({ success: true, authorization_token: 'A' })).toMatchObject({
      authorization_token: 'A',
    });
  });
});

describe('sign-in API', () => {
  it('posts URL-encoded fields (objects as JSON, null as JSON, absent as empty) with cookies', async () => {
    expect(encodeForm({ a: 'x y', b: { c: 1 }, n: null, u: undefined, k: 3 })).toBe(
      'a=x+y&b=%7B%22c%22%3A1%7D&n=null&u=&k=3',
    );
    const fetchMock = vi.fn(async () => answer(200, '{"success":"ok","data":{"user":{"id":1}},"redirect":"/r"}'));
    vi.stubGlobal('fetch', fetchMock);
    const result = await createAuthApi('https://chat.example/').login({ login: 'me', password: 'pw' });
    expect(result).toEqual({
      success: true,
      data: { user: { id: 1 }, redirect: '/r' },
      message: undefined,
      redirect: '/r',
    });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('https://chat.example/api/user/auth');
    expect(init.body).toBe('login=me&pass=pw');
    expect(init.credentials).toBe('include');
  });

  it.each([
    ['not json', { success: false, error: 'Bad JSON: not json' }],
    ['', { success: false, error: 'Bad JSON: ' }],
    ['[1]', { success: false, error: 'Bad JSON: [1]' }],
    ['{"success":false,"err":"E1","error":"E2"}', { success: false, error: 'E1' }],
    ['{"success":false,"message":"M"}', { success: false, error: 'M' }],
  ])('answer %s gives %o', async (body, expected) => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => answer(200, body)),
    );
    expect(await createAuthApi('').login({ login: 'a', password: 'b' })).toEqual(expected);
  });

  it('recovery send answers the session and time-out from the top level or data', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => answer(200, '{"success":true,"data":{"session":"s1","timeoutPeriod":30}}')),
    );
    const result = await createAuthApi('').recoverySendCode('a@b.c');
    expect(result.success && result.data).toEqual({ session: 's1', timeoutPeriod: 30 });
  });
});

describe('loadAuthInfo', () => {
  it('falls back to the older route on 404 and shares a pending request', async () => {
    const fetchMock = vi.fn(async (url: string) =>
      url.endsWith('/auth/info')
        ? answer(404, '')
        : answer(200, '{"success":true,"data":{"settings":{"a":1},"registered":false,"user":null}}'),
    );
    vi.stubGlobal('fetch', fetchMock);
    const [first, second] = await Promise.all([loadAuthInfo('https://x'), loadAuthInfo('https://x')]);
    expect(first).toBe(second);
    expect(first).toEqual({ settings: { a: 1 }, registered: false, user: null });
    expect(fetchMock.mock.calls.map((call) => call[0])).toEqual([
      'https://x/api/User/auth/info',
      'https://x/api/User/authInfo',
    ]);
  });

  it.each([
    [answer(500, ''), 'Auth info HTTP 500', 1],
    [answer(200, '{"success":false,"err_code":"unknown_api_method"}'), 'Failed to load auth info', 2],
    [answer(200, '{"success":false,"error":"Method Not Allowed"}'), 'Method Not Allowed', 2],
    [answer(200, '{"success":false,"error":"denied"}'), 'denied', 1],
  ])('a failure %#: %s, %s request(s)', async (first, message, requests) => {
    const fetchMock = vi.fn(async () => first.clone());
    vi.stubGlobal('fetch', fetchMock);
    await expect(loadAuthInfo('https://y')).rejects.toThrow(message);
    expect(fetchMock).toHaveBeenCalledTimes(requests);
  });
});

describe('providers', () => {
  it.each([
    ['https://telegram.org/js/telegram-widget.js?22', 'https://chat.example', true],
    ['https://accounts.google.com/gsi/client', 'https://chat.example', true],
    ['https://chat.example/widget.js', 'https://chat.example', true],
    // Only the exact provider files: not another version, another file of the provider, or a package CDN.
    ['https://telegram.org/js/telegram-widget.js', 'https://chat.example', false],
    ['https://telegram.org/js/telegram-widget.js?21', 'https://chat.example', false],
    ['https://telegram.org/js/other.js', 'https://chat.example', false],
    ['https://accounts.google.com/gsi/client/../../evil.js', 'https://chat.example', false],
    ['https://unpkg.com/any-package/x.js', 'https://chat.example', false],
    ['https://unpkg.com/@vkid/sdk/dist-sdk/umd/index.js', 'http://chat.example', false],
    ['https://yastatic.net/jquery/3.3.1/jquery.min.js', 'https://chat.example', false],
    ['https://user:pw@telegram.org/js/telegram-widget.js?22', 'https://chat.example', false],
    ['http://telegram.org/js/telegram-widget.js', 'https://chat.example', false],
    ['https://evil.example/widget.js', 'https://chat.example', false],
    ['//telegram.org/widget.js', 'https://chat.example', false],
    ['javascript:alert(1)', 'https://chat.example', false],
  ])('script %s on %s loads: %s', (script, base, allowed) => {
    expect(allowedProviderScript(script, base) !== null).toBe(allowed);
  });

  it.each([
    [
      { startPath: '/id/start', popupCompletePath: '/id/done' },
      'https://chat.example/id/start?auto=1&return=%2Fid%2Fdone',
    ],
    [{ startPath: '//evil.example/x', popupCompletePath: '/id/done' }, null],
    [{ startPath: '/id/start?x=1', popupCompletePath: '/id/done' }, null],
    [{ startPath: '/id/start', popupCompletePath: 'https://evil.example' }, null],
    [{ startPath: '/id/start' }, null],
  ])('identity start address of %o', (entry, expected) => {
    expect(identityStartUrl('https://chat.example/api', entry)).toBe(expected);
  });

  it('error details: entries, the yandex state mismatch, the error text, else the code', () => {
    expect(
      providerErrorDetails('yandex', {
        errors: [{ code: 'invalid_state' }, { message: 'm1' }, { code: 'c2' }],
        error: 'e',
      }),
    ).toBe(
      'несовпадение параметра state (возможно, страница устарела, открыто несколько вкладок или сброшены cookie); m1; c2; e',
    );
    expect(providerErrorDetails('vk', { errors: [{ code: 'invalid_state' }] })).toBe('invalid_state');
    expect(providerErrorDetails('vk', { code: 42 })).toBe('code: 42');
  });
});

describe('login field', () => {
  it.each([
    [{}, 'Логин, email или телефон', 'email / phone / login'],
    [{ signin: { allowIdentifiers: ['email', 'phone'] } }, 'email или телефон', 'email / phone'],
    [{ signin: { allowIdentifiers: [] } }, 'Логин', ''],
    [{ signin: { allowIdentifiers: ['phone'] } }, 'телефон', 'phone'],
  ])('settings %o: label %s, placeholder %s', (settings, label, placeholder) => {
    const ids = allowedIdentifiers(settings);
    expect(loginLabel(ids)).toBe(label);
    expect(ids.join(' / ')).toBe(placeholder);
  });
});
