// Calls in messages: the call a call-card message names (`meta.call_card` 1 and `meta.call`), the answer of the
// call card endpoint, the transcript and spoken-text marks of call messages, and the edit frames that change a
// call's transcript.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { firstPresent, firstString, flagOn, isPresent, lowerString, toNumber, trimmedString } from '../../lib/values';
import { normalizeKeyboard } from './keyboard';

export type CallDirection = 'in' | 'out' | 'internal';
export type RefinementState = 'none' | 'processing' | 'refined' | 'partial' | 'unmatched' | 'failed';

export interface CallRecord {
  id: number;
  phone: string;
  direction: CallDirection;
  answeredBy: string;
  disposition: string;
  /** As the record gives it (a date-time text); read by the card's time parser. */
  startedAt: unknown;
  durationSec: number;
  live: boolean;
}

export interface CallRecording {
  durationSec: number;
  mimeType: string;
}

export interface CallCardAnswer {
  call: CallRecord | null;
  recording: CallRecording | null;
  refinement: RefinementState;
  /** The call thread's own keyboard (`normalizeKeyboard`), when it has one. */
  threadKeyboard: unknown;
}

const REFINEMENTS: ReadonlySet<string> = new Set(['none', 'processing', 'refined', 'partial', 'unmatched', 'failed']);

/** A positive safe integer from a number or a text of digits, else null. */
export function callIdOf(value: unknown): number | null {
  const number = typeof value === 'string' && /^\s*\d+\s*$/.test(value) ? Number(value) : value;
  return typeof number === 'number' && Number.isSafeInteger(number) && number > 0 ? number : null;
}

function directionOf(value: unknown): CallDirection {
  const text = lowerString(value);
  return text === 'in' || text === 'out' ? text : 'internal';
}

/** A call record (`answeredBy` or `answered_by`, `startedAt` or `started_at`); null without a positive id. */
export function callRecordOf(value: unknown): CallRecord | null {
  const call = asRecord(value);
  const id = callIdOf(call?.id);
  if (!call || id === null) return null;
  return {
    id,
    phone: firstString(call.phone) ?? '',
    direction: directionOf(call.direction),
    answeredBy: lowerString(firstPresent(call.answeredBy, call.answered_by)),
    disposition: lowerString(call.disposition),
    startedAt: firstPresent(call.startedAt, call.started_at),
    durationSec: Math.max(0, toNumber(call.durationSec)),
    live: call.live === true || call.live === 1,
  };
}

/** The call of a call-card message: `meta.call_card` 1 and a `meta.call` with a positive id; else null. */
export function messageCallOf(message: AnyRecord): CallRecord | null {
  const meta = objectOrEmpty(message.meta);
  if (!(meta.call_card === 1 || meta.call_card === '1' || meta.call_card === true)) return null;
  return callRecordOf(meta.call);
}

/** The card endpoint's answer (the record itself, or its `data`). */
export function callCardAnswerOf(body: unknown): CallCardAnswer {
  const root = objectOrEmpty(body);
  const card = asRecord(root.data) && asRecord(asRecord(root.data)?.call) ? objectOrEmpty(root.data) : root;
  const recording = asRecord(card.recording);
  const state = lowerString(asRecord(card.refinement)?.state);
  return {
    call: callRecordOf(card.call),
    recording: recording
      ? { durationSec: Math.max(0, toNumber(recording.durationSec)), mimeType: trimmedString(recording.mimeType) }
      : null,
    refinement: (REFINEMENTS.has(state) ? state : 'none') as RefinementState,
    threadKeyboard: normalizeKeyboard(asRecord(card.thread)?.keyboard) ?? null,
  };
}

// ---- transcripts and spoken texts ------------------------------------------------------------------------------

export interface TranscriptMark {
  stage: string;
  originalText: string;
}

/** A call transcript message (`call_id` and `call_transcript_sequence` in `meta`, no `call_voice`), else null. */
export function transcriptMarkOf(message: AnyRecord): TranscriptMark | null {
  const meta = objectOrEmpty(message.meta);
  if (!isPresent(meta.call_id) || !isPresent(meta.call_transcript_sequence) || isPresent(meta.call_voice)) return null;
  const transcription = objectOrEmpty(meta.call_transcription);
  return {
    stage: lowerString(transcription.stage),
    originalText: firstString(transcription.original_text, meta.original_text) ?? '',
  };
}

export interface CallVoice {
  spoken: boolean;
  reason: string;
  /** Seconds, when the record gives the time it took. */
  durationSec: number | null;
}

/**
 * The `call_voice` record of `meta` or `payload`: whether the text was spoken to the caller (`spoken`, or `status`
 * "spoken"), the reason it was not (`reason`) and how long it took (`duration_ms`, else `duration_sec`).
 */
export function callVoiceOf(message: AnyRecord): CallVoice | null {
  const voice = asRecord(objectOrEmpty(message.meta).call_voice) ?? asRecord(objectOrEmpty(message.payload).call_voice);
  if (!voice) return null;
  const ms = toNumber(voice.duration_ms, NaN);
  const sec = toNumber(voice.duration_sec, NaN);
  const duration = Number.isFinite(ms) && ms > 0 ? ms / 1000 : Number.isFinite(sec) && sec > 0 ? sec : null;
  return {
    spoken: flagOn(voice.spoken) || lowerString(voice.status) === 'spoken',
    reason: lowerString(voice.reason),
    durationSec: duration,
  };
}

/** The call whose transcript an edit frame changes: its message's `meta` (or `payload`) with `call_id` and `call_transcription`. */
export function editFrameCallIdOf(frame: AnyRecord): number | null {
  if (frame.type !== 'chat_edit_message') return null;
  const message = asRecord(frame.message);
  if (!message) return null;
  for (const place of [asRecord(message.meta), asRecord(message.payload)]) {
    if (!place || !isPresent(place.call_transcription)) continue;
    const id = callIdOf(place.call_id);
    if (id !== null) return id;
  }
  return null;
}
