import { inspect } from 'node:util';
import { delay, http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { API_ORIGIN, AUTH_TOKEN, SESSION_TOKEN, captureAlerts, useRuntime } from '../test/apiWorld';

vi.hoisted(() => {
  window.QZ_CHAT_RUNTIME = {
    apiBaseUrl: 'https://chat.example.test',
    locationOrigin: 'https://chat.example.test',
    sessionToken: 'SESStoken0000000000000001',
  };
});

import { getChatRuntime } from '../platform/runtime/chatRuntime';
import { CONSOLE } from '../platform/texts';
import { API_TEXTS, apiClient, apiFiles, chatApiPost, REDIRECT_REFUSED_CODE } from './client';
import { DESKTOP_API_BASE_MISSING, GUARD_TEXTS, resolveDesktopApiBase } from './desktopGuard';
import { ApiEnvelopeError } from './errors';
import { messageSendRequest } from './chatApi';

interface Seen {
  method: string;
  url: URL;
  headers: Headers;
  credentials: RequestCredentials;
  body: string;
}

const seen: Seen[] = [];
let answer: () => Response | Promise<Response> = () => HttpResponse.json({ success: true, data: {} });

const record = async (request: Request) => {
  seen.push({
    method: request.method,
    url: new URL(request.url),
    headers: request.headers,
    credentials: request.credentials,
    body: request.method === 'GET' ? '' : await request.text(),
  });
  return answer();
};

const server = setupServer(
  http.all(`${API_ORIGIN}/*`, ({ request }) => record(request)),
  http.all('https://cdn.other.test/*', ({ request }) => record(request)),
);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());
beforeEach(() => {
  seen.length = 0;
  answer = () => HttpResponse.json({ success: true, data: {} });
  useRuntime();
  delete window.QZ_DESKTOP_CONFIG;
  delete window.QZ_DESKTOP_BOOTSTRAP;
});
afterEach(() => {
  vi.restoreAllMocks();
});

const CARRIERS = ['qz_session', 'sessid', 'dezavu_runtime_session'];

describe('desktop guard', () => {
  it('skips loopback, .localhost and scheme-less candidates and refuses without a base, alerting even when suppressed', async () => {
    // The runtime refuses the loopback base as it is set, and says so on the console.
    const blocked = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    useRuntime({ apiBaseUrl: 'http://127.0.0.1:9000', locationOrigin: 'https://app.localhost/' });
    expect(blocked).toHaveBeenCalledWith(CONSOLE.apiBaseBlocked, 'http://127.0.0.1:9000');
    window.QZ_DESKTOP_CONFIG = { raw: { backend: { host: 'chat.example.test' } } } as never;
    expect(resolveDesktopApiBase()).toBe('');
    const alerts = captureAlerts();
    const failure = await apiClient
      .get('http://localhost/api/Chat/list?page=2', { suppressErrorAlert: true })
      .catch((error: unknown) => error);
    expect(failure).toMatchObject({ code: DESKTOP_API_BASE_MISSING, message: GUARD_TEXTS.absolute });
    expect(alerts).toEqual([{ type: 'error', message: GUARD_TEXTS.absolute }]);
    expect(seen).toHaveLength(0);
  });

  it('sends a loopback request to the first usable candidate with its path and query, trailing slashes cut', async () => {
    useRuntime({ apiBaseUrl: '', locationOrigin: 'https://app.localhost' });
    window.QZ_DESKTOP_BOOTSTRAP = { activeProfile: { origin: `${API_ORIGIN}//` } } as never;
    expect(resolveDesktopApiBase()).toBe(API_ORIGIN);
    await apiClient.get('http://localhost:1420/api/Chat/list?page=2#top');
    expect(seen[0].url.origin).toBe(API_ORIGIN);
    expect(seen[0].url.pathname).toBe('/api/Chat/list');
    expect(seen[0].url.searchParams.get('page')).toBe('2');
  });
});

