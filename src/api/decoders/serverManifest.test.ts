import { describe, expect, it } from 'vitest';
import { manifestBrandingOf, manifestProfileOf, serverManifestOf } from './serverManifest';

describe('server manifest', () => {
  it.each<[string, unknown, boolean]>([
    ['our schema', { schema: 'qz.server.v1' }, true],
    ['another schema', { schema: 'qz.server.v2' }, false],
    ['a list', [{ schema: 'qz.server.v1' }], false],
    ['nothing', null, false],
  ])('schema: %s', (_name, doc, expected) => {
    expect(serverManifestOf(doc) !== null).toBe(expected);
  });

  it.each<[string, Record<string, unknown>, Partial<ReturnType<typeof manifestProfileOf>>]>([
    ['the runtime host first', { runtime: { backend: { host: ' r ' } }, server: { host: 's' } }, { host: 'r' }],
    ['then the server host', { runtime: { backend: { host: ' ' } }, server: { host: 7 } }, { host: '7' }],
    ['the title first', { server: { title: 'T', name: 'N' } }, { title: 'T' }],
    ['then the name, any scalar', { server: { title: '', name: 5 } }, { title: '5' }],
    [
      'the modules routes first, even empty',
      { modules: { chat: {} }, runtime: { chat: { routes: { api_base: '/r' } } } },
      { apiPrefix: '/api/Chat' },
    ],
    ['then the runtime routes', { runtime: { chat: { routes: { api_base: '/r' } } } }, { apiPrefix: '/r' }],
    [
      'socket and access defaults',
      { runtime: { ws: { path: ' ', transport: 'ws' } } },
      { ws: { path: '/ws', transport: 'ws', session_mode: 'query' }, accessMode: 'open' },
    ],
    ['the access mode', { access: { mode: 'invite' } }, { accessMode: 'invite' }],
  ])('profile: %s', (_name, doc, expected) => {
    expect(manifestProfileOf(doc)).toMatchObject(expected);
  });

  it.each<[string, unknown, ReturnType<typeof manifestBrandingOf>]>([
    ['the title first', { title: ' T ', name: 'N' }, { title: 'T' }],
    ['then the name, strings only', { title: 5, name: 'N' }, { title: 'N' }],
    ['an icon text', { icon: ' /i.png ' }, { title: undefined, icon: '/i.png' }],
    ['a blank icon text', { icon: ' ' }, { title: undefined }],
    [
      'tiny before small before compact before url',
      { icon: { tiny: ' ', small: '/s', compact: '/c', url: '/u' } },
      { title: undefined, icon: '/s' },
    ],
    ['the url last', { icon: { url: '/u' } }, { title: undefined, icon: '/u' }],
    ['an icon record without one', { icon: { big: '/b' } }, { title: undefined, icon: undefined }],
  ])('branding: %s', (_name, server, expected) => {
    expect(manifestBrandingOf({ server })).toEqual(expected);
  });
});
