import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/client';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { isOfferForThisDevice, offerFilesOverLan, receiveLanOffer } from './directLan';
import { resetFileCapabilitiesCache } from '../files/capabilities';
import { lanPresenceSettings, lanReceiveSettings } from './settings';
import { networkFingerprint } from './nativeLan';
import { LAN_TEXTS } from './texts';

const M = 'machine-here';
const D = 'device-here';
const SHA = 'a'.repeat(64);

function offer(extra: Record<string, unknown> = {}) {
  return { status: 'offered', offer_uuid: 'o-1', token: 't', urls: ['http://10.0.0.2:1/x'], ...extra };
}

describe('isOfferForThisDevice', () => {
  it.each([
    ['plain offer from another machine', offer({ sender_machine_id: 'other' }), M, D, true],
    ['status accepted, upper case', offer({ status: ' ACCEPTED ' }), M, D, true],
    ['status done', offer({ status: 'done' }), M, D, false],
    ['sent by this device instance', offer({ sender_device_instance_id: D, recipient_machine_id: M }), M, D, false],
    ['sent by this machine, no device id here', offer({ sender_machine_id: M }), M, '', false],
    [
      'for another device instance on this machine',
      offer({ recipient_device_instance_id: 'x', recipient_machine_id: M }),
      M,
      D,
      false,
    ],
    ['for a device instance while this one has none', offer({ recipient_device_instance_id: D }), M, '', false],
    ['for this device instance', offer({ recipient_device_instance_id: D }), M, D, true],
    ['for another machine', offer({ recipient_machine_id: 'other' }), M, D, false],
    ['for this machine', offer({ recipient_machine_id: M }), M, D, true],
    ['no token', offer({ token: '' }), M, D, false],
    ['only blank URLs', offer({ urls: [' '] }), M, D, false],
    ['no offer_uuid', offer({ offer_uuid: '' }), M, D, false],
  ])('%s', (_name, given, machine, device, expected) => {
    expect(isOfferForThisDevice(given, machine, device)).toBe(expected);
  });
});

describe('settings', () => {
  afterEach(() => {
    delete window.QZ_DESKTOP_CONFIG;
  });

  it('reads the receiver and presence settings with their limits', () => {
    window.QZ_DESKTOP_CONFIG = {
      source: null,
      runtime: null,
      telephony: null,
      raw: null,
      app: {
        lan_files: {
          enabled: 'false',
          device_presence_interval_ms: 45_000.7,
          direct_lan: { receive_poll_interval_ms: 1_000, auto_download: 'yes', enabled: 0 },
        },
      },
    };
    expect(lanReceiveSettings()).toEqual({ enabled: true, autoDownload: false, intervalMs: 7_000 });
    expect(lanPresenceSettings()).toEqual({ enabled: false, intervalMs: 45_000, directLanLocallyDisabled: true });
  });

  it('networkFingerprint takes the first usable IPv4 address', () => {
    expect(networkFingerprint(['127.0.0.1', 'fe80::1', '192.168.7.20'])).toBe('ipv4:192.168.7.0/24');
    expect(networkFingerprint(['300.1.1.1'])).toBe('');
  });
});

