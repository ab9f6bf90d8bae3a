// The phone-line panel's call record: which connector events belong to the panel's call, how an event is merged
// into the record, the shown status and the duration.
import type { VatsEvent } from '../../api/decoders/vats';
import { VATS_TEXTS } from './vatsTexts';

export interface VatsCallRecord {
  call: VatsEvent['call'];
  channelAccountUuid: string;
  lastType: string;
  lastCmd: string;
  lastReceivedAt: string;
  status: string;
  historyStatus: string;
}

export interface MatchContext {
  channelAccountUuid: string;
  phone: string;
  /** The panel's callid while in a call, else null. */
  callid: string | null;
}

const dialDigits = (value: unknown) => String(value ?? '').replace(/[^\d+]/g, '');

export function eventMatches(event: VatsEvent, context: MatchContext): boolean {
  if (context.channelAccountUuid && event.channelAccountUuid !== context.channelAccountUuid) return false;
  const callid = event.call.callid;
  if (!callid) return false;
  if (context.callid !== null) return String(callid) === context.callid;
  if (context.phone && event.call.phone !== undefined) {
    return dialDigits(event.call.phone) === dialDigits(context.phone);
  }
  return true;
}

const STATUS_TYPES = new Set(['INCOMING', 'OUTGOING', 'ACCEPTED', 'COMPLETED', 'CANCELLED', 'TRANSFERRED']);
const SOFT_TYPES = new Set(['CONTACT', 'HISTORY', 'UNKNOWN']);

/** The record after an event: built anew for another call, merged for the same one. */
export function mergeVatsEvent(record: VatsCallRecord | null, event: VatsEvent): VatsCallRecord {
  const same = record !== null && String(record.call.callid ?? '') === String(event.call.callid ?? '');
  const base: VatsCallRecord = same
    ? record
    : {
        call: {},
        channelAccountUuid: '',
        lastType: '',
        lastCmd: '',
        lastReceivedAt: '',
        status: '',
        historyStatus: '',
      };
  const next: VatsCallRecord = {
    ...base,
    call: { ...base.call, ...event.call },
    channelAccountUuid: event.channelAccountUuid || base.channelAccountUuid,
    lastType: event.type || base.lastType,
    lastCmd: event.cmd || base.lastCmd,
    lastReceivedAt: event.receivedAt || base.lastReceivedAt,
  };
  if (STATUS_TYPES.has(event.type)) {
    next.status = event.type;
    if (event.call.direction !== undefined) next.call.direction = event.call.direction;
  } else if (SOFT_TYPES.has(event.type) && !next.status) {
    next.status = event.type;
  }
  if (event.type === 'HISTORY' && event.call.status !== undefined) next.historyStatus = String(event.call.status);
  return next;
}

/** The start written as yyyymmddThhmmssZ (UTC); null when it does not read so. */
export function parseVatsStart(value: unknown): number | null {
  const match = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(String(value ?? ''));
  if (!match) return null;
  const [, y, mo, d, h, mi, s] = match.map(Number);
  return Date.UTC(y, mo - 1, d, h, mi, s);
}

/** Seconds of the call: the reported duration once it is final, else the time since the start. */
export function callSeconds(record: VatsCallRecord | null, startedAtMs: number | null, now: number): number {
  const duration = record?.call.duration;
  const final =
    record && (record.lastType === 'HISTORY' || record.status === 'COMPLETED' || record.status === 'CANCELLED');
  if (typeof duration === 'number' && duration >= 0 && final) return duration;
  const since = startedAtMs ?? parseVatsStart(record?.call.start);
  return since !== null ? Math.max(0, Math.floor((now - since) / 1000)) : 0;
}

export function formatCallSeconds(total: number): string {
  const seconds = Math.max(0, Math.floor(total));
  return `${String(Math.floor(seconds / 60)).padStart(2, '0')}:${String(seconds % 60).padStart(2, '0')}`;
}

export function vatsStatusText(status: string): string {
  if (!status) return VATS_TEXTS.dash;
  return VATS_TEXTS.statuses.get(status) ?? status;
}
