// The LAN presence cycle the desktop shell runs while it is mounted: keep the LAN server up, report this
// device and its transfer endpoint, and run the backend's transfer maintenance now and then.
import { setUploadServices } from '../../api/upload/services';
import { failureText } from '../../lib/failure';
import { fileCapabilitiesWithin, getFileCapabilities, peekFileCapabilities } from '../files/capabilities';
import { runTransferMaintenance } from './backend';
import {
  offerFilesOverLan,
  reportDevicePresence,
  reportPresenceOffline,
  reportTransferEndpoint,
  reportTransferEndpointOffline,
} from './directLan';
import { getLanStatus, startLanServer, type LanStatus } from './nativeLan';
import { lanPresenceSettings, type LanPresenceSettings } from './settings';
import { LAN_TEXTS } from './texts';

const FIRST_TICK_MS = 3_000;
const MAINTENANCE_EVERY_MS = 600_000;

let servicesInstalled = false;

/** Hands the capabilities cache and the Direct LAN sender to the upload; once per page. */
export function installDesktopFileServices(): void {
  if (servicesInstalled) return;
  servicesInstalled = true;
  setUploadServices({ fileCapabilitiesWithin, peekFileCapabilities, offerFilesOverLan });
}

const logged = new Set<string>();
function logOnce(message: string, error: unknown): void {
  const key = `${message}\u0000${failureText(error)}`;
  if (logged.has(key)) return;
  logged.add(key);
  console.warn(LAN_TEXTS.presencePrefix + message, error);
}

interface Cycle {
  settings: LanPresenceSettings;
  timer: ReturnType<typeof setTimeout> | undefined;
  running: boolean;
  stopped: boolean;
  lastMaintenance: number;
  onUnload: () => void;
}

let cycle: Cycle | null = null;

async function tick(current: Cycle): Promise<void> {
  const capabilities = await getFileCapabilities();
  const p2p = capabilities?.p2p as Record<string, unknown> | undefined;
  if (capabilities && p2p?.allowed !== true) return;
  const directLan = !current.settings.directLanLocallyDisabled && p2p?.allowed === true;
  let status: LanStatus | null = null;
  if (directLan) {
    status = await getLanStatus().catch(() => null);
    if (!status?.running) {
      try {
        status = await startLanServer();
      } catch (error) {
        logOnce(LAN_TEXTS.serverStartFailed, error);
        status = null;
      }
    }
  }
  await reportDevicePresence({ p2pStatus: status });
  if (directLan && status?.running) await reportTransferEndpoint(status);
  if (directLan && (current.lastMaintenance === 0 || Date.now() - current.lastMaintenance > MAINTENANCE_EVERY_MS)) {
    current.lastMaintenance = Date.now();
    void runTransferMaintenance({ endpoint_ttl_seconds: 900, device_ttl_seconds: 300 });
  }
}

function goOffline(): void {
  void reportTransferEndpointOffline().catch(() => undefined);
  void reportPresenceOffline().catch(() => undefined);
}

/**
 * Starts the cycle (reading the settings now); a running cycle is stopped first. The first tick comes after
 * 3 s, then one every interval. Answers the stop function.
 */
export function startLanPresence(settings: LanPresenceSettings = lanPresenceSettings()): () => void {
  installDesktopFileServices();
  stopLanPresence();
  if (!settings.enabled) return () => undefined;
  const current: Cycle = {
    settings,
    timer: undefined,
    running: false,
    stopped: false,
    lastMaintenance: 0,
    onUnload: goOffline,
  };
  const schedule = (ms: number) => {
    current.timer = setTimeout(() => {
      if (current.stopped) return;
      schedule(settings.intervalMs);
      if (current.running) return;
      current.running = true;
      tick(current)
        .catch((error: unknown) => logOnce(LAN_TEXTS.cycleFailed, error))
        .finally(() => {
          current.running = false;
        });
    }, ms);
  };
  schedule(FIRST_TICK_MS);
  window.addEventListener('beforeunload', current.onUnload);
  cycle = current;
  return () => {
    if (cycle === current) stopLanPresence();
  };
}

/** Stops the cycle and tells the backend this device went offline (without waiting). */
export function stopLanPresence(): void {
  const current = cycle;
  if (!current) return;
  cycle = null;
  current.stopped = true;
  clearTimeout(current.timer);
  window.removeEventListener('beforeunload', current.onUnload);
  goOffline();
}
