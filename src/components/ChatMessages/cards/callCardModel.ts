// The call card's texts and rules: title, status, time and duration, the refinement line, the recording line,
// and whether a loaded card asks again in 15 s.
import type { CallCardAnswer, CallRecord, RefinementState } from '../../../api/decoders/callCard';
import { recordingExtension } from '../../../api/decoders/callRecording';
import { parseMessageTime } from '../timelineModel';
import { CALL_TEXTS, REFINEMENT_TEXTS } from './texts';

export const CALL_POLL_MS = 15_000;
/** How long after its end a call without refinement keeps being asked about. */
const RECENT_TAIL_SEC = 900;

export function callTitle(call: CallRecord): string {
  if (call.direction === 'in') return CALL_TEXTS.incoming;
  if (call.direction === 'out') return CALL_TEXTS.outgoing;
  return CALL_TEXTS.internal;
}

export function callStatusText(call: CallRecord): string {
  if (call.live) return CALL_TEXTS.live;
  return CALL_TEXTS.dispositions[call.disposition] ?? CALL_TEXTS.ended;
}

/** m:ss for a positive duration, else ''. */
export function durationText(seconds: number): string {
  if (!(seconds > 0)) return '';
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

let startFormat: Intl.DateTimeFormat | null = null;

/** Day, short month, hours and minutes in Russian; a date-time text without a zone is UTC. '' when unreadable. */
export function startTimeText(value: unknown): string {
  const time = parseMessageTime(value);
  if (!Number.isFinite(time)) return '';
  startFormat ??= new Intl.DateTimeFormat('ru-RU', {
    day: 'numeric',
    month: 'short',
    hour: '2-digit',
    minute: '2-digit',
  });
  return startFormat.format(new Date(time));
}

export function refinementLine(state: RefinementState): { label: string; title: string } | null {
  return state === 'none' ? null : REFINEMENT_TEXTS[state];
}

/** Whether a loaded card asks again in 15 s: a live call, a refinement under way, or a recent unrefined call. */
export function shouldPollCallCard(answer: CallCardAnswer, fallback: CallRecord, now: number): boolean {
  const call = answer.call ?? fallback;
  if (call.live || answer.refinement === 'processing') return true;
  if (answer.refinement !== 'none') return false;
  const started = parseMessageTime(call.startedAt);
  return Number.isFinite(started) && now - started < (call.durationSec + RECENT_TAIL_SEC) * 1000;
}

export type CallCardStatus = 'idle' | 'loading' | 'ready' | 'error';

export interface CallCardView {
  title: string;
  phone: string;
  duration: string;
  status: string;
  live: boolean;
  startedAt: string;
  aiAgent: boolean;
  refinement: { label: string; title: string } | null;
  /** The recording's line when there is no player to show; '' with a recording or none at all. */
  recordingLine: string;
  failed: boolean;
  recording: { durationHint: number; downloadName: string } | null;
}

/** The recording's download name: call-{id}.wav, .ogg or .mp3 by its MIME type. */
export function recordingFileName(id: number, mimeType: string): string {
  return `call-${id}.${recordingExtension(mimeType)}`;
}

function recordingLineOf(status: CallCardStatus, hasAnswer: boolean, live: boolean): string {
  if (status === 'error') return CALL_TEXTS.loadFailed;
  if (!hasAnswer) return CALL_TEXTS.checkingRecording;
  return live ? CALL_TEXTS.noRecordingYet : CALL_TEXTS.noRecording;
}

/** The card as shown: the message's call, overridden by the loaded card's once it is in. */
export function callCardViewOf(
  messageCall: CallRecord,
  answer: CallCardAnswer | null,
  status: CallCardStatus,
): CallCardView {
  const call = answer?.call ?? messageCall;
  const recording = answer?.recording ?? null;
  return {
    title: callTitle(call),
    phone: call.phone || CALL_TEXTS.noNumber,
    duration: durationText(call.durationSec),
    status: callStatusText(call),
    live: call.live,
    startedAt: startTimeText(call.startedAt),
    aiAgent: call.answeredBy === 'ai_agent',
    refinement: answer ? refinementLine(answer.refinement) : null,
    recordingLine: recording && status !== 'error' ? '' : recordingLineOf(status, answer !== null, call.live),
    failed: status === 'error',
    recording: recording
      ? {
          durationHint: recording.durationSec || call.durationSec,
          downloadName: recordingFileName(call.id, recording.mimeType),
        }
      : null,
  };
}
