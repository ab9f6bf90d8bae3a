import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { previewBootstrap } from './bootstrap';
import { CONSOLE, PROFILE_TEXTS } from '../../platform/texts';
import {
  addServerFromLink,
  formatProfileTime,
  importConfigFile,
  isInsecureRemote,
  profileSourceText,
  refreshProfileConfig,
} from './actions';
import { redeemConfigPairCode, redeemPairCode, takePendingPairing } from './pairing';
import type { DesktopBootstrapResult, DiZiritopProfile } from '../../platform/bridge/records';

type Invoke = (name: string, payload: Record<string, unknown>) => unknown;
let calls: Array<{ name: string; payload: Record<string, unknown> }>;

function host(answer: Invoke) {
  calls = [];
  window.__DEZAVU_IPC__ = {
    windowLabel: 'main',
    invoke: async (name, payload) => {
      calls.push({ name, payload: payload as Record<string, unknown> });
      return answer(name, payload as Record<string, unknown>);
    },
    listen: () => 0,
    unlisten: () => undefined,
  };
}

function backend(routes: Record<string, () => Response>) {
  return vi.spyOn(globalThis, 'fetch').mockImplementation(async (input) => {
    const url = String(input);
    const route = Object.keys(routes).find((suffix) => url.endsWith(suffix));
    return route ? routes[route]() : new Response('nope', { status: 404 });
  });
}

const json = (body: unknown) => () =>
  new Response(JSON.stringify(body), { headers: { 'Content-Type': 'application/json' } });

beforeEach(() => {
  localStorage.clear();
  takePendingPairing();
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__DEZAVU_IPC__;
});

describe('redeemPairCode', () => {
  const locked = {
    success: true,
    data: { auth: { transport: 'session', sessid: 'S', user: { name: 'N' } }, access: { key: 'K1' } },
  };

  it('locks a JSON configuration with the access key and keeps the credentials pending', async () => {
    backend({ '/api/Chat/appPairRedeem': json(locked) });
    const text = await redeemPairCode(
      'https://h.example',
      'ABCD2345',
      '{"ws":{"headers":{"A":"1"}},"access":{"mode":"open"}}',
    );
    expect(JSON.parse(text)).toEqual({
      ws: { headers: { A: '1', 'X-QZ-Server-Key': 'K1' } },
      access: { mode: 'locked', header: 'X-QZ-Server-Key', key: 'K1' },
    });
    expect(takePendingPairing()).toEqual({
      credentials: { authorizationToken: null, sessionToken: 'S', refreshToken: null },
      user: { name: 'N', avatar: '', role: null },
    });
  });

  it('with a YAML configuration keeps the credentials, drops the key and warns', async () => {
    backend({ '/api/Chat/appPairRedeem': json(locked) });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(await redeemPairCode('https://h.example', 'ABCD2345', 'backend:\n  host: h\n')).toBe(
      'backend:\n  host: h\n',
    );
    expect(takePendingPairing()?.credentials.sessionToken).toBe('S');
    expect(warn.mock.calls[0][0]).toBe(CONSOLE.pairCodeFailed);
  });

  it('warns with the server error when the code is refused', async () => {
    backend({ '/api/Chat/appPairRedeem': json({ success: false, err: 'code_invalid' }) });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(await redeemPairCode('https://h.example', 'ABCD2345', 'T')).toBe('T');
    expect(warn).toHaveBeenCalledWith(CONSOLE.pairCodeRejected, 'code_invalid');
    expect(takePendingPairing()).toBeNull();
  });
});

