import { afterEach, describe, expect, it, vi } from 'vitest';
import { API_ORIGIN } from '../../test/apiWorld';
import { postAuthForm } from './desktopAuthApi';

afterEach(() => vi.unstubAllGlobals());

function serve(status: number, body: string) {
  const fetchMock = vi.fn(async () => new Response(body, { status }));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

describe('postAuthForm', () => {
  it.each([
    [
      200,
      '{"success":true,"data":{"user":{"id":1}}}',
      { success: false, error: 'Сервер подтвердил вход, но не выдал токен для desktop-приложения. Повторите вход.' },
    ],
    [200, '<html>', { success: false, error: 'Сервер авторизации вернул некорректный ответ.' }],
    [401, '{"success":true,"sessid":"X"}', { success: false, error: 'Ошибка авторизации.' }],
    [200, '{"success":false,"err":"Неверный пароль"}', { success: false, error: 'Неверный пароль' }],
    [200, '', { success: false, error: 'Ошибка авторизации.' }],
    [200, '[1]', { success: false, error: 'Ошибка авторизации.' }],
    [500, '{"success":true,"error":"Сбой"}', { success: false, error: 'Сбой' }],
  ])('status %s %s', async (status, body, expected) => {
    serve(status, body);
    expect(await postAuthForm(API_ORIGIN, '/api/user/auth', { login: 'a' })).toEqual(expected);
  });

  it('answers the normalised data of an answer with a token, without cookies', async () => {
    const fetchMock = serve(
      200,
      JSON.stringify({ success: true, sessid: 'SIGNsession0000000000001', data: { user: { id: 1 } } }),
    );
    const result = await postAuthForm(`${API_ORIGIN}/`, '/api/user/auth', { login: 'a', pass: null });
    expect(result).toMatchObject({ success: true, data: { sessid: 'SIGNsession0000000000001', user: { id: 1 } } });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe(`${API_ORIGIN}/api/user/auth`);
    expect(init.credentials).toBe('omit');
    expect(init.body).toBe('login=a&pass=');
  });

  it('a network failure answers its message', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => Promise.reject(new TypeError('Failed to fetch'))),
    );
    expect(await postAuthForm(API_ORIGIN, '/api/user/auth')).toEqual({ success: false, error: 'Failed to fetch' });
  });
});