describe('session carriers', () => {
  it('GET carries the token in the query only; POST in the header and the body', async () => {
    await apiClient.get('/api/Chat/ping', { params: { a: 1 } });
    await apiClient.post('/api/Chat/list', { scope: 'chats' });
    const [get, post] = seen;
    expect(get.url.searchParams.get('qz_session')).toBe(SESSION_TOKEN);
    expect(get.url.searchParams.get('a')).toBe('1');
    expect(get.headers.get('x-qz-session')).toBeNull();
    expect(post.headers.get('x-qz-session')).toBe(SESSION_TOKEN);
    expect(JSON.parse(post.body)).toEqual({ scope: 'chats', qz_session: SESSION_TOKEN });
    expect(post.url.search).toBe('');
    expect(seen.every((call) => call.credentials === 'include')).toBe(true);
    // The web view's own User-Agent, not one named by the HTTP library.
    expect(seen.map((call) => call.headers.get('user-agent'))).toEqual([null, null]);
  });

  it('keeps a non-blank qz_session already in form data', async () => {
    const form = new FormData();
    form.set('qz_session', 'SESSmine00000000000000001');
    await apiClient.post('/api/files/upload', form);
    expect(seen[0].body).toContain('SESSmine00000000000000001');
    expect(seen[0].body).not.toContain(SESSION_TOKEN);
  });

  it('Authorization mode strips every session carrier and sends the authorization and server-access headers', async () => {
    useRuntime({
      sessionToken: undefined,
      authorizationToken: AUTH_TOKEN,
      serverAccessHeaders: { 'X-QZ-Server-Key': 'k1' },
    });
    await apiClient.post(
      '/api/Chat/list?sessid=a&Qz_Session=b&keep=1#frag',
      { dezavu_runtime_session: 'c', qz_session: 'd', scope: 'all' },
      { headers: { 'X-QZ-Session': 'e', 'x-qz-session-id': 'f' }, params: { sessid: 'g', page: 1 } },
    );
    await apiClient.get('/api/Chat/ping?qz_session=h');
    const [post, get] = seen;
    expect(post.headers.get('authorization')).toBe(`Bearer ${AUTH_TOKEN}`);
    expect(post.headers.get('x-qz-server-key')).toBe('k1');
    expect(post.headers.get('x-qz-session')).toBeNull();
    expect(post.headers.get('x-qz-session-id')).toBeNull();
    expect([...post.url.searchParams.keys()].sort()).toEqual(['keep', 'page']);
    expect(JSON.parse(post.body)).toEqual({ scope: 'all' });
    expect(get.url.search).toBe('');
    expect(get.headers.get('authorization')).toBe(`Bearer ${AUTH_TOKEN}`);
  });

  it('a request to another origin carries no cookies, session or authorization', async () => {
    useRuntime({ authorizationToken: AUTH_TOKEN });
    await apiClient.post('https://cdn.other.test/upload?qz_session=x', { a: 1 });
    useRuntime();
    await apiFiles.get('https://cdn.other.test/file.bin');
    for (const call of seen) {
      expect(call.url.origin).toBe('https://cdn.other.test');
      expect(call.credentials).not.toBe('include');
      expect(call.headers.get('authorization')).toBeNull();
      expect(call.headers.get('x-qz-session')).toBeNull();
      for (const name of CARRIERS) expect(call.url.searchParams.has(name)).toBe(false);
      expect(call.body).not.toContain('qz_session');
    }
  });
});

