// Page wrappers of the shell's LAN commands: identity, server status, offers, cache, downloads and probes.
import { loadInvokeBridge } from '../../platform/bridge/native';
import { isCommandMissingError } from '../files/native';
import { stageLocalCopy } from '../files/staging';
import { LAN_TEXTS } from './texts';

type Rec = Record<string, unknown>;

function record(value: unknown): Rec | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Rec) : null;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';
}

function pick(source: Rec, ...keys: string[]): unknown {
  for (const key of keys) if (source[key] !== undefined && source[key] !== null) return source[key];
  return undefined;
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];
}

export interface DeviceIdentity {
  machine_id: string;
  device_instance_id: string;
  install_id: string;
  run_id: string;
  hostname: string;
  os: string;
  app_version: string;
  capabilities: string[];
}

export function emptyIdentity(): DeviceIdentity {
  return {
    machine_id: '',
    device_instance_id: '',
    install_id: '',
    run_id: '',
    hostname: '',
    os: '',
    app_version: '',
    capabilities: [],
  };
}

export function normalizeIdentity(value: unknown): DeviceIdentity {
  if (typeof value === 'string') return { ...emptyIdentity(), machine_id: value.trim() };
  const source = record(value);
  if (!source) return emptyIdentity();
  return {
    machine_id: text(pick(source, 'machine_id', 'machineId')),
    device_instance_id: text(pick(source, 'device_instance_id', 'deviceInstanceId')),
    install_id: text(pick(source, 'install_id', 'installId')),
    run_id: text(pick(source, 'run_id', 'runId')),
    hostname: text(source.hostname),
    os: text(source.os),
    app_version: text(pick(source, 'app_version', 'appVersion')),
    capabilities: texts(source.capabilities),
  };
}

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

export interface LanStatus extends Rec {
  running: boolean;
  port: number;
  localIps: string[];
  healthUrls: string[];
  presenceUrls: string[];
  capabilitiesUrls: string[];
  offersCount: number;
  nativeBridgeVersion: string;
}

export function normalizeLanStatus(value: unknown): LanStatus {
  const source = record(value) ?? {};
  return {
    ...source,
    running: source.running === true,
    port: Number(source.port) || 0,
    localIps: texts(pick(source, 'localIps', 'local_ips')),
    healthUrls: texts(pick(source, 'healthUrls', 'health_urls')),
    presenceUrls: texts(pick(source, 'presenceUrls', 'presence_urls')),
    capabilitiesUrls: texts(pick(source, 'capabilitiesUrls', 'capabilities_urls')),
    offersCount: Number(pick(source, 'offersCount', 'offers_count')) || 0,
    nativeBridgeVersion: text(pick(source, 'nativeBridgeVersion', 'native_bridge_version')),
  };
}

export interface ProbeResult {
  ok: boolean;
  url: string;
  statusCode: number;
  statusLine: string;
  latencyMs: number;
  contentType: string;
  machineId: string;
  installId: string;
  deviceInstanceId: string;
  runId: string;
  appVersion: string;
  nativeBridgeVersion: string;
  capabilities: string[];
  error: string | null;
}

export function normalizeProbeResult(value: unknown): ProbeResult {
  const source = record(value) ?? {};
  const either = (camel: string, snake: string) => pick(source, camel, snake);
  return {
    ok: source.ok === true,
    url: text(source.url),
    statusCode: Number(either('statusCode', 'status_code')) || 0,
    statusLine: text(either('statusLine', 'status_line')),
    latencyMs: Number(either('latencyMs', 'latency_ms')) || 0,
    contentType: text(either('contentType', 'content_type')),
    machineId: text(either('machineId', 'machine_id')),
    installId: text(either('installId', 'install_id')),
    deviceInstanceId: text(either('deviceInstanceId', 'device_instance_id')),
    runId: text(either('runId', 'run_id')),
    appVersion: text(either('appVersion', 'app_version')),
    nativeBridgeVersion: text(either('nativeBridgeVersion', 'native_bridge_version')),
    capabilities: texts(source.capabilities),
    error: typeof source.error === 'string' ? source.error : null,
  };
}

export interface NativeOffer {
  offerId: string;
  token: string;
  fileName: string;
  size: number;
  sha256: string;
  expiresAtMs: number;
  urls: string[];
}

function normalizeOffer(value: unknown): NativeOffer {
  const source = record(value) ?? {};
  return {
    offerId: text(pick(source, 'offerId', 'offer_id')),
    token: text(source.token),
    fileName: text(pick(source, 'fileName', 'file_name')),
    size: Number(source.size) || 0,
    sha256: text(source.sha256),
    expiresAtMs: Number(pick(source, 'expiresAtMs', 'expires_at_ms')) || 0,
    urls: texts(source.urls),
  };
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
  const id = text(offerId);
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

export interface LanDownloadResult extends Rec {
  ok?: boolean;
  size?: number;
  sha256?: string;
  full_path?: string;
  fullPath?: string;
  error?: string;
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
  const distinct = [...new Set(urls.map(text).filter(Boolean))].slice(0, 80);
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
