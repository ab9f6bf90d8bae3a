// The device presence and Direct LAN family of the Chat API: file capabilities, device presence, transfer
// endpoints and the offers one desktop of a user makes to another (the bytes go between the desktops; the
// backend only keeps the books). Every method answers the envelope; everything is scoped to the signed-in user.
//
//   fileCapabilities            {}                                   data: state.fileCapabilities; while that is
//                                                                    null the method is missing (as on a backend
//                                                                    without Direct LAN)
//   devicePresenceReport        device record                        data: the stored device
//   devicePresenceList          {status, limit}                      data: the user's devices in that status
//   devicePresenceOffline       {device_instance_id, machine_id}     data: null
//   fileTransferEndpointReport  endpoint record                      data: the stored endpoint
//   fileTransferMaintenance     {endpoint_ttl_seconds, device_ttl_seconds}
//   fileTransferOfferCreate     offer record                         data: the stored offer ("offered")
//   fileTransferOfferList       {session_id, machine_id, device_instance_id, status "active"|…, limit}
//   fileTransferOfferAccept     {offer_uuid, machine_id, device_instance_id}              "accepted"
//   fileTransferOfferProgress   {…ids, progress: {bytes_done, bytes_total, percent}}       "transferring"
//   fileTransferOfferDone       {…ids, progress: {…, full_path, sha256}}                   "done"
//   fileTransferOfferFail       {…ids, reason}                                             "failed"
import { envelope, failure } from './http.mjs';

const ACTIVE = ['offered', 'accepted', 'transferring'];
const METHOD_MISSING = ['method not found', '10404'];

export function defaultTransferState() {
  return {
    /** The `data` of `fileCapabilities`, e.g. {p2p: {allowed: true}}; null: the backend has no such method. */
    fileCapabilities: null,
    devices: [],
    transferEndpoints: [],
    transferOffers: [],
    nextTransferId: 1,
  };
}

const text = (value) => (typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '');
const texts = (value) => (Array.isArray(value) ? value.map(text).filter(Boolean) : []);
const userKey = (user) => String(user.id ?? user.person_id ?? '');

function requireIds(ctx, body) {
  if (text(body.machine_id) && text(body.device_instance_id)) return true;
  failure(ctx.res, 'Не переданы machine_id и device_instance_id', 'device_ids_required');
  return false;
}

function reportDevice(ctx, body, user) {
  if (!requireIds(ctx, body)) return;
  const { state } = ctx;
  const owner = userKey(user);
  const deviceId = text(body.device_instance_id);
  let device = state.devices.find((entry) => entry.owner === owner && entry.device_instance_id === deviceId);
  if (!device) {
    device = { id: state.nextTransferId++, owner, device_instance_id: deviceId };
    state.devices.push(device);
  }
  Object.assign(device, {
    machine_id: text(body.machine_id),
    install_id: text(body.install_id),
    run_id: text(body.run_id),
    hostname: text(body.hostname),
    os: text(body.os),
    app_version: text(body.app_version),
    client_type: text(body.client_type),
    runtime_surface: text(body.runtime_surface),
    capabilities: texts(body.capabilities),
    local_ips: texts(body.local_ips),
    presence_urls: texts(body.presence_urls),
    transfer_urls: texts(body.transfer_urls),
    network_fingerprint: text(body.network_fingerprint),
    status: text(body.status) || 'online',
    last_seen_ms: Date.now(),
  });
  envelope(ctx.res, publicRecord(device));
}

function publicRecord({ owner: _owner, ...rest }) {
  return rest;
}

function listDevices(ctx, body, user) {
  const owner = userKey(user);
  const status = text(body.status);
  const limit = Math.max(1, Math.min(100, Number(body.limit) || 20));
  const devices = ctx.state.devices
    .filter((device) => device.owner === owner && (!status || device.status === status))
    .slice(0, limit)
    .map(publicRecord);
  envelope(ctx.res, devices);
}

