// The call card of a call message: direction, number, duration, status and start, who answered, the transcript's
// refinement, and the recording's player (its source downloaded when first played) or the recording's line.
import { Bot, Phone, PhoneIncoming, PhoneOutgoing } from 'lucide-react';
import { memo, useCallback, useRef } from 'react';
import { downloadCallRecording } from '../../../api/callRecordingsApi';
import type { CallRecord } from '../../../api/decoders/callCard';
import { cn } from '../../../tolvane/ui/cn';
import { AudioPlayer } from '../../../media/AudioPlayer/AudioPlayer';
import { callCardViewOf } from './callCardModel';
import { CALL_TEXTS } from './texts';
import { useCallCard } from './useCallCard';

function DirectionIcon({ direction }: { direction: CallRecord['direction'] }) {
  const Icon = direction === 'in' ? PhoneIncoming : direction === 'out' ? PhoneOutgoing : Phone;
  return <Icon size={18} strokeWidth={1.8} aria-hidden="true" />;
}

function CallCardInner({ call }: { call: CallRecord }) {
  const ref = useRef<HTMLDivElement>(null);
  const card = useCallCard(call, ref);
  const view = callCardViewOf(call, card.answer, card.status);
  const shown = card.answer?.call ?? call;
  const callId = call.id;
  const resolveRecording = useCallback(() => downloadCallRecording({ callId }), [callId]);
  return (
    <div
      ref={ref}
      className={cn('qz-msg-card qz-call-card', view.live && 'qz-call-card--live')}
      data-qz-call-card={String(call.id)}
      data-call-card-status={card.status}
    >
      <div className="qz-call-card__head">
        <span className="qz-call-card__icon">
          <DirectionIcon direction={shown.direction} />
        </span>
        <div className="qz-call-card__main">
          <div className="qz-call-card__title">
            <span>{view.title}</span>
            {view.duration ? <span className="qz-call-card__duration">{view.duration}</span> : null}
          </div>
          <div className="qz-call-card__phone">{view.phone}</div>
          <div className="qz-call-card__status">
            <span className={cn('qz-call-card__state', view.live && 'qz-call-card__state--live')}>{view.status}</span>
            {view.startedAt ? <span className="qz-call-card__time">{view.startedAt}</span> : null}
          </div>
          {view.aiAgent ? (
            <div className="qz-call-card__agent">
              <Bot size={14} aria-hidden="true" />
              {CALL_TEXTS.aiAgent}
            </div>
          ) : null}
        </div>
      </div>
      {view.refinement ? (
        <div className="qz-call-card__refinement" role="status" title={view.refinement.title}>
          {view.refinement.label}
        </div>
      ) : null}
      {view.recording ? (
        <div className="qz-call-card__player">
          <AudioPlayer
            durationHint={view.recording.durationHint}
            downloadName={view.recording.downloadName}
            resolveSource={resolveRecording}
          />
        </div>
      ) : null}
      {view.recordingLine ? (
        <div className={cn('qz-call-card__recording', view.failed && 'qz-call-card__recording--failed')}>
          {view.recordingLine}
          {view.failed ? (
            <button type="button" className="qz-msg-card__link-button" onClick={card.retry}>
              {CALL_TEXTS.retry}
            </button>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

export const CallCard = memo(CallCardInner);
