// Direct LAN: presence and endpoint reports, the receiver's road and the sender's road.
import { failureText } from '../../lib/failure';
import { asRecord } from '../../lib/object';
import { scalarText } from '../../lib/values';
import { downloadedPathOf } from '../../platform/bridge/lanRecords';
import { getFileCapabilities } from '../files/capabilities';
import { isMethodMissingError } from '../files/native';
import {
  fileTransferOfferAccept,
  fileTransferOfferCreate,
  fileTransferOfferDone,
  fileTransferOfferFail,
  fileTransferOfferList,
  fileTransferOfferProgress,
  listOnlineDevices,
  postDevicePresence,
  postTransferEndpoint,
  reportPresenceOfflineCall,
} from './backend';
import {
  createLanOffer,
  downloadLanOffer,
  getDeviceIdentity,
  getLanStatus,
  isSha256,
  lanCacheLookup,
  networkFingerprint,
  probePresenceUrls,
  revokeLanOffer,
  type LanDownloadResult,
  type LanStatus,
} from './nativeLan';
import { LAN_TEXTS } from './texts';

type Rec = Record<string, unknown>;
const TRANSFER_CAPABILITIES = ['direct_lan', 'http_range', 'range', 'sha256'];

function distinct(...lists: string[][]): string[] {
  return [...new Set(lists.flat())];
}

async function statusOrNone(): Promise<LanStatus | null> {
  try {
    return await getLanStatus();
  } catch {
    return null;
  }
}

/** Only the file's own name: a local path would tell the backend the user's account and folders. */
export function fileNameOf(path: unknown): string {
  const value = scalarText(path);
  const parts = value.split(/[\\/]/);
  return parts[parts.length - 1] ?? '';
}

// ---- reports -------------------------------------------------------------------------------------------------

export async function reportDevicePresence(options: { p2pStatus?: LanStatus | null; status?: string } = {}) {
  const identity = await getDeviceIdentity();
  if (!identity.machine_id || !identity.device_instance_id) return null;
  const status = options.p2pStatus ?? (await statusOrNone());
  const capabilities = distinct(
    identity.capabilities,
    ['lan_device_presence'],
    status?.presenceUrls.length ? ['lan_presence'] : [],
    status?.running ? TRANSFER_CAPABILITIES : [],
  );
  return postDevicePresence({
    machine_id: identity.machine_id,
    install_id: identity.install_id,
    device_instance_id: identity.device_instance_id,
    run_id: identity.run_id,
    hostname: identity.hostname,
    os: identity.os,
    app_version: identity.app_version,
    client_type: 'desktop',
    runtime_surface: 'desktop',
    capabilities,
    local_ips: status?.localIps ?? [],
    presence_urls: status?.presenceUrls ?? [],
    transfer_urls: status?.healthUrls ?? [],
    network_fingerprint: networkFingerprint(status?.localIps ?? []),
    status: options.status || 'online',
  });
}

export async function reportTransferEndpoint(given?: LanStatus | null): Promise<unknown> {
  const status = given ?? (await statusOrNone());
  if (!status?.running) return null;
  const identity = await getDeviceIdentity();
  if (!identity.machine_id) return null;
  try {
    return await postTransferEndpoint({
      machine_id: identity.machine_id,
      install_id: identity.install_id,
      device_instance_id: identity.device_instance_id,
      run_id: identity.run_id,
      endpoint_kind: 'transfer',
      hostname: identity.hostname,
      os: identity.os,
      app_version: identity.app_version,
      protocol: 'http_range',
      port: status.port || 0,
      local_ips: status.localIps,
      urls: status.healthUrls,
      network_fingerprint: networkFingerprint(status.localIps),
      capabilities: distinct(identity.capabilities, TRANSFER_CAPABILITIES),
      status: 'online',
    });
  } catch (error) {
    if (!isMethodMissingError(error)) console.warn(LAN_TEXTS.endpointWarn, error);
    return null;
  }
}

export async function reportTransferEndpointOffline(): Promise<unknown> {
  const identity = await getDeviceIdentity();
  if (!identity.machine_id) return null;
  try {
    return await postTransferEndpoint(
      {
        machine_id: identity.machine_id,
        install_id: identity.install_id,
        device_instance_id: identity.device_instance_id,
        run_id: identity.run_id,
        endpoint_kind: 'transfer',
        hostname: identity.hostname,
        os: identity.os,
        app_version: identity.app_version,
        protocol: 'http_range',
        port: 0,
        local_ips: [],
        urls: [],
        network_fingerprint: '',
        capabilities: distinct(identity.capabilities, ['direct_lan_offline']),
        status: 'offline',
      },
      { goingAway: true },
    );
  } catch (error) {
    if (!isMethodMissingError(error)) console.warn(LAN_TEXTS.endpointOfflineWarn, error);
    return null;
  }
}

