// The help desk's rules that need no rendering: transitions and their labels, the service-level clock, dates,
// history summaries and the form's subject from a draft.
import type { DeskRequest, DeskSla } from '../../api/decoders/desk';
import { ACTION_LABELS, STATE_BADGES } from './deskTexts';

const PREFERRED: Readonly<Record<string, readonly string[]>> = Object.freeze(
  Object.assign(Object.create(null) as Record<string, readonly string[]>, {
    new: ['in_progress'],
    accepted: ['in_progress'],
    in_progress: ['resolved'],
    waiting_customer: ['in_progress', 'resolved'],
    resolved: ['closed'],
    closed: ['in_progress'],
    rejected: ['accepted'],
  }),
);

const CLOSED_STATES = ['resolved', 'closed', 'rejected'];

export const isOpenState = (state: string): boolean => !CLOSED_STATES.includes(state);

export function stateBadge(state: string): { label: string; tone: string } {
  return STATE_BADGES[state] ?? { label: state, tone: 'muted' };
}

export function primaryNextState(state: string, nextStates: readonly string[]): string | null {
  return (PREFERRED[state] ?? []).find((target) => nextStates.includes(target)) ?? null;
}

export function transitionLabel(from: string, to: string): string {
  if (to === 'in_progress' && (from === 'resolved' || from === 'closed')) return 'Вернуть в работу';
  if (to === 'in_progress' && from === 'waiting_customer') return 'Клиент ответил';
  if (to === 'accepted' && from === 'rejected') return 'Вернуть';
  return ACTION_LABELS[to] ?? to;
}

/** The main transition and the others in the backend's order. */
export function transitionsOf(request: Pick<DeskRequest, 'state' | 'nextStates'>) {
  const primary = primaryNextState(request.state, request.nextStates);
  return { primary, secondary: request.nextStates.filter((state) => state !== primary) };
}

export function needsResolutionNote(request: DeskRequest, target: string): boolean {
  return (
    (target === 'resolved' || target === 'closed') &&
    request.category.requiresResolutionNote &&
    request.resolutionNote.trim() === ''
  );
}

export function ruPlural(n: number, one: string, few: string, many: string): string {
  const ten = n % 10;
  const hundred = n % 100;
  if (ten === 1 && hundred !== 11) return one;
  if (ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14)) return few;
  return many;
}

export function formatSlaRemaining(minutes: number): string {
  const n = Math.abs(Math.round(minutes));
  const d = Math.floor(n / 1440);
  const h = Math.floor((n % 1440) / 60);
  const m = n % 60;
  if (d > 0) return `${d} ${ruPlural(d, 'день', 'дня', 'дней')}${h > 0 ? ` ${h} ч` : ''}`;
  if (h > 0) return m > 0 ? `${h} ч ${m} мин` : `${h} ч`;
  return `${m} мин`;
}

export function formatSlaSpan(minutes: number): string {
  if (minutes > 0 && minutes % 1440 === 0) {
    const n = minutes / 1440;
    return n === 1 ? 'сутки' : `${n} ${ruPlural(n, 'сутки', 'суток', 'суток')}`;
  }
  if (minutes > 0 && minutes % 60 === 0) {
    const n = minutes / 60;
    return `${n} ${ruPlural(n, 'час', 'часа', 'часов')}`;
  }
  return `${minutes} ${ruPlural(minutes, 'минута', 'минуты', 'минут')}`;
}

export type SlaTone = 'muted' | 'late' | 'soon' | 'ok';

export function slaBadge(sla: DeskSla | null, state: string): { text: string; tone: SlaTone } | null {
  if (!sla) return null;
  if (sla.stopped) {
    if (state === 'rejected') return null;
    return { text: sla.finishedLate ? 'решено с опозданием' : 'решено вовремя', tone: 'muted' };
  }
  if (sla.remainingMinutes === null) return null;
  const time = formatSlaRemaining(sla.remainingMinutes);
  if (sla.breached) return { text: `просрочено на ${time}`, tone: 'late' };
  return { text: `осталось ${time}`, tone: sla.remainingMinutes <= 60 ? 'soon' : 'ok' };
}

const DATE_FORMAT = new Intl.DateTimeFormat('ru-RU', {
  day: 'numeric',
  month: 'short',
  hour: '2-digit',
  minute: '2-digit',
});

export function formatDeskDate(value: string): string {
  if (!value) return '';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? '' : DATE_FORMAT.format(date);
}

export function timelineSummary(type: string, summary: string): string {
  if (type === 'desk.request.linked') return '';
  if (type === 'desk.request.routed') {
    if (summary.includes('не создана')) return 'Задача не заводилась';
    const match = /Задача #\d+/.exec(summary);
    return match ? `Заведена ${match[0].toLowerCase()}` : '';
  }
  return summary;
}

const SUBJECT_LIMIT = 120;

export function draftSubject(text: string): string {
  const first = text.split(/\r?\n/)[0] ?? '';
  return first.length > SUBJECT_LIMIT ? `${first.slice(0, SUBJECT_LIMIT - 3)}…` : first;
}

/** The text a work item shows after "#" and its task id. */
export function workItemText(item: { missing: boolean; closed: boolean; projectName: string; columnName: string }) {
  if (item.missing) return 'удалена';
  if (item.closed) return 'закрыта';
  return [item.projectName, item.columnName].filter(Boolean).join(' · ');
}
