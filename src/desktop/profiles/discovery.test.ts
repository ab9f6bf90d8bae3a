import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  convertServerManifest,
  discoverServerConfig,
  fetchServerConfig,
  normalizeServerInput,
  serverConfigCandidates,
} from './discovery';
import { normalizePairCode, parseServerLink, readConfigLinkHost } from './links';

afterEach(() => vi.restoreAllMocks());

describe('candidates', () => {
  it.each([
    [
      'chat.example.org',
      [
        'https://chat.example.org/qz/server?controller=Chat',
        'https://chat.example.org/.well-known/dezavu-desktop.json',
        'https://chat.example.org/.well-known/dezavu-desktop.yaml',
        'https://chat.example.org/qz.cfg.yaml',
      ],
    ],
    ['https://chat.example.org/conf/desk.YML', ['https://chat.example.org/conf/desk.YML']],
    ['https://h.example/files/qz.cfg.prod', ['https://h.example/files/qz.cfg.prod']],
    [
      'https://h.example/tenant/',
      [
        'https://h.example/tenant/',
        'https://h.example/qz/server?controller=Chat',
        'https://h.example/.well-known/dezavu-desktop.json',
        'https://h.example/.well-known/dezavu-desktop.yaml',
        'https://h.example/qz.cfg.yaml',
      ],
    ],
    ['   ', []],
    ['http://[bad', []],
  ])('%j', (input, expected) => {
    expect(serverConfigCandidates(input)).toEqual(expected);
  });

  it('normalises the input', () => {
    expect(normalizeServerInput(' HTTP://x.example ')).toBe('HTTP://x.example');
    expect(normalizeServerInput('x.example')).toBe('https://x.example');
  });
});

describe('fetchServerConfig', () => {
  const answer = (body: string, type = 'text/plain', status = 200) =>
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response(body, { status, headers: { 'Content-Type': type } }));

  it.each([
    ['an HTML content type', 'backend: {}', 'Text/HTML; charset=utf-8', 200],
    ['an HTML doctype body', '  <!DOCTYPE html><p>', 'text/plain', 200],
    ['an <html> body', '<HTML>\n<body>', 'text/plain', 200],
    ['a blank body', '  \n', 'text/plain', 200],
    ['a failed status', 'backend: {}', 'text/plain', 404],
    ['an oversized body', 'a'.repeat(524_289), 'text/plain', 200],
  ])('refuses %s', async (_name, body, type, status) => {
    answer(body, type, status);
    expect(await fetchServerConfig('https://h.example/qz.cfg.yaml')).toBeNull();
  });

  it('accepts a body of exactly the limit and asks for configuration types without credentials', async () => {
    const spy = answer('a'.repeat(524_288));
    expect((await fetchServerConfig('https://h.example/qz.cfg.yaml'))?.content).toHaveLength(524_288);
    expect(spy.mock.calls[0][1]).toMatchObject({ credentials: 'omit' });
  });

  it('tries candidates one after another until one answers', async () => {
    const seen: string[] = [];
    vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
      seen.push(String(input));
      return String(input).endsWith('dezavu-desktop.yaml')
        ? new Response('backend:\n  host: https://h.example\n')
        : new Response('no', { status: 404 });
    });
    expect(await discoverServerConfig('h.example')).toEqual({
      sourceUrl: 'https://h.example/.well-known/dezavu-desktop.yaml',
      content: 'backend:\n  host: https://h.example\n',
    });
    expect(seen).toHaveLength(3);
  });
});

describe('convertServerManifest', () => {
  it('converts a manifest in the configuration key order', () => {
    const text = convertServerManifest(
      JSON.stringify({
        schema: 'qz.server.v1',
        server: { host: 'https://s.example/', name: 'Sales' },
        runtime: { chat: { routes: { api_base: '/api/Other' } }, ws: { session_mode: 'header' } },
      }),
    );
    expect(text).toBe(
      '{"target":"desktop","profile":{"title":"Sales","name":"Sales"},"backend":{"host":"https://s.example","api_prefix":"/api/Other"},' +
        '"ws":{"path":"/ws","transport":"auto","session_mode":"header"},"access":{"mode":"open"}}',
    );
  });

  it.each([
    ['no host anywhere', { schema: 'qz.server.v1', server: { title: 'x' } }],
    ['another schema', { schema: 'qz.server.v2', server: { host: 'https://h' } }],
    ['an array', []],
  ])('gives nothing for %s', (_name, doc) => {
    expect(convertServerManifest(JSON.stringify(doc))).toBeNull();
  });

  it('prefers the chat module routes when present', () => {
    const text = convertServerManifest(
      JSON.stringify({
        schema: 'qz.server.v1',
        runtime: { backend: { host: 'https://b.example' }, chat: { routes: { api_base: '/runtime' } } },
        modules: { chat: { routes: {} } },
      }),
    );
    expect((JSON.parse(text!) as { backend: { api_prefix: string } }).backend.api_prefix).toBe('/api/Chat');
  });
});

describe('links', () => {
  it.each([
    ['dezavu:connect?host=chat.example.org&code=ab12-cd 34', { origin: 'https://chat.example.org', code: 'AB12CD34' }],
    ['DEZAVU://x?url=http://h.example:8080&pair=abc1234', { origin: 'http://h.example:8080', code: null }],
    ['qzserver:x?server=h.example&pair_code=ABCDEFGH9', { origin: 'https://h.example', code: null }],
    ['tolvane:?manifest=https://m.example&code=', { origin: 'https://m.example', code: null }],
    ['dezavu:connect?code=ABCD2345', null],
    ['https://chat.example.org', null],
    ['', null],
  ])('%j', (text, expected) => {
    expect(parseServerLink(text)).toEqual(expected);
  });

  it('reads the host of a qzcfg:// link and nothing else', () => {
    const yaml = 'profile:\n  title: X\nbackend:\n    host:  "chat.example.org"\n  other: 1\n';
    const encoded = btoa(unescape(encodeURIComponent(yaml)))
      .replace(/\+/g, '-')
      .replace(/\//g, '_')
      .replace(/=+$/, '');
    expect(parseServerLink(`QZCFG://${encoded}?x=1`)).toEqual({ origin: 'https://chat.example.org', code: null });
    expect(readConfigLinkHost('qzcfg://')).toBeNull();
    expect(parseServerLink(`qzcfg://${btoa('title: only')}`)).toBeNull();
  });

  it.each([
    ['ab-cd 12 34', 'ABCD1234'],
    ['abc1234', null],
    ['abcd12345', null],
  ])('pair code %j', (code, expected) => {
    expect(normalizePairCode(code)).toBe(expected);
  });
});
