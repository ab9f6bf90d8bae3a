// The records of the channel connector services (`/api/ChannelConnectors`, `/api/WaapiQzMaxConnector`,
// `/api/QzUpdateCenter`): connectors, QR-login states, VK token inspections, Telegram login flows and apps,
// the Telegram engine health and component installation jobs.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPresent, scalarText, trimmedString } from '../../lib/values';

export interface ConnectorService {
  service: string;
  title: string;
  is_active: number;
}

export interface Connector {
  id: number;
  channel: string;
  provider: string;
  api_variant: string;
  title: string;
  username: string;
  phone: string;
  account_id: string;
  status: string;
  channel_account_uuid: string;
  services_connected: ConnectorService[];
  /** The record as answered, so that a newer copy can be merged over it. */
  raw: AnyRecord;
}

function serviceOf(value: unknown): ConnectorService | null {
  const entry = asRecord(value);
  if (!entry) return null;
  const active = entry.is_active;
  const isActive = active === false || active === 0 || active === '0' ? 0 : 1;
  return { service: scalarText(entry.service), title: scalarText(entry.title), is_active: isActive };
}

/** A connector; null without a positive id. */
export function connectorOf(value: unknown): Connector | null {
  const raw = asRecord(value);
  if (!raw) return null;
  const id = Number(raw.id);
  if (!Number.isFinite(id) || id <= 0) return null;
  const services = Array.isArray(raw.services_connected) ? raw.services_connected : [];
  return {
    id,
    channel: scalarText(raw.channel),
    provider: scalarText(raw.provider),
    api_variant: scalarText(raw.api_variant),
    title: scalarText(raw.title),
    username: scalarText(raw.username),
    phone: scalarText(raw.phone),
    account_id: scalarText(raw.account_id),
    status: scalarText(raw.status),
    channel_account_uuid: scalarText(raw.channel_account_uuid),
    services_connected: services.map(serviceOf).filter((entry): entry is ConnectorService => entry !== null),
    raw,
  };
}

export function connectorsOf(list: unknown): Connector[] {
  if (!Array.isArray(list)) return [];
  return list.map(connectorOf).filter((entry): entry is Connector => entry !== null);
}

/** The newer copy's fields over the older connector. */
export function mergeConnector(base: Connector, newer: Connector | null): Connector {
  if (!newer) return base;
  return connectorOf({ ...base.raw, ...newer.raw }) ?? base;
}

export interface AuthState {
  status: string;
  authorized: boolean;
  image?: string;
}

const firstOf = (record: AnyRecord, keys: string[]): unknown => firstPresent(...keys.map((key) => record[key]));

function imageText(value: unknown): string {
  const text = trimmedString(value);
  if (!text) return '';
  if (/^(data:image\/|https?:\/\/|blob:)/i.test(text)) return text;
  return `data:image/png;base64,${text}`;
}

function qrOf(record: AnyRecord): unknown {
  const qr = record.qr;
  const inner = asRecord(qr);
  if (inner) return firstPresent(inner.data_uri, inner.dataUri, inner.base64);
  return qr;
}

/** The QR-login state of an answer (WhatsApp and MAX account logins). */
export function authStateOf(value: unknown): AuthState {
  const answer = asRecord(value) ?? {};
  const s = asRecord(firstOf(answer, ['provision', 'auth', 'info', 'result', 'data'])) ?? {};
  const a = asRecord(firstOf(s, ['data', 'auth', 'result'])) ?? s;
  const flagged = answer.authorized === true || s.authorized === true || a.authorized === true;
  const statusValue = flagged
    ? 'authorized'
    : firstPresent(
        firstOf(a, ['stateInstance', 'status', 'state']),
        firstOf(s, ['stateInstance', 'status', 'state']),
        firstOf(answer, ['stateInstance', 'status', 'state']),
      );
  const status = scalarText(statusValue) || 'unknown';
  const image = imageText(firstPresent(qrOf(a), qrOf(s), qrOf(answer), answer.qr_image));
  return { status, authorized: status.trim().toLowerCase() === 'authorized', ...(image ? { image } : {}) };
}

export interface VkInspection {
  ok: boolean;
  canSendMessages: boolean;
  canManageCallback: boolean;
  canSendMedia: boolean;
  missingMediaPermissions: string[];
  setupMode: 'auto' | 'manual';
  errorMessage?: string;
  group?: { id: string; name: string; screenName: string; photo: string };
}

export function vkInspectionOf(value: unknown): VkInspection {
  const answer = asRecord(value) ?? {};
  const group = asRecord(answer.group);
  const groupId = group ? scalarText(group.id) : '';
  const missing = Array.isArray(answer.missing_media_permissions) ? answer.missing_media_permissions : [];
  const errorMessage = scalarText(answer.error_message);
  return {
    ok: answer.ok === true,
    canSendMessages: answer.can_send_messages === true,
    canManageCallback: answer.can_manage_callback === true,
    canSendMedia: answer.can_send_media === true,
    missingMediaPermissions: missing.map(scalarText).filter(Boolean),
    setupMode: answer.setup_mode === 'auto' ? 'auto' : 'manual',
    ...(errorMessage ? { errorMessage } : {}),
    ...(group && groupId
      ? {
          group: {
            id: groupId,
            name: scalarText(group.name),
            screenName: scalarText(group.screen_name),
            photo: scalarText(group.photo),
          },
        }
      : {}),
  };
}

export interface TelegramFlow {
  state: string;
  authorized: boolean;
  qr_image: string;
  qr_url: string;
}

export function telegramFlowOf(value: unknown): TelegramFlow {
  const flow = asRecord(value) ?? {};
  const state = scalarText(flow.state);
  return {
    state,
    authorized: flow.authorized === true || state.toLowerCase() === 'authorized',
    qr_image: imageText(flow.qr_image),
    qr_url: scalarText(flow.qr_url),
  };
}

export interface TelegramApp {
  id: number;
  title: string;
  api_id: string;
}

export function telegramAppOf(value: unknown): TelegramApp | null {
  const entry = asRecord(value);
  const id = Number(entry?.id);
  if (!entry || !Number.isFinite(id) || id <= 0) return null;
  return { id, title: scalarText(entry.title), api_id: scalarText(entry.api_id) };
}

export function telegramAppsOf(list: unknown): TelegramApp[] {
  if (!Array.isArray(list)) return [];
  return list.map(telegramAppOf).filter((entry): entry is TelegramApp => entry !== null);
}

export interface EngineHealth {
  ok: boolean;
  error: string;
  version: string;
}

export function engineHealthOf(value: unknown): EngineHealth {
  const answer = asRecord(value) ?? {};
  const engine = asRecord(answer.engine) ?? {};
  return {
    ok: answer.ok === true || engine.ok === true,
    error: scalarText(firstPresent(answer.err, engine.err)),
    version: scalarText(engine.version),
  };
}

export interface InstallJob {
  id: string;
  status: string;
  phase: string;
  message: string;
}

export function installJobOf(value: unknown): InstallJob {
  const job = asRecord(value) ?? {};
  return {
    id: scalarText(firstPresent(job.id, job.job_id)),
    status: scalarText(job.status),
    phase: scalarText(job.phase),
    message: scalarText(job.message),
  };
}