export async function reportPresenceOffline(): Promise<void> {
  try {
    const identity = await getDeviceIdentity();
    await reportPresenceOfflineCall(identity.device_instance_id, identity.machine_id);
  } catch {
    // best effort
  }
}

// ---- receiver ------------------------------------------------------------------------------------------------

const ACTIVE_STATUSES = new Set(['offered', 'accepted', 'transferring']);

function offerUrls(offer: Rec): string[] {
  return Array.isArray(offer.urls) ? offer.urls.map(scalarText).filter(Boolean) : [];
}

export function isOfferForThisDevice(offer: unknown, machineId: unknown, deviceInstanceId: unknown): boolean {
  const source = asRecord(offer);
  if (!source) return false;
  if (!ACTIVE_STATUSES.has(scalarText(source.status).toLowerCase())) return false;
  const M = scalarText(machineId);
  const D = scalarText(deviceInstanceId);
  const SM = scalarText(source.sender_machine_id);
  const SD = scalarText(source.sender_device_instance_id);
  const RM = scalarText(source.recipient_machine_id);
  const RD = scalarText(source.recipient_device_instance_id);
  if (D && SD && D === SD) return false;
  if (!D && M && SM && M === SM) return false;
  if (RD && (!D || RD !== D)) return false;
  if (!RD && M && RM && M !== RM) return false;
  return Boolean(scalarText(source.offer_uuid) && scalarText(source.token) && offerUrls(source).length);
}

export async function listOffersForThisDevice(options: {
  sessionId?: string;
  machineId: string;
  deviceInstanceId: string;
  limit?: number;
}): Promise<Rec[]> {
  const offers = await fileTransferOfferList({
    session_id: options.sessionId || '',
    machine_id: options.machineId,
    device_instance_id: options.deviceInstanceId,
    status: 'active',
    limit: options.limit ?? 50,
  });
  return offers.filter((offer) => isOfferForThisDevice(offer, options.machineId, options.deviceInstanceId));
}

export async function downloadFromOfferUrls(
  urls: string[],
  options: { token?: string; fileName?: string; expectedSha256?: string; expectedSize?: number },
): Promise<LanDownloadResult> {
  const notes: string[] = [];
  for (const url of urls) {
    try {
      const result = await downloadLanOffer({ ...options, url });
      if (result && result.ok !== false) return result;
      notes.push(`${url}: ${scalarText(result?.error) || LAN_TEXTS.emptyAnswer}`);
    } catch (error) {
      notes.push(`${url}: ${failureText(error, LAN_TEXTS.connectionError)}`);
    }
  }
  throw new Error(urls.length ? LAN_TEXTS.noSenderAnswered + notes.join('; ') : LAN_TEXTS.noUrls);
}

export interface OfferProgress {
  bytes_done: number;
  bytes_total: number;
  percent: number;
  full_path?: string;
  sha256?: string;
}

export async function receiveLanOffer(
  offer: Rec,
  options: { machineId?: string; onProgress?: (progress: OfferProgress) => void } = {},
): Promise<unknown> {
  const offerUuid = scalarText(offer.offer_uuid);
  if (!offerUuid) throw new Error(LAN_TEXTS.noOfferUuid);
  const identity = await getDeviceIdentity();
  const ids = {
    offer_uuid: offerUuid,
    machine_id: options.machineId || identity.machine_id,
    device_instance_id: identity.device_instance_id,
  };
  const urls = offerUrls(offer);
  const token = scalarText(offer.token);
  if (!token || !urls.length) {
    await fileTransferOfferFail({ ...ids, reason: 'missing_url_or_token' });
    throw new Error(LAN_TEXTS.noUrlOrToken);
  }
  const size = Number(offer.size) || 0;
  const sha256 = scalarText(offer.sha256);
  try {
    // An unverified download could hand the user anything the peer serves: without a proper hash the
    // offer is refused.
    if (!isSha256(sha256)) throw new Error('missing_sha256');
    await fileTransferOfferAccept(ids);
    const start: OfferProgress = { bytes_done: 0, bytes_total: size, percent: 0 };
    options.onProgress?.(start);
    await fileTransferOfferProgress({ ...ids, progress: start });
    let result: LanDownloadResult;
    const cached = await lanCacheLookup(sha256, size);
    if (cached) {
      result = { ok: true, size, sha256, full_path: cached };
    } else {
      result = await downloadFromOfferUrls(urls, {
        token,
        fileName: scalarText(offer.file_name) || 'dezavu-file',
        expectedSha256: sha256,
        expectedSize: size,
      });
    }
    const fullPath = downloadedPathOf(result);
    const final: OfferProgress = {
      bytes_done: Number(result.size) || size,
      bytes_total: size || Number(result.size) || 0,
      percent: 100,
      full_path: fullPath,
      sha256: scalarText(result.sha256),
    };
    options.onProgress?.(final);
    return await fileTransferOfferDone({ ...ids, progress: { ...final, full_path: fileNameOf(fullPath) } });
  } catch (error) {
    try {
      await fileTransferOfferFail({ ...ids, reason: failureText(error, 'download_failed') });
    } catch {
      // The receiver's own failure is what the caller needs to see.
    }
    throw error;
  }
}