describe('answers', () => {
  it('adopts a different sessid from a success:false answer before rejecting with the envelope failure', async () => {
    const alerts = captureAlerts();
    answer = () =>
      HttpResponse.json({ success: false, err_code: 'x_denied', data: { sessid: 'SESSnewtoken000000000002' } });
    const failure = await chatApiPost(`${API_ORIGIN}/api/Chat/list`, {}).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiEnvelopeError);
    expect(failure).toMatchObject({ message: 'Ошибка запроса', err_code: 'x_denied' });
    expect((failure as ApiEnvelopeError).payload).toMatchObject({ success: false });
    expect(getChatRuntime().sessionToken).toBe('SESSnewtoken000000000002');
    expect(alerts).toEqual([{ type: 'error', message: 'Ошибка запроса' }]);
  });

  it('leaves the session alone when the answer names the current token or a malformed one; takes a header token', async () => {
    answer = () => HttpResponse.json({ success: true, data: { sessid: SESSION_TOKEN } });
    await apiClient.post('/api/Chat/list', {});
    answer = () => HttpResponse.json({ success: true, sessid: 'bad token!' });
    await apiClient.post('/api/Chat/list', {});
    expect(getChatRuntime().sessionToken).toBe(SESSION_TOKEN);
    answer = () => HttpResponse.json({ ok: 1 }, { headers: { 'X-Session-Id': 'SESSfromheader0000000003' } });
    await apiClient.post('/api/Chat/list', {});
    expect(getChatRuntime().sessionToken).toBe('SESSfromheader0000000003');
  });

  it('suppressErrorAlert keeps the rejection and drops the alert', async () => {
    const alerts = captureAlerts();
    answer = () => HttpResponse.json({ success: false, err: 'Нельзя' });
    await expect(apiClient.post('/api/Chat/list', {}, { suppressErrorAlert: true })).rejects.toMatchObject({
      message: 'Нельзя',
    });
    expect(alerts).toEqual([]);
  });

  it.each([
    [400, { err: 'Плохое поле' }, 'Плохое поле'],
    [400, {}, API_TEXTS.badRequest],
    [401, {}, API_TEXTS.unauthorized],
    [403, {}, API_TEXTS.forbidden],
    [404, {}, API_TEXTS.notFound],
    [503, {}, API_TEXTS.serverLater],
    [418, {}, API_TEXTS.server],
  ])('HTTP %i alerts its text', async (status, body, text) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const alerts = captureAlerts();
    answer = () => HttpResponse.json(body, { status });
    await expect(apiClient.post('/api/Chat/list', {})).rejects.toMatchObject({ response: { status } });
    expect(alerts).toEqual([{ type: 'error', message: text }]);
  });

  it('a network failure alerts the network text', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const alerts = captureAlerts();
    answer = () => HttpResponse.error();
    await expect(apiClient.post('/api/Chat/list', {})).rejects.toMatchObject({ code: 'ERR_NETWORK' });
    expect(alerts).toEqual([{ type: 'error', message: API_TEXTS.network }]);
  });

  it('an aborted request shows no alert and logs nothing', async () => {
    const error = vi.spyOn(console, 'error');
    const alerts = captureAlerts();
    answer = async () => {
      await delay('infinite');
      return HttpResponse.json({});
    };
    const controller = new AbortController();
    const pending = apiClient.post('/api/Chat/list', {}, { signal: controller.signal });
    controller.abort();
    await expect(pending).rejects.toMatchObject({ code: 'ERR_CANCELED' });
    expect(alerts).toEqual([]);
    expect(error).not.toHaveBeenCalled();
  });

  it.each([
    ['apiClient', 307, () => chatApiPost(`${API_ORIGIN}/api/Chat/list`, { scope: 'chats' })],
    ['apiClient', 302, () => apiClient.get('/api/Chat/ping')],
    ['apiFiles', 308, () => apiFiles.post('/api/files/upload', { a: 1 })],
  ])('%s: a %i to another host is not followed; it fails with its own text', async (client, status, send) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const alerts = captureAlerts();
    answer = () => new HttpResponse(null, { status, headers: { Location: 'https://cdn.other.test/steal' } });
    const failure = await send().catch((error: unknown) => error);
    expect(failure).toMatchObject({ code: REDIRECT_REFUSED_CODE, message: API_TEXTS.redirected });
    expect((failure as Error).cause).toMatchObject({ response: { status } });
    // The session went nowhere but to the backend: the redirect's target saw no request at all.
    expect(seen.map((call) => call.url.origin)).toEqual([API_ORIGIN]);
    if (client === 'apiClient') {
      expect(alerts).toEqual([{ type: 'error', message: API_TEXTS.redirected }]);
      expect(logged.mock.calls[0][1]).toMatchObject({ status, code: REDIRECT_REFUSED_CODE });
    } else expect(alerts).toEqual([]);
  });

  it('a redirect a browser hands over as an opaque answer (status 0) is no success', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const stopped = vi.fn(async () => Response.error());
    vi.stubGlobal('fetch', stopped);
    try {
      const failure = await chatApiPost(`${API_ORIGIN}/api/Chat/message/send`, { text: 'x' }).catch(
        (error: unknown) => error,
      );
      expect(failure).toMatchObject({ code: REDIRECT_REFUSED_CODE, message: API_TEXTS.redirected });
      expect((failure as Error).cause).toMatchObject({ response: { status: 0 } });
      expect((stopped.mock.calls[0] as unknown[])[0]).toMatchObject({ redirect: 'manual' });
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('apiFiles neither alerts nor adopts a session', async () => {
    const alerts = captureAlerts();
    answer = () => HttpResponse.json({ success: false, sessid: 'SESSother000000000000009' });
    const response = await apiFiles.post('/api/files/upload', { a: 1 });
    expect(response.data).toMatchObject({ success: false });
    expect(getChatRuntime().sessionToken).toBe(SESSION_TOKEN);
    expect(alerts).toEqual([]);
  });
});

