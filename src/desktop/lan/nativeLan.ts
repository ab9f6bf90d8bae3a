// Page wrappers of the shell's LAN commands: identity, server status, offers, cache, downloads and probes.
import { scalarText } from '../../lib/values';
import { loadInvokeBridge } from '../../platform/bridge/native';
import { isCommandMissingError } from '../files/native';
import { stageLocalCopy } from '../files/staging';
import { LAN_TEXTS } from './texts';
import {
  emptyIdentity,
  normalizeIdentity,
  normalizeLanStatus,
  normalizeOffer,
  normalizeProbeResult,
  type DeviceIdentity,
  type LanDownloadResult,
  type LanStatus,
  type NativeOffer,
  type ProbeResult,
} from '../../platform/bridge/lanRecords';

export {
  emptyIdentity,
  normalizeIdentity,
  normalizeLanStatus,
  normalizeProbeResult,
  type DeviceIdentity,
  type LanDownloadResult,
  type LanStatus,
  type NativeOffer,
  type ProbeResult,
};

export async function getDeviceIdentity(): Promise<DeviceIdentity> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return emptyIdentity();
  try {
    return normalizeIdentity(await invoke('qz_lan_get_device_identity', {}));
  } catch (error) {
    if (!isCommandMissingError(error, 'qz_lan_get_device_identity')) return emptyIdentity();
    try {
      return normalizeIdentity(await invoke('qz_lan_get_machine_id', {}));
    } catch {
      return emptyIdentity();
    }
  }
}

export async function requireDeviceIdentity(): Promise<DeviceIdentity> {
  const identity = await getDeviceIdentity();
  if (!identity.machine_id) throw new Error(LAN_TEXTS.bridgeMissing);
  return identity;
}

export async function getLanStatus(): Promise<LanStatus | null> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return null;
  try {
    return normalizeLanStatus(await invoke('qz_lan_p2p_status', {}));
  } catch (error) {
    if (isCommandMissingError(error, 'qz_lan_p2p_status')) return null;
    throw error;
  }
}

export async function startLanServer(port?: number): Promise<LanStatus | null> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return null;
  const args = typeof port === 'number' && port > 0 ? { port } : {};
  return normalizeLanStatus(await invoke('qz_lan_p2p_start_server', args));
}

export async function revokeLanOffer(offerId: unknown): Promise<LanStatus | null> {
  const id = scalarText(offerId);
  if (!id) return null;
  const invoke = await loadInvokeBridge();
  if (!invoke) return null;
  return normalizeLanStatus(await invoke('qz_lan_p2p_revoke_offer', { offerId: id }));
}

export async function createLanOffer(file: Blob & { name?: string }, ttlSeconds = 900): Promise<NativeOffer | null> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return null;
  const sourcePath = await stageLocalCopy(file);
  if (!sourcePath) return null;
  const answer = await invoke('qz_lan_p2p_create_offer', {
    sourcePath,
    fileName: file.name || 'file',
    ttlSeconds,
  });
  return normalizeOffer(answer);
}

export function isSha256(value: unknown): value is string {
  return typeof value === 'string' && /^[0-9a-f]{64}$/i.test(value.trim());
}

export async function lanCacheLookup(sha256: unknown, size: unknown): Promise<string | null> {
  const hash = typeof sha256 === 'string' ? sha256.trim() : '';
  if (hash.length !== 64) return null;
  const invoke = await loadInvokeBridge();
  if (!invoke) return null;
  try {
    const path = await invoke('qz_lan_cache_lookup', { sha256: hash, size: Number(size) || 0 });
    return typeof path === 'string' && path ? path : null;
  } catch {
    return null;
  }
}

export interface LanDownloadOptions {
  url?: string;
  token?: string;
  fileName?: string;
  expectedSha256?: string;
  expectedSize?: number;
}

export async function downloadLanOffer(options: LanDownloadOptions): Promise<LanDownloadResult | null> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return null;
  return invoke<LanDownloadResult | null>('qz_lan_p2p_download_offer', {
    url: options.url ?? '',
    token: options.token ?? '',
    fileName: options.fileName ?? '',
    expectedSha256: options.expectedSha256 ?? '',
    expectedSize: Number(options.expectedSize) || 0,
  });
}

export async function probePresenceUrls(urls: unknown[], timeoutMs = 1_800): Promise<ProbeResult[]> {
  const distinct = [...new Set(urls.map(scalarText).filter(Boolean))].slice(0, 80);
  if (!distinct.length) return [];
  const invoke = await loadInvokeBridge();
  if (!invoke) return [];
  const answer = await invoke('qz_lan_presence_probe_many', { urls: distinct, timeoutMs });
  return (Array.isArray(answer) ? answer : []).map(normalizeProbeResult);
}

/** "ipv4:a.b.c.0/24" of the first non-loopback IPv4 address; empty without one. */
export function networkFingerprint(addresses: unknown): string {
  const list = Array.isArray(addresses) ? addresses : [];
  const address = list.find(
    (item): item is string =>
      typeof item === 'string' && /^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(item) && !item.startsWith('127.'),
  );
  if (!address) return '';
  const octets = address.split('.').map(Number);
  if (octets.some((octet) => octet > 255)) return '';
  return `ipv4:${octets.slice(0, 3).join('.')}.0/24`;
}