// ---- sender --------------------------------------------------------------------------------------------------

export interface OfferTarget {
  file: Blob & { name?: string; type?: string };
  sessionId: string;
  recipientMachineId?: string;
  recipientDeviceInstanceId?: string;
  ttlSeconds?: number;
}

export async function offerFileToDevice(target: OfferTarget): Promise<unknown> {
  const offer = await createLanOffer(target.file, target.ttlSeconds ?? 900);
  if (!offer) return null;
  try {
    const identity = await getDeviceIdentity();
    const status = await statusOrNone();
    await reportTransferEndpoint(status);
    await reportDevicePresence({ p2pStatus: status }).catch(() => undefined);
    return await fileTransferOfferCreate({
      session_id: target.sessionId,
      offer_uuid: offer.offerId,
      native_offer_id: offer.offerId,
      token: offer.token,
      urls: offer.urls ?? [],
      file_name: offer.fileName || target.file.name || '',
      size: offer.size || target.file.size,
      sha256: offer.sha256 || '',
      mime: target.file.type || '',
      sender_machine_id: identity.machine_id,
      sender_device_instance_id: identity.device_instance_id,
      recipient_user_id: 0,
      recipient_person_id: 0,
      recipient_machine_id: target.recipientMachineId || '',
      recipient_device_instance_id: target.recipientDeviceInstanceId || '',
      recipient_endpoint_id: 0,
      transport: 'direct_lan',
      expires_at_ms: offer.expiresAtMs,
    });
  } catch (error) {
    await revokeLanOffer(offer.offerId).catch(() => undefined);
    throw error;
  }
}

export async function offerFilesOverLan(
  files: (Blob & { name?: string; type?: string })[],
  sessionId: string,
): Promise<void> {
  try {
    if (!files?.length || !sessionId) return;
    const capabilities = await getFileCapabilities();
    const p2p = asRecord(capabilities?.p2p);
    if (!p2p || p2p.allowed !== true) return;
    const seedMax = Number(p2p.seed_max_bytes) || 0;
    const chosen = seedMax > 0 ? files.filter((file) => file.size <= seedMax) : files;
    if (!chosen.length) return;
    const identity = await getDeviceIdentity();
    const devices = await listOnlineDevices({ status: 'online', limit: 20 }).catch(() => [] as Rec[]);
    const others = devices.filter((device) => {
      const deviceId = scalarText(device.device_instance_id);
      const machine = scalarText(device.machine_id);
      if (deviceId && identity.device_instance_id) return deviceId !== identity.device_instance_id;
      return Boolean(machine) && machine !== identity.machine_id;
    });
    const reachable: Rec[] = [];
    for (const device of others) {
      const urls = Array.isArray(device.presence_urls) ? device.presence_urls.map(scalarText).filter(Boolean) : [];
      if (!urls.length) continue;
      const probes = await probePresenceUrls(urls, 1_200).catch(() => []);
      if (probes.some((probe) => probe.ok)) reachable.push(device);
    }
    for (const file of chosen) {
      for (const device of reachable) {
        try {
          await offerFileToDevice({
            file,
            sessionId,
            recipientMachineId: scalarText(device.machine_id),
            recipientDeviceInstanceId: scalarText(device.device_instance_id),
          });
        } catch {
          // One device or file failing leaves the others to go on.
        }
      }
    }
  } catch {
    // The upload goes on through the server; the sender road never troubles the user.
  }
}
