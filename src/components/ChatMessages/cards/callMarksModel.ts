// The marks of call messages in the meta row: how a transcript was recognised, and whether a text was spoken to
// the caller.
import type { CallVoice, TranscriptMark } from '../../../api/decoders/callCard';
import { TRANSCRIPT_TEXTS, VOICE_TEXTS } from './texts';

export interface TranscriptView {
  refined: boolean;
  title: string;
  explanation: string;
  /** The first variant of the text, for a refined transcript that keeps it. */
  originalText: string;
  ariaLabel: string;
}

export function transcriptViewOf(mark: TranscriptMark): TranscriptView {
  const refined = mark.stage === 'recording' || mark.stage === 'live';
  const title = refined ? TRANSCRIPT_TEXTS.refined : TRANSCRIPT_TEXTS.recognised;
  return {
    refined,
    title,
    explanation: !refined
      ? TRANSCRIPT_TEXTS.recognisedHint
      : mark.stage === 'recording'
        ? TRANSCRIPT_TEXTS.refinedAfterCall
        : TRANSCRIPT_TEXTS.refinedLive,
    originalText: refined ? mark.originalText : '',
    ariaLabel: TRANSCRIPT_TEXTS.more(title),
  };
}

export type VoiceView =
  { kind: 'note'; label: string; title: string } | { kind: 'button'; spoken: boolean; label: string; hint: string };

let seconds: Intl.NumberFormat | null = null;

export function voiceViewOf(voice: CallVoice): VoiceView {
  if (!voice.spoken && voice.reason === 'call_not_live') {
    return { kind: 'note', label: VOICE_TEXTS.note, title: VOICE_TEXTS.noteTitle };
  }
  if (voice.spoken) {
    seconds ??= new Intl.NumberFormat('ru-RU', { minimumFractionDigits: 1, maximumFractionDigits: 1 });
    const hint = voice.durationSec ? VOICE_TEXTS.spokenFor(seconds.format(voice.durationSec)) : VOICE_TEXTS.spokenHint;
    return { kind: 'button', spoken: true, label: VOICE_TEXTS.spoken, hint };
  }
  const reason = VOICE_TEXTS.reasons[voice.reason] ?? VOICE_TEXTS.otherReason;
  return { kind: 'button', spoken: false, label: VOICE_TEXTS.notSpoken, hint: VOICE_TEXTS.notSpokenHint(reason) };
}
