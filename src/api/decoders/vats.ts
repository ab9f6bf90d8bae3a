// The phone-line connector's records: the operator list and the `vats_event` frame.
import { asRecord, type AnyRecord } from '../../lib/object';

const text = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';

export interface VatsOperator {
  ext: string;
  name: string;
  login: string;
  position: string;
  selected: boolean;
}

export interface VatsOperatorList {
  ok: boolean;
  error: string;
  items: VatsOperator[];
}

export function vatsOperatorsOf(body: unknown): VatsOperatorList {
  const record = asRecord(body) ?? {};
  const items = (Array.isArray(record.items) ? record.items : [])
    .map(asRecord)
    .filter((item): item is AnyRecord => !!item)
    .map((item) => ({
      ext: text(item.ext),
      name: text(item.name),
      login: text(item.login),
      position: text(item.position),
      selected: item.selected === true || item.selected === 1,
    }));
  return { ok: record.success === true, error: text(record.err), items };
}

export interface VatsStart {
  ok: boolean;
  callid: string;
  crmCallId: string;
  error: string;
}

export function vatsStartOf(body: unknown): VatsStart {
  const record = asRecord(body) ?? {};
  return {
    ok: record.success === true,
    callid: text(record.callid),
    crmCallId: text(record.crm_call_id),
    error: text(record.err),
  };
}

/** The call fields an event may carry; a field absent from the event is absent here. */
export const VATS_CALL_FIELDS = [
  'callid',
  'direction',
  'phone',
  'diversion',
  'telnum',
  'user',
  'ext',
  'group',
  'groupRealName',
  'telnum_name',
  'start',
  'duration',
  'wait',
  'status',
  'recording_url',
  'rating',
] as const;

export type VatsCallField = (typeof VATS_CALL_FIELDS)[number];

export interface VatsEvent {
  channelAccountUuid: string;
  type: string;
  cmd: string;
  receivedAt: string;
  call: Partial<Record<VatsCallField, string | number>>;
}

const NUMERIC = new Set<VatsCallField>(['duration', 'wait']);

/** The `message` of a "vats_event" frame; null for any other frame or one without a message. */
export function vatsEventOf(frame: unknown): VatsEvent | null {
  const record = asRecord(frame);
  if (!record || record.type !== 'vats_event') return null;
  const message = asRecord(record.message);
  if (!message) return null;
  const callRecord = asRecord(message.call) ?? {};
  const call: VatsEvent['call'] = {};
  for (const field of VATS_CALL_FIELDS) {
    const value = callRecord[field];
    if (value === undefined || value === null || value === '') continue;
    if (NUMERIC.has(field)) {
      const number = Number(value);
      if (Number.isFinite(number)) call[field] = number;
    } else {
      const shown = text(value);
      if (shown) call[field] = shown;
    }
  }
  return {
    channelAccountUuid: text(message.channel_account_uuid),
    type: text(message.type),
    cmd: text(message.cmd),
    receivedAt: text(asRecord(message.meta)?.received_at),
    call,
  };
}