describe('receiver and sender roads', () => {
  let bridge: FakeBridge;
  let posts: { method: string; body: Record<string, unknown> }[];

  beforeEach(() => {
    posts = [];
    resetFileCapabilitiesCache();
    bridge = installFakeBridge({
      qz_lan_get_device_identity: () => ({ machine_id: M, device_instance_id: D, capabilities: [] }),
      qz_lan_cache_lookup: () => null,
      qz_lan_p2p_status: () => ({ running: true, port: 4000, localIps: ['10.0.0.1'], healthUrls: ['h'] }),
    });
    vi.spyOn(apiClient, 'post').mockImplementation(async (url: string, body?: unknown) => {
      const method = url.split('/').pop() ?? '';
      posts.push({ method, body: body as Record<string, unknown> });
      if (method === 'fileCapabilities') {
        return { data: { success: true, data: { p2p: { allowed: true, seed_max_bytes: 10_485_760 } } } };
      }
      if (method === 'devicePresenceList') {
        return {
          data: { success: true, data: [{ machine_id: 'peer', device_instance_id: 'p', presence_urls: ['u'] }] },
        };
      }
      return { data: { success: true, data: { ok: true } } };
    });
  });

  afterEach(() => {
    bridge.remove();
    vi.restoreAllMocks();
  });

  const methods = () => posts.map((post) => post.method);

  it('an offer without a 64-hex sha256 is refused and never downloaded', async () => {
    bridge.handlers.qz_lan_p2p_download_offer = () => ({ ok: true, size: 3, sha256: '', full_path: '/x' });
    await expect(receiveLanOffer(offer({ sha256: 'abc', size: 3 }))).rejects.toThrow('missing_sha256');
    expect(bridge.callsOf('qz_lan_p2p_download_offer')).toHaveLength(0);
    expect(methods()).toEqual(['fileTransferOfferFail']);
  });

  it('tries the URLs in order and reports only the file name, never the local path', async () => {
    bridge.handlers.qz_lan_p2p_download_offer = (payload) =>
      (payload as { url: string }).url === 'http://a/1'
        ? { ok: false, error: 'sha256_mismatch' }
        : { ok: true, size: 3, sha256: SHA, full_path: '/home/alice/.cache/dezavu/p2p-cache/report.pdf' };
    const progress = vi.fn();
    await receiveLanOffer(
      offer({ sha256: SHA, size: 3, urls: ['http://a/1', 'http://b/2'], file_name: 'report.pdf' }),
      {
        onProgress: progress,
      },
    );
    expect(bridge.callsOf('qz_lan_p2p_download_offer').map((call) => (call.payload as { url: string }).url)).toEqual([
      'http://a/1',
      'http://b/2',
    ]);
    expect(methods()).toEqual(['fileTransferOfferAccept', 'fileTransferOfferProgress', 'fileTransferOfferDone']);
    const done = posts[2].body.progress as Record<string, unknown>;
    expect(done).toMatchObject({ percent: 100, full_path: 'report.pdf', sha256: SHA });
    expect(JSON.stringify(posts)).not.toContain('/home/alice');
    expect(progress).toHaveBeenLastCalledWith(
      expect.objectContaining({ full_path: '/home/alice/.cache/dezavu/p2p-cache/report.pdf' }),
    );
  });

  it('lists every URL with its error when none answers', async () => {
    bridge.handlers.qz_lan_p2p_download_offer = (payload) => {
      if ((payload as { url: string }).url === 'http://a/1') throw 'connect_failed: refused';
      return { ok: false };
    };
    await expect(receiveLanOffer(offer({ sha256: SHA, urls: ['http://a/1', 'http://b/2'] }))).rejects.toThrow(
      `${LAN_TEXTS.noSenderAnswered}http://a/1: connect_failed: refused; http://b/2: ${LAN_TEXTS.emptyAnswer}`,
    );
    expect(methods().at(-1)).toBe('fileTransferOfferFail');
  });

  it('a cached file is reported done without a download', async () => {
    bridge.handlers.qz_lan_cache_lookup = () => '/home/alice/.cache/dezavu/p2p-cache/x.bin';
    await receiveLanOffer(offer({ sha256: SHA, size: 9 }));
    expect(bridge.callsOf('qz_lan_p2p_download_offer')).toHaveLength(0);
    expect(posts.at(-1)?.body.progress).toMatchObject({ percent: 100, bytes_done: 9, full_path: 'x.bin' });
  });

  it('the sender offers only files within seed_max_bytes, to devices that answer a probe', async () => {
    bridge.handlers.qz_lan_presence_probe_many = () => [{ ok: true, url: 'u' }];
    bridge.handlers.qz_stage_file_begin = () => 's';
    bridge.handlers.qz_stage_file_append_raw = () => null;
    bridge.handlers.qz_stage_file_path = () => '/tmp/s/f';
    bridge.handlers.qz_lan_p2p_create_offer = () => ({
      offerId: 'n1',
      token: 'tk',
      urls: ['http://10.0.0.1:4000/f'],
      sha256: SHA,
      size: 5,
      expiresAtMs: 9,
    });
    const small = new File([new Uint8Array(5)], 'small.txt', { type: 'text/plain' });
    const big = new File([new Uint8Array(20 * 1024 * 1024)], 'big.bin');
    await offerFilesOverLan([small, big], 'chat-1');
    expect(
      bridge.callsOf('qz_lan_p2p_create_offer').map((call) => (call.payload as { fileName: string }).fileName),
    ).toEqual(['small.txt']);
    const create = posts.find((post) => post.method === 'fileTransferOfferCreate')?.body;
    expect(create).toMatchObject({
      offer_uuid: 'n1',
      recipient_machine_id: 'peer',
      sender_device_instance_id: D,
      sha256: SHA,
    });
  });

  it('a device whose probes all fail gets no offer', async () => {
    bridge.handlers.qz_lan_presence_probe_many = () => [{ ok: false, error: 'connect_failed: x' }];
    await offerFilesOverLan([new File(['x'], 'a.txt')], 'chat-1');
    expect(bridge.callsOf('qz_lan_p2p_create_offer')).toHaveLength(0);
  });
});