describe('addServerFromLink', () => {
  it('does not redeem a code without discovered content', async () => {
    const spy = backend({});
    host((name) => (name === 'qz_profile_create_from_url' ? { profile: { id: 'p-1234' } } : null));
    await addServerFromLink('dezavu:x?host=h.example&code=ABCD2345');
    expect(spy.mock.calls.some(([url]) => String(url).includes('appPairRedeem'))).toBe(false);
    expect(calls).toEqual([
      {
        name: 'qz_profile_create_from_url',
        payload: { url: 'https://h.example', configContent: null, sourceUrl: null },
      },
    ]);
  });

  it('answers the created profile with the paired session in its runtime', async () => {
    backend({
      '/qz/server?controller=Chat': json({ schema: 'qz.server.v1', server: { host: 'https://h.example' } }),
      '/api/Chat/appPairRedeem': json({ success: true, data: { auth: { sessid: 'PAIRsession000000000001' } } }),
    });
    const created = { profile: { id: 'p-1234' }, activeRuntime: { profileId: 'p-1234', wsPath: '/ws' } };
    host((name, payload) => (name === 'qz_profile_set_session' ? { ...payload, schemaVersion: 2 } : created));
    const answer = await addServerFromLink('dezavu:x?host=h.example&code=ABCD2345');
    expect(answer.activeRuntime).toEqual({
      profileId: 'p-1234',
      wsPath: '/ws',
      sessionToken: 'PAIRsession000000000001',
    });
  });

  it('a failing session save only warns', async () => {
    backend({
      '/qz/server?controller=Chat': json({ schema: 'qz.server.v1', server: { host: 'https://h.example' } }),
      '/api/Chat/appPairRedeem': json({ success: true, data: { auth: { sessid: 'SESSION' } } }),
    });
    host((name) => {
      if (name === 'qz_profile_set_session') throw 'Профиль не найден';
      return { profile: { id: 'p-1234' } };
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(await addServerFromLink('dezavu:x?host=h.example&code=ABCD2345')).toEqual({ profile: { id: 'p-1234' } });
    expect(warn).toHaveBeenCalledWith(CONSOLE.pairSessionNotSaved);
    expect(JSON.stringify(warn.mock.calls)).not.toContain('SESSION');
  });

  it.each([
    ['http://chat.example.org', true],
    ['http://127.0.0.2:8080', false],
    ['http://app.localhost', false],
    ['https://chat.example.org', false],
  ])('plain http to %s is insecure: %s', (address, expected) => {
    expect(isInsecureRemote(address)).toBe(expected);
  });
});

describe('redeemConfigPairCode', () => {
  const profile = { id: 'p-cfg0001', origin: 'https://h.example/' } as DiZiritopProfile;
  const record = (code: unknown): DesktopBootstrapResult => ({
    ...previewBootstrap(),
    activeProfile: profile,
    activeConfig: { source: null, runtime: {}, app: {}, telephony: null, raw: { profile: { pair_code: code } } },
  });

  it('redeems once: a later boot after sign-out does not sign in again', async () => {
    const fetchSpy = backend({
      '/api/Chat/appPairRedeem': json({
        success: true,
        data: { auth: { authorization_token: 'dzat_x', user: { avatar: 'a.png' } } },
      }),
    });
    let session: unknown = null;
    host((name, payload) => {
      if (name === 'qz_profile_get_session') return session;
      if (name === 'qz_profile_set_session') session = payload;
      return null;
    });
    await redeemConfigPairCode(record(' CODE-1 '));
    expect(calls.at(-1)).toEqual({
      name: 'qz_profile_set_session',
      payload: {
        profileId: 'p-cfg0001',
        sessionToken: null,
        authorizationToken: 'dzat_x',
        refreshToken: null,
        replaceCredentials: true,
        user: { name: '', avatar: 'a.png', role: null },
      },
    });
    expect(String(fetchSpy.mock.calls[0][0])).toBe('https://h.example/api/Chat/appPairRedeem');
    session = null; // signed out
    calls.length = 0;
    await redeemConfigPairCode(record('CODE-1'));
    expect(calls).toEqual([]);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
  });

  it('answers the record with the saved tokens, so the application opens signed in', async () => {
    backend({
      '/api/Chat/appPairRedeem': json({
        success: true,
        data: { auth: { transport: 'session', sessid: 'PAIRsession000000000001' } },
      }),
    });
    host((name, payload) => (name === 'qz_profile_set_session' ? { ...payload, schemaVersion: 2 } : null));
    const runtime = { profileId: 'p-cfg0001', apiBaseUrl: 'https://h.example', authorizationToken: 'dzat_old' };
    const answer = await redeemConfigPairCode({ ...record('CODE-4'), activeRuntime: runtime });
    expect(answer.activeRuntime).toEqual({
      profileId: 'p-cfg0001',
      apiBaseUrl: 'https://h.example',
      sessionToken: 'PAIRsession000000000001',
    });
  });

  it('imports a configuration file and redeems its code at once', async () => {
    backend({
      '/api/Chat/appPairRedeem': json({ success: true, data: { auth: { authorization_token: 'dzat_file' } } }),
    });
    const created = {
      profile: { ...profile, id: 'p-file0001' },
      profiles: [{ ...profile, id: 'p-file0001' }],
      activeProfileId: 'p-file0001',
      activeRuntime: { profileId: 'p-file0001' },
      activeConfig: {
        source: null,
        runtime: {},
        app: {},
        telephony: null,
        raw: { profile: { pair_code: 'FILE2345' } },
      },
    };
    host((name, payload) =>
      name === 'qz_profile_set_session' ? payload : name === 'qz_profile_get_session' ? null : created,
    );
    const answer = await importConfigFile(new File(['backend:\n  host: https://h.example\n'], 'qz.cfg.yaml'));
    expect(calls.map((call) => call.name)).toEqual([
      'qz_profile_create_from_config_content',
      'qz_profile_get_session',
      'qz_profile_set_session',
    ]);
    expect(answer.activeRuntime).toEqual({ profileId: 'p-file0001', authorizationToken: 'dzat_file' });
  });

  it('never redeems for an unusable active profile (the bootstrap names none)', async () => {
    const fetchSpy = backend({});
    host(() => null);
    await redeemConfigPairCode({
      ...record('CODE-5'),
      activeProfile: null,
      profiles: [profile],
      activeProfileId: profile.id,
    });
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(calls).toEqual([]);
  });

  it('skips a profile that already has a session and never fails', async () => {
    const fetchSpy = backend({});
    host((name) => (name === 'qz_profile_get_session' ? { sessionToken: 'S' } : null));
    await redeemConfigPairCode(record('CODE-2'));
    expect(fetchSpy).not.toHaveBeenCalled();
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('offline'));
    host(() => null);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const given = record('CODE-3');
    await expect(redeemConfigPairCode(given)).resolves.toBe(given);
    expect(warn.mock.calls[0][0]).toBe(CONSOLE.configPairCodeFailed);
  });
});

describe('profile presentation', () => {
  it.each([
    [{ type: 'file', fileName: 'a.yaml' }, 'a.yaml'],
    [{ type: 'file', fileName: null }, PROFILE_TEXTS.sourceFile],
    [{ type: 'legacy', fileName: null }, PROFILE_TEXTS.sourceLegacy],
    [{ type: 'url', url: 'https://h/qz.cfg.yaml' }, 'https://h/qz.cfg.yaml'],
    [{ type: 'url', url: null }, PROFILE_TEXTS.sourceLink],
  ])('source %j', (source, expected) => {
    expect(profileSourceText({ source } as DiZiritopProfile)).toBe(expected);
  });

  it.each([
    ['1718012345000', /^10\.06\.2024, \d\d:\d\d$/],
    ['0', /^0$/],
    ['soon', /^soon$/],
  ])('time %j', (value, pattern) => {
    expect(formatProfileTime(value)).toMatch(pattern);
  });

  it('refreshing a profile without any configuration raises the page text', async () => {
    backend({});
    await expect(
      refreshProfileConfig({ id: 'p-1', origin: 'https://h', source: { type: 'file' } } as DiZiritopProfile),
    ).rejects.toThrow(PROFILE_TEXTS.profileConfigNotFound);
  });
});
