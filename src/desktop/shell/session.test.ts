import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_ORIGIN, AUTH_TOKEN, SESSION_TOKEN, useRuntime } from '../../test/apiWorld';
import { getChatRuntime, whenSessionMirrorSettled } from '../../platform/runtime/chatRuntime';
import {
  checkCurrentUser,
  CurrentUserCheckError,
  lastUserOf,
  storeSessionFromAnswer,
  withSessionParameter,
} from './session';

type Call = { name: string; payload: Record<string, unknown> };
let calls: Call[];

beforeEach(() => {
  calls = [];
  window.__DEZAVU_IPC__ = {
    windowLabel: 'main',
    invoke: async (name, payload) => {
      calls.push({ name, payload: payload as Record<string, unknown> });
      return null;
    },
    listen: () => 0,
    unlisten: () => undefined,
  };
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  useRuntime({ profileId: 'p-fake0001', storageNamespace: 'profile.p-fake0001' });
  return whenSessionMirrorSettled().then(() => {
    calls = [];
  });
});
afterEach(() => {
  delete window.__DEZAVU_IPC__;
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function serve(status: number, body: string) {
  const fetchMock = vi.fn(async () => new Response(body, { status }));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

const namesOf = () => calls.map((call) => call.name);

describe('checkCurrentUser', () => {
  it('asks /api/User/me with the session as qz_session and no cookies', async () => {
    const fetchMock = serve(200, JSON.stringify({ success: true, registered: true, user: { name: 'Анна' } }));
    const outcome = await checkCurrentUser();
    expect(outcome).toMatchObject({ registered: true, user: { name: 'Анна' } });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe(`${API_ORIGIN}/api/User/me?qz_session=${SESSION_TOKEN}`);
    expect(init.credentials).toBe('omit');
    await vi.waitFor(() => expect(namesOf()).toContain('qz_profile_update_last_user'));
  });

  it.each([
    [401, '{"success":false}'],
    [403, ''],
    [200, '{"success":false,"err_code":"AUTH_REQUIRED"}'],
    [200, '{"success":false,"code":"forbidden"}'],
  ])('status %s %s: anonymous and the session cleared', async (status, body) => {
    serve(status, body);
    expect(await checkCurrentUser()).toMatchObject({ registered: false, user: null });
    expect(namesOf()).toContain('qz_profile_clear_session');
    expect(getChatRuntime().sessionToken).toBeNull();
  });

  it('200 with an empty body is anonymous, with nothing cleared', async () => {
    serve(200, '');
    expect(await checkCurrentUser()).toEqual({ registered: false, user: null, raw: null });
    expect(namesOf()).not.toContain('qz_profile_clear_session');
  });

  it.each([
    [500, '', 'Ошибка /api/User/me: HTTP 500'],
    [500, `<html>${'x'.repeat(300)}`, `Некорректный JSON от /api/User/me: <html>${'x'.repeat(154)}`],
    [200, '{"success":false,"err_code":"db","err":"База недоступна"}', 'База недоступна'],
    [502, '{"error":"Bad gateway"}', 'Bad gateway'],
  ])('status %s: fails with its text', async (status, body, message) => {
    serve(status, body);
    await expect(checkCurrentUser()).rejects.toThrow(message);
    expect(namesOf()).not.toContain('qz_profile_clear_session');
  });

  // Which failures name the address as the likely cause (the screen then shows its own text).
  it.each([
    ['a refused connection', () => Promise.reject(new TypeError('Failed to fetch')), 'unreachable'],
    ['a gateway page', () => Promise.resolve(new Response('<html>502</html>', { status: 502 })), 'unreachable'],
    ['an ordinary site', () => Promise.resolve(new Response('<!doctype html><html>', { status: 200 })), 'notServer'],
    ['a missing page', () => Promise.resolve(new Response('', { status: 404 })), 'notServer'],
    ['a server error', () => Promise.resolve(new Response('', { status: 500 })), null],
    ['an API refusal', () => Promise.resolve(new Response('{"err":"Нет"}', { status: 404 })), null],
  ])('%s: problem %s', async (_name, answer, problem) => {
    // The probe after a failed request finds nothing at the address.
    vi.stubGlobal(
      'fetch',
      vi.fn((_url: string, init?: RequestInit) =>
        init?.mode === 'no-cors' ? Promise.reject(new TypeError('Failed to fetch')) : answer(),
      ),
    );
    const failure = await checkCurrentUser().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(CurrentUserCheckError);
    expect((failure as CurrentUserCheckError).problem).toBe(problem);
  });

  it('a site that refuses the page but answers a plain request is no server of ours', async () => {
    const fetchMock = vi.fn(async (_url: string, init?: RequestInit) => {
      if (init?.mode === 'no-cors') return new Response(null, { status: 200 });
      throw new TypeError('Load failed');
    });
    vi.stubGlobal('fetch', fetchMock);
    const failure = await checkCurrentUser().catch((error: unknown) => error);
    expect(failure).toMatchObject({ problem: 'notServer', message: 'Load failed' });
    expect(fetchMock.mock.calls[1]).toEqual([
      `${API_ORIGIN}/`,
      expect.objectContaining({ mode: 'no-cors', credentials: 'omit' }),
    ]);
  });

  it('an aborted check is not a failure of the address', async () => {
    const controller = new AbortController();
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => {
        controller.abort();
        throw new DOMException('The operation was aborted.', 'AbortError');
      }),
    );
    const failure = await checkCurrentUser(controller.signal).catch((error: unknown) => error);
    expect(failure).not.toBeInstanceOf(CurrentUserCheckError);
  });

  it('a registered answer with tokens merges them into the saved session and mirrors the last user', async () => {
    serve(
      200,
      JSON.stringify({
        success: true,
        registered: true,
        user: { phone: '+79991234567' },
        sessid: 'NEWsession00000000000001',
      }),
    );
    await checkCurrentUser();
    await whenSessionMirrorSettled();
    const set = calls.find((call) => call.name === 'qz_profile_set_session');
    expect(set?.payload).toMatchObject({
      profileId: 'p-fake0001',
      sessionToken: 'NEWsession00000000000001',
      replaceCredentials: false,
      user: { name: '+79991234567', role: null, avatar: null },
    });
    await vi.waitFor(() =>
      expect(calls.find((call) => call.name === 'qz_profile_update_last_user')?.payload.user).toEqual({
        name: '+79991234567',
        role: null,
        avatar: null,
      }),
    );
  });
});

describe('session helpers', () => {
  it.each([
    ['https://x/a', 'T 1', 'https://x/a?qz_session=T%201'],
    ['https://x/a?b=1', 'T', 'https://x/a?b=1&qz_session=T'],
    ['https://x/a?sessid=S', 'T', 'https://x/a?sessid=S'],
    ['https://x/a?qz_session=S', 'T', 'https://x/a?qz_session=S'],
    ['https://x/a', '', 'https://x/a'],
  ])('withSessionParameter(%s, %j)', (url, token, expected) => {
    expect(withSessionParameter(url, token)).toBe(expected);
  });

  it.each([
    [
      { first_name: ' ', name: 'Анна', role: { name: 'admin' }, image: { tiny: '', compact: 'c.png' } },
      { name: 'Анна', role: 'admin', avatar: 'c.png' },
    ],
    [
      { email: 'a@b.c', image: '', photo: 'p.png' },
      { name: 'a@b.c', role: null, avatar: 'p.png' },
    ],
    [{ image: { url: 'u.png' } }, { name: null, role: null, avatar: 'u.png' }],
    [{ name: ' ' }, null],
  ])('lastUserOf %o', (user, expected) => {
    expect(lastUserOf(user)).toEqual(expected);
  });

  it('a sign-in answer replaces the credentials and adopts the authorization token', async () => {
    // Signed out first, as the form is shown only then.
    serve(401, '');
    await checkCurrentUser();
    calls = [];
    const stored = await storeSessionFromAnswer(
      { authorization_token: AUTH_TOKEN, user: { name: 'B' } },
      undefined,
      true,
    );
    expect(stored).toBe(true);
    expect(calls[0]).toEqual({
      name: 'qz_profile_set_session',
      payload: {
        profileId: 'p-fake0001',
        sessionToken: null,
        authorizationToken: AUTH_TOKEN,
        refreshToken: null,
        replaceCredentials: true,
        user: { name: 'B', role: null, avatar: null },
      },
    });
    expect(getChatRuntime().authorizationToken).toBe(AUTH_TOKEN);
    expect(getChatRuntime().sessionToken).toBeNull();
  });

  it('an answer without tokens in replace mode clears the session and answers false', async () => {
    expect(await storeSessionFromAnswer({ user: { name: 'B' } }, undefined, true)).toBe(false);
    expect(namesOf()).toEqual(['qz_profile_clear_session']);
  });
});