function deviceOffline(ctx, body, user) {
  const owner = userKey(user);
  const deviceId = text(body.device_instance_id);
  for (const device of ctx.state.devices) {
    if (device.owner === owner && device.device_instance_id === deviceId) device.status = 'offline';
  }
  envelope(ctx.res, null);
}

function reportEndpoint(ctx, body, user) {
  if (!text(body.machine_id)) return failure(ctx.res, 'Не передан machine_id', 'machine_id_required');
  const { state } = ctx;
  const owner = userKey(user);
  const key = [text(body.machine_id), text(body.device_instance_id), text(body.endpoint_kind)].join('\u0000');
  let endpoint = state.transferEndpoints.find((entry) => entry.owner === owner && entry.key === key);
  if (!endpoint) {
    endpoint = { id: state.nextTransferId++, owner, key };
    state.transferEndpoints.push(endpoint);
  }
  Object.assign(endpoint, {
    machine_id: text(body.machine_id),
    install_id: text(body.install_id),
    device_instance_id: text(body.device_instance_id),
    run_id: text(body.run_id),
    endpoint_kind: text(body.endpoint_kind),
    hostname: text(body.hostname),
    os: text(body.os),
    app_version: text(body.app_version),
    protocol: text(body.protocol),
    port: Number(body.port) || 0,
    local_ips: texts(body.local_ips),
    urls: texts(body.urls),
    network_fingerprint: text(body.network_fingerprint),
    capabilities: texts(body.capabilities),
    status: text(body.status) || 'online',
    last_seen_ms: Date.now(),
  });
  const { key: _key, ...shown } = publicRecord(endpoint);
  envelope(ctx.res, shown);
}

function maintenance(ctx, body) {
  const now = Date.now();
  const expire = (list, ttlSeconds) => {
    const ttl = Number(ttlSeconds);
    if (!(ttl > 0)) return 0;
    let count = 0;
    for (const entry of list) {
      if (entry.status === 'online' && now - entry.last_seen_ms > ttl * 1000) {
        entry.status = 'offline';
        count += 1;
      }
    }
    return count;
  };
  let offers = 0;
  for (const offer of ctx.state.transferOffers) {
    if (ACTIVE.includes(offer.status) && offer.expires_at_ms > 0 && offer.expires_at_ms <= now) {
      offer.status = 'expired';
      offers += 1;
    }
  }
  envelope(ctx.res, {
    devices_offline: expire(ctx.state.devices, body.device_ttl_seconds),
    endpoints_offline: expire(ctx.state.transferEndpoints, body.endpoint_ttl_seconds),
    offers_expired: offers,
  });
}

function createOffer(ctx, body, user, chatOf) {
  const { state, res } = ctx;
  const chat = chatOf(state, body.session_id);
  if (!chat) return failure(res, 'Чат не найден', 'chat_not_found');
  const offerUuid = text(body.offer_uuid);
  if (!offerUuid || !text(body.token) || !texts(body.urls).length) {
    return failure(res, 'Offer без offer_uuid, token или urls', 'offer_bad_request');
  }
  if (text(body.transport) !== 'direct_lan') return failure(res, 'Неизвестный transport', 'offer_bad_transport');
  if (state.transferOffers.some((offer) => offer.offer_uuid === offerUuid)) {
    return failure(res, 'Offer уже существует', 'offer_exists');
  }
  const offer = {
    id: state.nextTransferId++,
    owner: userKey(user),
    session_id: chat.session_id,
    offer_uuid: offerUuid,
    native_offer_id: text(body.native_offer_id),
    token: text(body.token),
    urls: texts(body.urls),
    file_name: text(body.file_name),
    size: Number(body.size) || 0,
    sha256: text(body.sha256).toLowerCase(),
    mime: text(body.mime),
    sender_machine_id: text(body.sender_machine_id),
    sender_device_instance_id: text(body.sender_device_instance_id),
    recipient_user_id: Number(body.recipient_user_id) || 0,
    recipient_person_id: Number(body.recipient_person_id) || 0,
    recipient_machine_id: text(body.recipient_machine_id),
    recipient_device_instance_id: text(body.recipient_device_instance_id),
    recipient_endpoint_id: Number(body.recipient_endpoint_id) || 0,
    transport: 'direct_lan',
    expires_at_ms: Number(body.expires_at_ms) || 0,
    status: 'offered',
    created_at_ms: Date.now(),
    progress: null,
    reason: '',
  };
  state.transferOffers.push(offer);
  envelope(res, publicRecord(offer));
}