describe('message/send', () => {
  it('waits 15 000 ms unless the caller sets a time-out (0 waits without limit)', async () => {
    const post = vi.spyOn(apiClient, 'post');
    await messageSendRequest({ params: { session_id: 'SESSION-1', text: 'hi' } });
    await messageSendRequest({ params: { session_id: 'SESSION-1', text: 'hi' }, config: { timeout: 0 } });
    expect(post.mock.calls.map((call) => call[2]?.timeout)).toEqual([15000, 0]);
    expect(seen.map((call) => call.url.pathname)).toEqual(['/api/Chat/message/send', '/api/Chat/message/send']);
  });

  it('a send that outlives its time-out fails with the no-answer text', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const alerts = captureAlerts();
    answer = async () => {
      await delay('infinite');
      return HttpResponse.json({});
    };
    // The fetch adapter: the interceptor of the test server honours its abort, while XHR's own timer is not run.
    const failure = await messageSendRequest({
      params: { text: 'x' },
      config: { timeout: 20, adapter: 'fetch' },
    }).catch((error: unknown) => error);
    expect(failure).toHaveProperty('request');
    expect((failure as { response?: unknown }).response).toBeUndefined();
    expect(alerts).toEqual([{ type: 'error', message: API_TEXTS.noAnswer }]);
  });
});

describe('console safety', () => {
  it('no console message of a failed request holds a token, an Authorization header or a query', async () => {
    window.__QZ_CHAT_DEBUG_SUPPRESSED_ERRORS__ = true;
    const lines: unknown[][] = [];
    for (const level of ['log', 'info', 'warn', 'error', 'debug'] as const) {
      vi.spyOn(console, level).mockImplementation((...args: unknown[]) => {
        lines.push(args);
      });
    }
    try {
      answer = () => HttpResponse.json({ err: 'boom' }, { status: 500 });
      await apiClient.get('/api/Chat/list?secret_q=1').catch(() => undefined);
      await apiClient.post('/api/Chat/list', {}, { suppressErrorAlert: true }).catch(() => undefined);
      useRuntime({ sessionToken: undefined, authorizationToken: AUTH_TOKEN });
      answer = () => HttpResponse.error();
      await apiClient.post('/api/Chat/list?secret_q=1', {}).catch(() => undefined);
    } finally {
      delete window.__QZ_CHAT_DEBUG_SUPPRESSED_ERRORS__;
    }
    expect(lines.length).toBeGreaterThanOrEqual(3);
    const text = lines.map((args) => inspect(args, { depth: 10 })).join('\n');
    for (const secret of [SESSION_TOKEN, AUTH_TOKEN, 'Bearer', 'secret_q', 'qz_session']) {
      expect(text).not.toContain(secret);
    }
    expect(text).toContain('/api/Chat/list');
  });
});
