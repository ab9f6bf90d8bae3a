// The full call screen over the chat area.
import { ChevronDown, Grid3x3, Mic, MicOff, Pause, Phone, PhoneOff, Play } from 'lucide-react';
import { useEffect, useState } from 'react';
import {
  answerSoftphoneCall,
  formatRemoteIdentity,
  hangupSoftphoneCall,
  minimizeCallScreen,
  rejectSoftphoneCall,
  sendSoftphoneDtmf,
  setSoftphoneMicLevel,
  toggleSoftphoneHold,
  toggleSoftphoneMute,
  type TelephonyState,
} from '../../telephony';
import { cn } from '../../tolvane/ui';
import { Keypad } from './Keypad';
import { callStatusText } from './model';
import { TEL_TEXTS } from './texts';
import { guarded, useCallClock } from './useCallClock';

const T = TEL_TEXTS.screen;

export function CallIdentity({ state }: { state: TelephonyState }) {
  const number = formatRemoteIdentity(state.call?.remoteIdentity);
  if (!state.remoteClient) return <div className="qz-tel-screen__name">{number}</div>;
  return (
    <>
      <div className="qz-tel-screen__name">{state.remoteClient.name ?? T.noName}</div>
      <div className="qz-tel-screen__number">{number}</div>
    </>
  );
}

function ActionButton(props: {
  label: string;
  icon: React.ReactNode;
  onClick: () => void;
  tone?: 'answer' | 'danger';
  pressed?: boolean;
}) {
  return (
    <button
      type="button"
      className={cn('qz-tel-action', props.tone && `qz-tel-action--${props.tone}`)}
      onClick={props.onClick}
      aria-pressed={props.pressed}
    >
      <span className="qz-tel-action__icon" aria-hidden="true">
        {props.icon}
      </span>
      <span className="qz-tel-action__label">{props.label}</span>
    </button>
  );
}

export function CallScreen({ state }: { state: TelephonyState }) {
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
  return (
    <section className="qz-tel-screen" aria-label={T.region} data-call-status={status}>
      <div className="qz-tel-screen__top">
        <button type="button" className="qz-tel-screen__minimize" onClick={minimizeCallScreen}>
          <ChevronDown size={16} aria-hidden="true" />
          {T.minimize}
        </button>
      </div>
      <div className="qz-tel-screen__body">
        <div
          className={cn(
            'qz-tel-avatar',
            status === 'incoming' && 'qz-tel-avatar--ringing',
            finished && 'qz-tel-avatar--finished',
          )}
          aria-hidden="true"
        >
          <Phone size={40} />
        </div>
        <CallIdentity state={state} />
        <div className="qz-tel-screen__status" role="status">
          {callStatusText(call, state.held)}
          {duration ? <span className="qz-tel-screen__duration"> {duration}</span> : null}
        </div>
        <div className="qz-tel-screen__actions">
          {status === 'incoming' ? (
            <>
              <ActionButton label={T.answer} tone="answer" icon={<Phone />} onClick={answerSoftphoneCall} />
              <ActionButton label={T.reject} tone="danger" icon={<PhoneOff />} onClick={rejectSoftphoneCall} />
            </>
          ) : (
            <>
              <ActionButton
                label={state.muted ? T.unmute : T.mute}
                icon={state.muted ? <MicOff /> : <Mic />}
                pressed={state.muted}
                onClick={toggleSoftphoneMute}
              />
              <ActionButton
                label={state.held ? T.resume : T.hold}
                icon={state.held ? <Play /> : <Pause />}
                pressed={state.held}
                onClick={guarded(toggleSoftphoneHold)}
              />
              {!finished ? (
                <ActionButton label={T.hangup} tone="danger" icon={<PhoneOff />} onClick={hangupSoftphoneCall} />
              ) : null}
              <ActionButton
                label={T.keypad}
                icon={<Grid3x3 />}
                pressed={keypad}
                onClick={() => setKeypad((open) => !open)}
              />
            </>
          )}
        </div>
        {active ? (
          <label className="qz-tel-level">
            <span>{T.micLevel}</span>
            <input
              type="range"
              min={0}
              max={4}
              step={0.1}
              value={state.microphoneLevel}
              onChange={(event) => setSoftphoneMicLevel(Number(event.target.value))}
            />
            <output>{Math.round(state.microphoneLevel * 100)}%</output>
          </label>
        ) : null}
        {active && keypad ? (
          <Keypad label={T.toneGroup} onKey={(key) => guarded(() => sendSoftphoneDtmf(key))()} />
        ) : null}
      </div>
    </section>
  );
}
