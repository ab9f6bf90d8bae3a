// Records of the shell's LAN commands (identity, server status, probes, offers, downloads), as the page reads them:
// each field under its camelCase or snake_case name, texts trimmed, numbers 0 when missing.
import { asRecord } from '../../lib/object';
import { firstPresent, firstText, scalarText } from '../../lib/values';

type Rec = Record<string, unknown>;

/** The first present value among the keys of the record. */
function pick(source: Rec, ...keys: string[]): unknown {
  return firstPresent(...keys.map((key) => source[key]));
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
  const source = asRecord(value);
  if (!source) return emptyIdentity();
  return {
    machine_id: scalarText(pick(source, 'machine_id', 'machineId')),
    device_instance_id: scalarText(pick(source, 'device_instance_id', 'deviceInstanceId')),
    install_id: scalarText(pick(source, 'install_id', 'installId')),
    run_id: scalarText(pick(source, 'run_id', 'runId')),
    hostname: scalarText(source.hostname),
    os: scalarText(source.os),
    app_version: scalarText(pick(source, 'app_version', 'appVersion')),
    capabilities: texts(source.capabilities),
  };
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
  const source = asRecord(value) ?? {};
  return {
    ...source,
    running: source.running === true,
    port: Number(source.port) || 0,
    localIps: texts(pick(source, 'localIps', 'local_ips')),
    healthUrls: texts(pick(source, 'healthUrls', 'health_urls')),
    presenceUrls: texts(pick(source, 'presenceUrls', 'presence_urls')),
    capabilitiesUrls: texts(pick(source, 'capabilitiesUrls', 'capabilities_urls')),
    offersCount: Number(pick(source, 'offersCount', 'offers_count')) || 0,
    nativeBridgeVersion: scalarText(pick(source, 'nativeBridgeVersion', 'native_bridge_version')),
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
  const source = asRecord(value) ?? {};
  const either = (camel: string, snake: string) => pick(source, camel, snake);
  return {
    ok: source.ok === true,
    url: scalarText(source.url),
    statusCode: Number(either('statusCode', 'status_code')) || 0,
    statusLine: scalarText(either('statusLine', 'status_line')),
    latencyMs: Number(either('latencyMs', 'latency_ms')) || 0,
    contentType: scalarText(either('contentType', 'content_type')),
    machineId: scalarText(either('machineId', 'machine_id')),
    installId: scalarText(either('installId', 'install_id')),
    deviceInstanceId: scalarText(either('deviceInstanceId', 'device_instance_id')),
    runId: scalarText(either('runId', 'run_id')),
    appVersion: scalarText(either('appVersion', 'app_version')),
    nativeBridgeVersion: scalarText(either('nativeBridgeVersion', 'native_bridge_version')),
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

export function normalizeOffer(value: unknown): NativeOffer {
  const source = asRecord(value) ?? {};
  return {
    offerId: scalarText(pick(source, 'offerId', 'offer_id')),
    token: scalarText(source.token),
    fileName: scalarText(pick(source, 'fileName', 'file_name')),
    size: Number(source.size) || 0,
    sha256: scalarText(source.sha256),
    expiresAtMs: Number(pick(source, 'expiresAtMs', 'expires_at_ms')) || 0,
    urls: texts(source.urls),
  };
}

export interface LanDownloadResult extends Rec {
  ok?: boolean;
  size?: number;
  sha256?: string;
  full_path?: string;
  fullPath?: string;
  error?: string;
}

/** The local path a download answer names: `full_path`, else `fullPath` (the first that is not blank). */
export function downloadedPathOf(result: LanDownloadResult): string {
  return firstText(result.full_path, result.fullPath) ?? '';
}

// ---- the `lan_files` settings of the desktop configuration --------------------------------------------------

function desktopConfig(): Rec | null {
  return asRecord(typeof window === 'undefined' ? null : window.QZ_DESKTOP_CONFIG);
}

function lanFilesIn(holder: Rec | null): Rec | null {
  return asRecord(holder?.lan_files) ?? asRecord(holder?.lanFiles);
}

/** `lan_files` (or `lanFiles`) of the configuration's `app` section: what LAN presence and receiving read. */
export function appLanFilesSettings(): Rec {
  return lanFilesIn(asRecord(desktopConfig()?.app)) ?? {};
}

/** The same, else at the top of the configuration: uploads also take a profile that keeps it there. */
export function uploadLanFilesSettings(): Rec {
  const config = desktopConfig();
  return lanFilesIn(asRecord(config?.app)) ?? lanFilesIn(config) ?? {};
}

/** The settings' `direct_lan` record (`direct_lan`, else `directLan`). */
export function directLanSettingsOf(settings: Rec): Rec | null {
  return asRecord(settings.direct_lan) ?? asRecord(settings.directLan);
}
