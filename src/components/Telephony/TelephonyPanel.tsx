// The telephony section in the chat list's place: status, current call, live calls, login or dialler, journal.
import { Phone, PhoneOff } from 'lucide-react';
import {
  answerSoftphoneCall,
  formatRemoteIdentity,
  hangupSoftphoneCall,
  rejectSoftphoneCall,
  restoreCallScreen,
  selectTelephonyTab,
  setDialTarget,
  useSoftphoneState,
  type TelephonyState,
} from '../../telephony';
import { cn } from '../../tolvane/ui';
import { CallJournal } from './CallJournal';
import { LiveCalls } from './LiveCalls';
import { Dialler, LoginForm } from './LoginForm';
import { callStatusText, isWaiting } from './model';
import { StatusBlock } from './StatusBlock';
import { TEL_TEXTS } from './texts';
import { useCallClock } from './useCallClock';
import './telephony.css';
import './panel.css';

const P = TEL_TEXTS.panel;

export interface TelephonyPanelProps {
  compact?: boolean;
  onExpand?: () => void;
  onLeave?: () => void;
  showTabs?: boolean;
}

function PaneCallCard({ state }: { state: TelephonyState }) {
  const call = state.call;
  const duration = useCallClock(call?.status === 'active', state.callStartedAt);
  if (!call) return null;
  const finished = call.status === 'ended' || call.status === 'failed';
  return (
    <div className="qz-tel-card">
      <button type="button" className="qz-tel-card__open" title={P.openScreen} onClick={restoreCallScreen}>
        <span className="qz-tel-card__avatar" aria-hidden="true">
          <Phone size={18} />
        </span>
        <span className="qz-tel-card__text">
          <span className="qz-tel-card__number">{formatRemoteIdentity(call.remoteIdentity)}</span>
          <span className="qz-tel-card__status">
            {callStatusText(call, state.held)}
            {duration ? ` · ${duration}` : ''}
          </span>
        </span>
      </button>
      {call.status === 'incoming' ? (
        <>
          <button
            type="button"
            className="qz-tel-round qz-tel-round--answer"
            aria-label={TEL_TEXTS.screen.answer}
            title={TEL_TEXTS.screen.answer}
            onClick={answerSoftphoneCall}
          >
            <Phone size={16} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="qz-tel-round qz-tel-round--danger"
            aria-label={TEL_TEXTS.screen.reject}
            title={TEL_TEXTS.screen.reject}
            onClick={rejectSoftphoneCall}
          >
            <PhoneOff size={16} aria-hidden="true" />
          </button>
        </>
      ) : !finished ? (
        <button
          type="button"
          className="qz-tel-round qz-tel-round--danger"
          aria-label={P.hangup}
          title={P.hangup}
          onClick={hangupSoftphoneCall}
        >
          <PhoneOff size={16} aria-hidden="true" />
        </button>
      ) : null}
    </div>
  );
}

function Tabs({ state, onLeave }: { state: TelephonyState; onLeave?: () => void }) {
  const tab = (id: 'dial' | 'journal', label: string) => (
    <button
      type="button"
      className={cn('qz-tel-tab', state.paneTab === id && 'qz-tel-tab--current')}
      aria-current={state.paneTab === id ? 'page' : undefined}
      onClick={() => selectTelephonyTab(id)}
    >
      {label}
    </button>
  );
  return (
    <nav className="qz-tel-tabs" aria-label={P.sections}>
      {onLeave ? (
        <button type="button" className="qz-tel-tab" onClick={onLeave}>
          {P.chats}
        </button>
      ) : null}
      {tab('dial', P.calls)}
      {tab('journal', P.journal)}
    </nav>
  );
}

export function TelephonyPanel({ compact = false, onExpand, onLeave, showTabs = true }: TelephonyPanelProps) {
  const state = useSoftphoneState();
  const registered = state.registration === 'registered';
  const connecting = isWaiting(state.registration, state.busy);
  if (compact) {
    return (
      <div className="qz-tel-panel qz-tel-panel--compact">
        <button type="button" className="qz-tel-expand" aria-label={P.expand} title={P.expand} onClick={onExpand}>
          <Phone size={20} aria-hidden="true" />
          {registered ? <span className="qz-tel-expand__dot" aria-hidden="true" /> : null}
        </button>
      </div>
    );
  }
  const dial = (phone: string) => {
    setDialTarget(phone);
    selectTelephonyTab('dial');
  };
  return (
    <div className="qz-tel-panel" data-qz-telephony-panel="">
      {showTabs ? <Tabs state={state} onLeave={onLeave} /> : null}
      <div className="qz-tel-panel__scroll">
        <StatusBlock state={state} />
        <PaneCallCard state={state} />
        {state.paneTab === 'journal' ? (
          <CallJournal enabled onDial={dial} />
        ) : (
          <>
            <LiveCalls active={registered} />
            {registered || connecting || state.serverManaged ? <Dialler state={state} /> : <LoginForm state={state} />}
            <CallJournal enabled={registered || connecting} limit={5} title={P.recent} onDial={dial} />
          </>
        )}
      </div>
    </div>
  );
}
