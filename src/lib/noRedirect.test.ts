import { afterEach, describe, expect, test, vi } from 'vitest';
import { fetchWithoutRedirect, REDIRECT_REFUSED_TEXT, RedirectRefusedError } from './noRedirect';

describe('a request that must not follow a redirect', () => {
  afterEach(() => vi.unstubAllGlobals());

  const answer = (status: number, type: ResponseType = 'basic') => ({ status, type }) as Response;

  test.each([
    ['a stopped redirect (opaque, status 0)', answer(0, 'opaqueredirect')],
    ['a redirect handed over as is', answer(307)],
    ['a 302', answer(302)],
  ])('%s is refused with our text', async (_, response) => {
    const fetched = vi.fn(() => Promise.resolve(response));
    vi.stubGlobal('fetch', fetched);
    await expect(fetchWithoutRedirect('https://chat.example.org/api/user/auth', { method: 'POST' })).rejects.toThrow(
      new RedirectRefusedError(0).message,
    );
    expect(fetched).toHaveBeenCalledWith('https://chat.example.org/api/user/auth', {
      method: 'POST',
      redirect: 'manual',
    });
  });

  test('any other answer is handed back, errors included', async () => {
    vi.stubGlobal('fetch', () => Promise.resolve(answer(401)));
    expect((await fetchWithoutRedirect('https://chat.example.org/api/User/me')).status).toBe(401);
    expect(REDIRECT_REFUSED_TEXT).toMatch(/^Сервер перенаправил/);
  });
});
