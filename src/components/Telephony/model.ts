// What the telephony screens show: call status texts, the connection status, take-over and speaker texts, the
// journal's entries.
import type { RecentCall } from '../../api/decoders/telephony';
import type { CallEvent } from '../../telephony';
import { TEL_TEXTS } from './texts';

export function callStatusText(call: CallEvent, held: boolean): string {
  switch (call.status) {
    case 'incoming':
      return TEL_TEXTS.status.incoming;
    case 'calling':
    case 'ringing':
      return TEL_TEXTS.status.calling;
    case 'active':
      return held ? TEL_TEXTS.status.held : TEL_TEXTS.status.active;
    case 'ended':
      return TEL_TEXTS.status.ended;
    case 'failed':
      return call.cause ? TEL_TEXTS.status.failedPrefix + call.cause : TEL_TEXTS.status.failed;
    default:
      return '';
  }
}

export type ConnectionTone = 'online' | 'waiting' | 'error' | 'offline';

export interface ConnectionStatus {
  label: string;
  detail: string;
  tone: ConnectionTone;
  retry: boolean;
}

const WAITING = new Set(['connecting', 'connected', 'registering', 'recovering']);

export function isWaiting(registration: string, busy: boolean): boolean {
  return busy || WAITING.has(registration);
}

export function connectionStatus(
  registration: string,
  busy: boolean,
  message: string | null,
  slow: boolean,
): ConnectionStatus {
  const t = TEL_TEXTS.connection;
  if (registration === 'registered') return { label: t.online, detail: t.onlineDetail, tone: 'online', retry: false };
  if (isWaiting(registration, busy)) {
    const label = slow ? t.slow : registration === 'recovering' ? t.recovering : t.connecting;
    return { label, detail: slow ? t.slowDetail : t.waitingDetail, tone: 'waiting', retry: slow };
  }
  if (registration === 'failed') {
    const auth = /authentication|forbidden|unauthorized|403|401|407/i.test(message ?? '');
    return { label: t.failed, detail: auth ? t.authDetail : t.failedDetail, tone: 'error', retry: true };
  }
  const label = registration === 'disconnected' || registration === 'unregistered' ? t.noLink : t.off;
  return { label, detail: t.offDetail, tone: 'offline', retry: true };
}

export function takeOverText(reason: string | null): string {
  return (
    (reason && Object.hasOwn(TEL_TEXTS.takeOver, reason) && TEL_TEXTS.takeOver[reason]) || TEL_TEXTS.takeOverDefault
  );
}

export function speakerLabel(role: string | null): string {
  return (role && Object.hasOwn(TEL_TEXTS.speaker, role) && TEL_TEXTS.speaker[role]) || TEL_TEXTS.speakerOther;
}

export function isMissed(call: RecentCall): boolean {
  return call.disposition !== 'answered' && call.durationSec === 0;
}

export function journalRequestLimit(limit: number | undefined): number {
  return typeof limit === 'number' && limit > 0 ? Math.min(50, limit + 5) : 50;
}

export function journalTime(startedAt: string | null, now = new Date()): string {
  if (!startedAt) return '';
  const date = new Date(startedAt);
  if (Number.isNaN(date.getTime())) return '';
  const time = date.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' });
  if (date.toDateString() === now.toDateString()) return time;
  return `${date.toLocaleDateString('ru-RU', { day: 'numeric', month: 'long' })} ${time}`;
}