// An offer the user may see: their own (between their desktops) or addressed to their person.
function visible(offer, user) {
  return offer.owner === userKey(user) || (offer.recipient_person_id && offer.recipient_person_id === user.person_id);
}

function listOffers(ctx, body, user, chatOf) {
  const sessionKey = text(body.session_id);
  const chat = sessionKey ? chatOf(ctx.state, sessionKey) : null;
  if (sessionKey && !chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
  const status = text(body.status);
  const limit = Math.max(1, Math.min(200, Number(body.limit) || 50));
  const now = Date.now();
  const offers = ctx.state.transferOffers
    .filter((offer) => visible(offer, user) && (!chat || offer.session_id === chat.session_id))
    .filter((offer) =>
      status === 'active'
        ? ACTIVE.includes(offer.status) && !(offer.expires_at_ms > 0 && offer.expires_at_ms <= now)
        : !status || offer.status === status,
    )
    .slice(-limit)
    .map(publicRecord);
  envelope(ctx.res, offers);
}

/** Moves an offer on for the device that receives it: ids checked, status from one of `from` to `to`. */
function moveOffer(ctx, body, user, from, to, change = () => {}) {
  if (!requireIds(ctx, body)) return;
  const offer = ctx.state.transferOffers.find((entry) => entry.offer_uuid === text(body.offer_uuid));
  if (!offer || !visible(offer, user)) return failure(ctx.res, 'Offer не найден', 'offer_not_found');
  const deviceId = text(body.device_instance_id);
  if (offer.recipient_device_instance_id && offer.recipient_device_instance_id !== deviceId) {
    return failure(ctx.res, 'Offer предназначен другому устройству', 'offer_wrong_device');
  }
  if (!from.includes(offer.status)) {
    return failure(ctx.res, `Offer в состоянии ${offer.status}`, 'offer_bad_status');
  }
  offer.status = to;
  offer.receiver_machine_id = text(body.machine_id);
  offer.receiver_device_instance_id = deviceId;
  change(offer);
  envelope(ctx.res, publicRecord(offer));
}

function progressOf(body) {
  const progress = body.progress && typeof body.progress === 'object' ? body.progress : {};
  return { ...progress };
}

export function transferMethods(chatOf) {
  return {
    fileCapabilities: (ctx) =>
      ctx.state.fileCapabilities ? envelope(ctx.res, ctx.state.fileCapabilities) : failure(ctx.res, ...METHOD_MISSING),
    devicePresenceReport: reportDevice,
    devicePresenceList: listDevices,
    devicePresenceOffline: deviceOffline,
    fileTransferEndpointReport: reportEndpoint,
    fileTransferMaintenance: maintenance,
    fileTransferOfferCreate: (ctx, body, user) => createOffer(ctx, body, user, chatOf),
    fileTransferOfferList: (ctx, body, user) => listOffers(ctx, body, user, chatOf),
    fileTransferOfferAccept: (ctx, body, user) => moveOffer(ctx, body, user, ['offered', 'accepted'], 'accepted'),
    fileTransferOfferProgress: (ctx, body, user) =>
      moveOffer(ctx, body, user, ACTIVE, 'transferring', (offer) => {
        offer.progress = progressOf(body);
      }),
    fileTransferOfferDone: (ctx, body, user) =>
      moveOffer(ctx, body, user, ACTIVE, 'done', (offer) => {
        offer.progress = progressOf(body);
      }),
    fileTransferOfferFail: (ctx, body, user) =>
      moveOffer(ctx, body, user, ACTIVE, 'failed', (offer) => {
        offer.reason = text(body.reason);
      }),
  };
}
