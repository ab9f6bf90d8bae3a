import type { AxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/client';
import { ApiEnvelopeError } from '../../api/errors';
import { uploadServices } from '../../api/upload/services';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { getFileCapabilities, resetFileCapabilitiesCache } from '../files/capabilities';
import { startLanPresence, stopLanPresence } from './presence';

const SETTINGS = { enabled: true, intervalMs: 120_000, directLanLocallyDisabled: false };

describe('LAN presence cycle and capabilities cache', () => {
  let bridge: FakeBridge;
  let posts: string[];
  let capabilities: () => unknown;
  let keepalive: string[];

  beforeEach(() => {
    vi.useFakeTimers();
    posts = [];
    resetFileCapabilitiesCache();
    bridge = installFakeBridge({
      qz_lan_get_device_identity: () => ({ machine_id: 'm', device_instance_id: 'd' }),
      qz_lan_p2p_status: () => ({ running: false }),
      qz_lan_p2p_start_server: () => ({ running: true, port: 5000, healthUrls: ['h'], presenceUrls: ['p'] }),
    });
    keepalive = [];
    vi.spyOn(apiClient, 'post').mockImplementation(
      async (url: string, _body?: unknown, config?: AxiosRequestConfig) => {
        const method = url.split('/').pop() ?? '';
        posts.push(method);
        if ((config?.fetchOptions as RequestInit | undefined)?.keepalive) keepalive.push(method);
        if (method === 'fileCapabilities') return { data: capabilities() };
        return { data: { success: true, data: {} } };
      },
    );
  });

  afterEach(() => {
    stopLanPresence();
    bridge.remove();
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it('with p2p allowed: starts the server and reports presence, endpoint and maintenance', async () => {
    capabilities = () => ({ success: true, data: { p2p: { allowed: true } } });
    startLanPresence(SETTINGS);
    await vi.advanceTimersByTimeAsync(2_999);
    expect(posts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(posts).toContain('fileTransferMaintenance'));
    expect(bridge.callsOf('qz_lan_p2p_start_server')).toHaveLength(1);
    expect(posts).toEqual([
      'fileCapabilities',
      'devicePresenceReport',
      'fileTransferEndpointReport',
      'fileTransferMaintenance',
    ]);
    expect(uploadServices().peekFileCapabilities()).toMatchObject({ p2p: { allowed: true } });
    stopLanPresence();
    await vi.waitFor(() => expect(posts).toContain('devicePresenceOffline'));
    // The going-away reports must outlive the page.
    await vi.waitFor(() => expect(keepalive.sort()).toEqual(['devicePresenceOffline', 'fileTransferEndpointReport']));
  });

  it('p2p not allowed: nothing is reported', async () => {
    capabilities = () => ({ success: true, data: { p2p: { allowed: false } } });
    startLanPresence(SETTINGS);
    await vi.advanceTimersByTimeAsync(3_000);
    await vi.waitFor(() => expect(posts).toEqual(['fileCapabilities']));
    expect(bridge.callsOf('qz_lan_p2p_start_server')).toHaveLength(0);
  });

  it('fileCapabilities missing on the backend is asked again only after 30 minutes', async () => {
    capabilities = () => {
      throw new ApiEnvelopeError('Method not found', '10404', { success: false, err: 'Method not found' });
    };
    await expect(getFileCapabilities()).resolves.toBeNull();
    vi.setSystemTime(Date.now() + 29 * 60_000);
    await getFileCapabilities();
    expect(posts).toEqual(['fileCapabilities']);
    vi.setSystemTime(Date.now() + 2 * 60_000);
    await getFileCapabilities();
    expect(posts).toEqual(['fileCapabilities', 'fileCapabilities']);
  });
});
