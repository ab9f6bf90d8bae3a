// The slim call bar above the chat, and the incoming-call card shown while the screen is collapsed.
import { Grid3x3, Mic, MicOff, Pause, Phone, PhoneOff, Play } from 'lucide-react';
import { useEffect, useState } from 'react';
import {
  answerSoftphoneCall,
  formatRemoteIdentity,
  hangupSoftphoneCall,
  rejectSoftphoneCall,
  restoreCallScreen,
  sendSoftphoneDtmf,
  toggleSoftphoneHold,
  toggleSoftphoneMute,
  type TelephonyState,
} from '../../telephony';
import { cn, IconButton } from '../../tolvane/ui';
import { Keypad } from './Keypad';
import { callStatusText } from './model';
import { TEL_TEXTS } from './texts';
import { guarded, useCallClock } from './useCallClock';

const B = TEL_TEXTS.bar;

export function CallBar({ state }: { state: TelephonyState }) {
  const call = state.call;
  const status = call?.status;
  const active = status === 'active';
  const finished = status === 'ended' || status === 'failed';
  const [keypad, setKeypad] = useState(false);
  const duration = useCallClock(active, state.callStartedAt);
  useEffect(() => {
    if (!active) setKeypad(false);
  }, [active]);
  if (!call) return null;
  const text = callStatusText(call, state.held);
  return (
    <div className={cn('qz-tel-bar', status && `qz-tel-bar--${status}`)} role="status" aria-live="polite">
      <div className="qz-tel-bar__row">
        <button type="button" className="qz-tel-bar__back" title={B.back} onClick={restoreCallScreen}>
          <Phone size={16} aria-hidden="true" />
          <span className="qz-tel-bar__number">{formatRemoteIdentity(call.remoteIdentity)}</span>
          <span className="qz-tel-bar__status">{duration ? `${text} · ${duration}` : text}</span>
        </button>
        {active ? (
          <>
            <IconButton
              aria-label={state.muted ? B.micOn : B.micOff}
              title={state.muted ? B.micOn : B.micOff}
              aria-pressed={state.muted}
              onClick={toggleSoftphoneMute}
            >
              {state.muted ? <MicOff size={18} /> : <Mic size={18} />}
            </IconButton>
            <IconButton
              aria-label={state.held ? B.unhold : B.hold}
              title={state.held ? B.unhold : B.hold}
              aria-pressed={state.held}
              onClick={guarded(toggleSoftphoneHold)}
            >
              {state.held ? <Play size={18} /> : <Pause size={18} />}
            </IconButton>
            <IconButton
              aria-label={keypad ? B.hideKeypad : B.showKeypad}
              title={keypad ? B.hideKeypad : B.showKeypad}
              aria-pressed={keypad}
              onClick={() => setKeypad((open) => !open)}
            >
              <Grid3x3 size={18} />
            </IconButton>
          </>
        ) : null}
        {!finished ? (
          <button
            type="button"
            className="qz-tel-round qz-tel-round--danger"
            aria-label={B.hangup}
            title={B.hangup}
            onClick={hangupSoftphoneCall}
          >
            <PhoneOff size={16} aria-hidden="true" />
          </button>
        ) : null}
      </div>
      {active && keypad ? (
        <Keypad label={TEL_TEXTS.screen.toneGroup} onKey={(key) => guarded(() => sendSoftphoneDtmf(key))()} />
      ) : null}
    </div>
  );
}

export function IncomingCallCard({ state }: { state: TelephonyState }) {
  const number = formatRemoteIdentity(state.call?.remoteIdentity);
  const name = state.remoteClient ? (state.remoteClient.name ?? TEL_TEXTS.screen.noName) : null;
  return (
    <div className="qz-tel-incoming" role="dialog" aria-label={TEL_TEXTS.incoming.dialog}>
      <div className="qz-tel-incoming__title">{TEL_TEXTS.incoming.dialog}</div>
      {name ? <div className="qz-tel-incoming__name">{name}</div> : null}
      <div className={name ? 'qz-tel-incoming__secondary' : 'qz-tel-incoming__name'}>{number}</div>
      <div className="qz-tel-incoming__actions">
        <button type="button" className="qz-tel-pill qz-tel-pill--answer" onClick={answerSoftphoneCall}>
          <Phone size={16} aria-hidden="true" />
          {TEL_TEXTS.screen.answer}
        </button>
        <button type="button" className="qz-tel-pill qz-tel-pill--danger" onClick={rejectSoftphoneCall}>
          <PhoneOff size={16} aria-hidden="true" />
          {TEL_TEXTS.screen.reject}
        </button>
      </div>
    </div>
  );
}
