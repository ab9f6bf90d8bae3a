// The assistant's rules without React: the current assistant, the autopilot's durations and the time left.
import type { AssistantItem, AutoReplyState } from '../../api/decoders/assistant';
import { DEFAULT_AUTOPILOT_DURATIONS } from '../../api/decoders/assistant';
import { ASSISTANT_TEXTS as T } from './texts';

/** The stored choice when listed, else the backend's default when listed, else the only one, else none. */
export function currentAssistantCode(items: readonly AssistantItem[], stored: string, defaultCode: string): string {
  const listed = (code: string) => code !== '' && items.some((item) => item.code === code);
  if (listed(stored)) return stored;
  if (listed(defaultCode)) return defaultCode;
  return items.length === 1 ? items[0].code : '';
}

/** The durations offered: finite values of at least 0, else the defaults. */
export function autopilotDurations(state: AutoReplyState): number[] {
  const offered = state.durations.filter((value) => Number.isFinite(value) && value >= 0);
  return offered.length ? offered : [...DEFAULT_AUTOPILOT_DURATIONS];
}

export function initialDuration(durations: readonly number[]): number {
  return durations.includes(30) ? 30 : (durations[0] ?? 30);
}

export function durationLabel(minutes: number): string {
  if (minutes === 0) return T.untilEndOfDay;
  if (minutes >= 60) return T.hours(Math.round(minutes / 60));
  return T.minutes(minutes);
}

/** Seconds left: from the expiry when known (never below 0), else the backend's count. */
export function secondsLeftOf(state: AutoReplyState, now: number): number | null {
  if (state.expiresAt) {
    const at = Date.parse(state.expiresAt);
    if (Number.isFinite(at)) return Math.max(0, Math.round((at - now) / 1000));
  }
  return state.secondsLeft;
}

export function timeLeftText(seconds: number | null): string {
  if (seconds === null) return '';
  if (seconds <= 0) return T.lessThanMinute;
  const minutes = Math.max(1, Math.round(seconds / 60));
  if (minutes < 60) return T.minutes(minutes);
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest ? `${hours} ч ${String(rest).padStart(2, '0')}` : `${hours} ч`;
}

/** "до HH:MM" of the expiry, in local time. */
export function expiryTooltip(expiresAt: string | null): string {
  if (!expiresAt) return '';
  const at = new Date(expiresAt);
  if (Number.isNaN(at.getTime())) return '';
  const two = (value: number) => String(value).padStart(2, '0');
  return `${T.until}${two(at.getHours())}:${two(at.getMinutes())}`;
}

/** The extension steps: the current duration and the offered ones, positive and distinct (else 15, 30, 60). */
export function extendSteps(state: AutoReplyState): number[] {
  const candidates = [state.durationMinutes ?? 0, ...state.durations];
  const steps = [...new Set(candidates.filter((value) => Number.isFinite(value) && value > 0))];
  return steps.length ? steps : [15, 30, 60];
}

export const URGENT_SECONDS = 120;
