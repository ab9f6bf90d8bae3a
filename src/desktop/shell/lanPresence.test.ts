import { describe, expect, it, vi } from 'vitest';
import { lanPresenceSettings, presenceTick, type LanPresenceServices } from './lanPresence';

function config(lan: Record<string, unknown>) {
  return { app: { lan_files: lan } };
}

describe('lanPresenceSettings', () => {
  it.each([
    [{ device_presence_interval_ms: 29_999 }, 120_000],
    [{ device_presence_interval_ms: 45_000.7 }, 45_000],
    [{ discoveryIntervalMs: '60000' }, 60_000],
    [{}, 120_000],
  ])('%o gives %s ms', (lan, interval) => {
    expect(lanPresenceSettings(config(lan)).intervalMs).toBe(interval);
  });

  it.each([
    [{ enabled: 'false' }, false],
    [{ enabled: 0 }, false],
    [{ use_lan: false }, false],
    [{ enabled: 'no' }, true],
    [{}, true],
  ])('%o enabled: %s', (lan, enabled) => {
    expect(lanPresenceSettings(config(lan)).enabled).toBe(enabled);
  });

  it('reads the local Direct LAN switch under either name', () => {
    expect(lanPresenceSettings({ app: { lanFiles: { directLan: { enabled: '0' } } } }).directLanLocallyDisabled).toBe(
      true,
    );
  });
});

function fakeLan(capabilities: unknown, status: { running?: boolean } | null = null) {
  const lan = {
    getFileCapabilities: vi.fn(async () => capabilities),
    getLanStatus: vi.fn(async () => status),
    startLanServer: vi.fn(async () => ({ running: true })),
    reportDevicePresence: vi.fn(async () => undefined),
    reportTransferEndpoint: vi.fn(async () => undefined),
    runTransferMaintenance: vi.fn(async () => undefined),
    reportTransferEndpointOffline: vi.fn(async () => undefined),
    reportPresenceOffline: vi.fn(async () => undefined),
  };
  return lan as typeof lan & LanPresenceServices;
}

const SETTINGS = { enabled: true, intervalMs: 120_000, directLanLocallyDisabled: false };

describe('presenceTick', () => {
  it('forbidden direct transfer reports no presence at all', async () => {
    const lan = fakeLan({ p2p: { allowed: false } });
    await presenceTick(lan, SETTINGS, { lastMaintenanceAt: null });
    expect(lan.reportDevicePresence).not.toHaveBeenCalled();
  });

  it('unknown capabilities report presence without starting the server', async () => {
    const lan = fakeLan(null);
    await presenceTick(lan, SETTINGS, { lastMaintenanceAt: null });
    expect(lan.startLanServer).not.toHaveBeenCalled();
    expect(lan.reportDevicePresence).toHaveBeenCalledWith(null);
    expect(lan.reportTransferEndpoint).not.toHaveBeenCalled();
  });

  it('allowed: starts the server, reports presence and endpoint, and maintenance once per ten minutes', async () => {
    const lan = fakeLan({ p2p: { allowed: true } }, { running: false });
    const state = { lastMaintenanceAt: null };
    let now = 1_000_000;
    await presenceTick(lan, SETTINGS, state, () => now);
    expect(lan.startLanServer).toHaveBeenCalledTimes(1);
    expect(lan.reportTransferEndpoint).toHaveBeenCalledWith({ running: true });
    expect(lan.runTransferMaintenance).toHaveBeenCalledWith({ endpoint_ttl_seconds: 900, device_ttl_seconds: 300 });
    now += 600_000;
    await presenceTick(lan, SETTINGS, state, () => now);
    expect(lan.runTransferMaintenance).toHaveBeenCalledTimes(1);
    now += 1;
    await presenceTick(lan, SETTINGS, state, () => now);
    expect(lan.runTransferMaintenance).toHaveBeenCalledTimes(2);
  });

  it('locally disabled Direct LAN reports presence only', async () => {
    const lan = fakeLan({ p2p: { allowed: true } });
    await presenceTick(lan, { ...SETTINGS, directLanLocallyDisabled: true }, { lastMaintenanceAt: null });
    expect(lan.getLanStatus).not.toHaveBeenCalled();
    expect(lan.reportDevicePresence).toHaveBeenCalledTimes(1);
  });

  it('a failing start is warned about once per page and leaves no status', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const lan = fakeLan({ p2p: { allowed: true } });
    lan.startLanServer.mockRejectedValue(new Error('port busy'));
    await presenceTick(lan, SETTINGS, { lastMaintenanceAt: null });
    await presenceTick(lan, SETTINGS, { lastMaintenanceAt: null });
    expect(lan.reportDevicePresence).toHaveBeenCalledWith(null);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe('DE Zavu LAN presence: не удалось поднять локальный P2P-сервер');
    warn.mockRestore();
  });
});
