import { describe, expect, it } from 'vitest';
import { mergeTelephonyConfig, normalizeTelephonyConfig, pbxSoftphoneConfigOf } from './telephony';

const base = { enabled: true, host: 'https://pbx.example' };

describe('telephony configuration', () => {
  it.each([
    [{ ...base, host: 'https://pbx.example/' }, { host: 'https://pbx.example' }],
    [{ ...base, host: 'https://pbx.example/path' }, { enabled: false }],
    [{ ...base, host: 'pbx.example' }, { enabled: false }],
    [{ ...base, api_prefix: 'api/v2/' }, { apiPrefix: '/api/v2' }],
    [{ ...base, register_expires_sec: 30 }, { registerExpiresSec: 60 }],
    [{ ...base, register_expires_sec: 7200 }, { registerExpiresSec: 3600 }],
    [{ ...base, register_expires_sec: 0 }, { registerExpiresSec: 120 }],
    [{ ...base, register_expires_sec: 'x' }, { registerExpiresSec: 120 }],
    [{ ...base, enabled: 'true' }, { enabled: false }],
  ])('%j reads as %j', (raw, expected) => expect(normalizeTelephonyConfig(raw)).toMatchObject(expected));

  it('an enabled server configuration wins, but a local enabled one keeps its expiry', () => {
    const local = normalizeTelephonyConfig({ ...base, register_expires_sec: 300, extension: '7' });
    const server = normalizeTelephonyConfig({ enabled: true, host: 'https://srv.example', register_expires_sec: 900 });
    expect(mergeTelephonyConfig(local, server)).toMatchObject({
      host: 'https://srv.example',
      extension: '7',
      registerExpiresSec: 300,
    });
    expect(mergeTelephonyConfig(local, normalizeTelephonyConfig({ enabled: false }))).toBe(local);
  });

  it('names the first failing field of a PBX softphone configuration', () => {
    const good = {
      wss_url: 'wss://x',
      sip_domain: 'd',
      extension: '1',
      auth_user: '1',
      display_name: 'n',
      ice_servers: [{ urls: 'stun:x' }, { urls: 5 }],
    };
    expect(pbxSoftphoneConfigOf(good)).toMatchObject({ config: { ice_servers: [{ urls: 'stun:x' }] } });
    expect(pbxSoftphoneConfigOf({ ...good, auth_user: '' })).toEqual({ invalid: 'auth_user' });
    expect(pbxSoftphoneConfigOf({ ...good, ice_servers: null })).toEqual({ invalid: 'ice_servers' });
    expect(pbxSoftphoneConfigOf([])).toEqual({ invalid: '' });
  });
});
