import vm from 'node:vm';
import { AUTH_TOKEN, SESSION_TOKEN, useRuntime } from '../test/apiWorld';
import {
  attachSessionToRequest,
  stripSessionCarriers,
  stripSessionParamsFromUrl,
  type SessionRequestConfig,
} from './session';

beforeEach(() => useRuntime());

const JSON_TYPE = { 'content-type': 'application/vnd.api+json' };
const FORM_TYPE = { 'Content-Type': 'application/x-www-form-urlencoded' };

describe('attachSessionToRequest, session-token mode', () => {
  it.each([
    ['no body', undefined, {}, { qz_session: SESSION_TOKEN }],
    ['empty text', '', {}, { qz_session: SESSION_TOKEN }],
    ['object (replaces)', { a: 1, qz_session: 'old' }, {}, { a: 1, qz_session: SESSION_TOKEN }],
    ['JSON text by +json type', '{"a":1}', JSON_TYPE, JSON.stringify({ a: 1, qz_session: SESSION_TOKEN })],
    ['JSON text that does not parse', '{oops', JSON_TYPE, '{oops'],
    ['URL-encoded text with "null"', 'a=1&qz_session=null', FORM_TYPE, `a=1&qz_session=${SESSION_TOKEN}`],
    ['URL-encoded text with a value', 'qz_session=mine', FORM_TYPE, 'qz_session=mine'],
    ['other text', 'hello', { 'Content-Type': 'text/plain' }, 'hello'],
    ['array', [1, 2], {}, [1, 2]],
  ])('POST with %s', (_name, data, headers, expected) => {
    const config = attachSessionToRequest({ method: 'post', data, headers: { ...headers } });
    expect(config.data).toEqual(expected);
    expect((config.headers as Record<string, string>)['X-QZ-Session']).toBe(SESSION_TOKEN);
  });

  it('leaves raw bytes alone and replaces a GET query value', () => {
    const bytes = new Uint8Array([1, 2]);
    expect(attachSessionToRequest({ method: 'put', data: bytes }).data).toBe(bytes);
    // A buffer of another realm (here Node's, as a file read gives it) is raw bytes too.
    const buffer = new (vm.runInNewContext('ArrayBuffer') as ArrayBufferConstructor)(8);
    expect(buffer instanceof ArrayBuffer).toBe(false);
    expect(attachSessionToRequest({ method: 'post', data: buffer }).data).toBe(buffer);
    const get: SessionRequestConfig = attachSessionToRequest({ params: { qz_session: 'old', x: 1 } });
    expect(get.params).toEqual({ qz_session: SESSION_TOKEN, x: 1 });
    expect(get.headers).toBeUndefined();
  });

  it('without a token and createIfMissing off strips the carriers instead', () => {
    useRuntime({ sessionToken: undefined });
    const config = attachSessionToRequest(
      { method: 'post', url: '/x?sessid=1', data: { qz_session: 'a', b: 1 }, headers: { 'x-qz-session': 'z' } },
      { createIfMissing: false },
    );
    expect(config).toEqual({ method: 'post', url: '/x', data: { b: 1 }, headers: {} });
  });

  it('gives a request for another origin no session, even through a client of its own', () => {
    const foreign = attachSessionToRequest({
      method: 'post',
      url: 'https://elsewhere.test/hook?sessid=1',
      data: { a: 1 },
      headers: { 'X-QZ-Session': 'x' },
    });
    expect(foreign).toEqual({ method: 'post', url: 'https://elsewhere.test/hook', data: { a: 1 }, headers: {} });
    const own: SessionRequestConfig = attachSessionToRequest({
      method: 'post',
      baseURL: 'https://chat.example.test',
      url: '/x',
    });
    expect(own.data).toEqual({ qz_session: SESSION_TOKEN });
  });

  it('creates a token when the runtime has none', () => {
    useRuntime({ sessionToken: undefined });
    const config = attachSessionToRequest({ method: 'post', data: {} });
    expect((config.data as Record<string, string>).qz_session).toMatch(/^[A-Za-z0-9,_-]{16,128}$/);
  });
});

describe('stripping', () => {
  it.each([
    ['/a?sessid=1', '/a'],
    ['/a?x=1&QZ_SESSION=2&y=3#f', '/a?x=1&y=3#f'],
    ['/a?dezavu_runtime_session=1#f', '/a#f'],
    ['https://h.test/a?x=%20&qz_session=1', 'https://h.test/a?x=%20'],
    ['/a?x=1', '/a?x=1'],
    ['/a?qz_sessionx=1', '/a?qz_sessionx=1'],
  ])('URL %s', (url, expected) => {
    expect(stripSessionParamsFromUrl(url)).toBe(expected);
  });

  it('cleans parameter lists, form data and JSON text, and copies an object only when needed', () => {
    const params = { page: 1 };
    const form = new FormData();
    form.set('sessid', '1');
    form.set('file', 'x');
    const config = stripSessionCarriers({
      params,
      data: form,
      headers: { 'X-QZ-Session-Id': '1', Accept: 'x' },
    });
    expect(config.params).toBe(params);
    expect([...config.data.keys()]).toEqual(['file']);
    expect(config.headers).toEqual({ Accept: 'x' });
    const json = stripSessionCarriers({ data: '{"qz_session":"1","a":2}', headers: JSON_TYPE });
    expect(json.data).toBe('{"a":2}');
  });

  it('authorization mode replaces the carriers with the authorization headers', () => {
    useRuntime({ sessionToken: undefined, authorizationToken: AUTH_TOKEN });
    const config: SessionRequestConfig = attachSessionToRequest({
      method: 'get',
      baseURL: 'https://chat.example.test',
      url: '/a?qz_session=1',
      params: new URLSearchParams('sessid=2&b=3'),
    });
    expect(config.url).toBe('/a');
    expect((config.params as URLSearchParams).toString()).toBe('b=3');
    expect(config.headers).toEqual({ Authorization: `Bearer ${AUTH_TOKEN}` });
  });
});
