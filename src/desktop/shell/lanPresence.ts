// The LAN presence cycle: while the `lan_files` settings allow, keep the local P2P server up and tell the backend
// that this device is present and where it can be reached.
import { useEffect } from 'react';
import { isPlainObject } from '../../lib/object';
import { SHELL_TEXTS } from './texts';

export interface LanPresenceSettings {
  enabled: boolean;
  intervalMs: number;
  directLanLocallyDisabled: boolean;
}

export const DEFAULT_PRESENCE_INTERVAL_MS = 120_000;
const MIN_PRESENCE_INTERVAL_MS = 30_000;
export const FIRST_TICK_MS = 3_000;
const MAINTENANCE_EVERY_MS = 600_000;

const isOff = (value: unknown) => value === false || value === 0 || value === '0' || value === 'false';

function first(record: Record<string, unknown>, keys: string[]): unknown {
  for (const key of keys) if (record[key] !== undefined && record[key] !== null) return record[key];
  return undefined;
}

export function lanPresenceSettings(config: unknown = window.QZ_DESKTOP_CONFIG): LanPresenceSettings {
  const app = isPlainObject(config) && isPlainObject(config.app) ? config.app : {};
  const lan = isPlainObject(app.lan_files) ? app.lan_files : isPlainObject(app.lanFiles) ? app.lanFiles : {};
  const direct = isPlainObject(lan.direct_lan) ? lan.direct_lan : isPlainObject(lan.directLan) ? lan.directLan : {};
  const raw = first(lan, [
    'device_presence_interval_ms',
    'devicePresenceIntervalMs',
    'discovery_interval_ms',
    'discoveryIntervalMs',
  ]);
  const number = raw === undefined || raw === '' || typeof raw === 'boolean' ? NaN : Number(raw);
  return {
    enabled: !isOff(first(lan, ['enabled', 'use_lan', 'useLan'])),
    intervalMs:
      Number.isFinite(number) && number >= MIN_PRESENCE_INTERVAL_MS ? Math.floor(number) : DEFAULT_PRESENCE_INTERVAL_MS,
    directLanLocallyDisabled: isOff(direct.enabled),
  };
}

/** The LAN page services the cycle uses; the Direct LAN module provides them (`setLanPresenceServices`). */
export interface LanPresenceServices {
  getFileCapabilities: () => Promise<{ p2p?: { allowed?: boolean } } | null>;
  getLanStatus: () => Promise<{ running?: boolean } | null>;
  startLanServer: () => Promise<{ running?: boolean } | null>;
  reportDevicePresence: (status: unknown) => Promise<unknown>;
  reportTransferEndpoint: (status: unknown) => Promise<unknown>;
  runTransferMaintenance: (options: { endpoint_ttl_seconds: number; device_ttl_seconds: number }) => Promise<unknown>;
  reportTransferEndpointOffline: () => Promise<unknown>;
  reportPresenceOffline: () => Promise<unknown>;
}

let services: LanPresenceServices | null = null;

export function setLanPresenceServices(next: LanPresenceServices | null): void {
  services = next;
}

const logged = new Set<string>();

function logOnce(message: string, error: unknown): void {
  const key = `${message}\u0000${error instanceof Error ? error.message : String(error)}`;
  if (logged.has(key)) return;
  logged.add(key);
  console.warn(SHELL_TEXTS.lanPrefix + message, error);
}

export interface TickState {
  lastMaintenanceAt: number | null;
}

/** One presence tick. */
export async function presenceTick(
  lan: LanPresenceServices,
  settings: LanPresenceSettings,
  state: TickState,
  now: () => number = Date.now,
): Promise<void> {
  try {
    const capabilities = await lan.getFileCapabilities().catch(() => null);
    const allowed = capabilities?.p2p?.allowed;
    if (capabilities && allowed === false) return;
    const directLan = !settings.directLanLocallyDisabled && allowed === true;
    let status: { running?: boolean } | null = null;
    if (directLan) {
      status = await lan.getLanStatus().catch(() => null);
      if (!status?.running) {
        try {
          status = await lan.startLanServer();
        } catch (error) {
          logOnce(SHELL_TEXTS.lanStartFailed, error);
          status = null;
        }
      }
    }
    await lan.reportDevicePresence(status);
    if (directLan && status?.running) await lan.reportTransferEndpoint(status);
    if (directLan && (state.lastMaintenanceAt === null || now() - state.lastMaintenanceAt > MAINTENANCE_EVERY_MS)) {
      state.lastMaintenanceAt = now();
      void lan.runTransferMaintenance({ endpoint_ttl_seconds: 900, device_ttl_seconds: 300 }).catch(() => undefined);
    }
  } catch (error) {
    logOnce(SHELL_TEXTS.lanTickFailed, error);
  }
}

function reportOffline(): void {
  if (!services) return;
  void services.reportTransferEndpointOffline().catch(() => undefined);
  void services.reportPresenceOffline().catch(() => undefined);
}

export function useLanPresenceCycle(): void {
  useEffect(() => {
    const settings = lanPresenceSettings();
    if (!settings.enabled) return;
    let stopped = false;
    let running = false;
    const state: TickState = { lastMaintenanceAt: null };
    const tick = () => {
      if (running || stopped || !services) return;
      running = true;
      void presenceTick(services, settings, state).finally(() => {
        running = false;
      });
    };
    let interval: ReturnType<typeof setInterval> | undefined;
    const first = setTimeout(() => {
      tick();
      interval = setInterval(tick, settings.intervalMs);
    }, FIRST_TICK_MS);
    window.addEventListener('beforeunload', reportOffline);
    return () => {
      stopped = true;
      clearTimeout(first);
      if (interval) clearInterval(interval);
      window.removeEventListener('beforeunload', reportOffline);
      reportOffline();
    };
  }, []);
}
