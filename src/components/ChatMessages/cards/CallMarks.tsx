// The transcript mark and the spoken-text indicator of call messages, in the bubble's meta row.
import { AudioLines, Sparkles } from 'lucide-react';
import { memo, useMemo } from 'react';
import { callVoiceOf, transcriptMarkOf } from '../../../api/decoders/callCard';
import type { AnyRecord } from '../../../api/records';
import { cn } from '../../../tolvane/ui/cn';
import { Popover, PopoverContent, PopoverTrigger } from '../../../tolvane/ui/popover';
import { transcriptViewOf, voiceViewOf } from './callMarksModel';
import { TRANSCRIPT_TEXTS, VOICE_TEXTS } from './texts';

function TranscriptMarkInner({ message }: { message: AnyRecord }) {
  const view = useMemo(() => {
    const mark = transcriptMarkOf(message);
    return mark ? transcriptViewOf(mark) : null;
  }, [message]);
  if (!view) return null;
  const Icon = view.refined ? Sparkles : AudioLines;
  return (
    <Popover>
      <PopoverTrigger asChild>
        <button
          type="button"
          className={cn('qz-call-mark', view.refined && 'qz-call-mark--refined')}
          aria-label={view.ariaLabel}
          title={view.title}
        >
          <Icon size={13} strokeWidth={2} aria-hidden="true" />
        </button>
      </PopoverTrigger>
      <PopoverContent className="qz-call-mark__popover" side="top" align="end" aria-label={view.title}>
        <div className="qz-call-mark__title">{view.title}</div>
        <p className="qz-call-mark__text">{view.explanation}</p>
        {view.originalText ? (
          <>
            <div className="qz-call-mark__caption">{TRANSCRIPT_TEXTS.firstVariant}</div>
            <blockquote className="qz-call-mark__original">{view.originalText}</blockquote>
          </>
        ) : null}
      </PopoverContent>
    </Popover>
  );
}

export const TranscriptMark = memo(TranscriptMarkInner);

function CallVoiceIndicatorInner({ message }: { message: AnyRecord }) {
  const view = useMemo(() => {
    const voice = callVoiceOf(message);
    return voice ? voiceViewOf(voice) : null;
  }, [message]);
  if (!view) return null;
  if (view.kind === 'note') {
    return (
      <span className="qz-call-voice qz-call-voice--note" title={view.title}>
        {view.label}
      </span>
    );
  }
  return (
    <Popover>
      <PopoverTrigger asChild>
        <button
          type="button"
          className={cn('qz-call-voice', view.spoken ? 'qz-call-voice--spoken' : 'qz-call-voice--silent')}
          title={view.hint}
        >
          {view.label}
        </button>
      </PopoverTrigger>
      <PopoverContent className="qz-call-mark__popover" side="top" align="end" aria-label={VOICE_TEXTS.popover}>
        <p className="qz-call-mark__text">{view.hint}</p>
      </PopoverContent>
    </Popover>
  );
}

export const CallVoiceIndicator = memo(CallVoiceIndicatorInner);
