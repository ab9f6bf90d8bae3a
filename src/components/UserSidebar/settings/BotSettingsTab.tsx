// The bot settings tab: the bot's answer mode in this chat, its state, and a collapsed diagnosis section.
import { useEffect, useState } from 'react';
import { settingsBotMode } from '../../../api/chatApi';
import {
  BOT_MODES,
  botCodeOf,
  botModeAnswerRuntimeOf,
  runtimeBotModeOf,
  runtimeDebugOf,
  stateRuntimeOf,
  type BotMode,
} from '../../../api/decoders/sidePanel';
import type { AnyRecord } from '../../../lib/object';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import { wsEventReceived } from '../../../store/wsActions';
import { cn } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { BOT_TEXTS as T } from '../texts';
import {
  activityWordOf,
  callbackAckSummary,
  changedRuntimeOf,
  debugMode,
  debugValue,
  modeWordOf,
  switchModeOf,
} from './botSettingsModel';

interface Props {
  modeData: AnyRecord | null;
  sessionId: string;
  isEmployee: boolean;
}

function ModeSwitch({ mode: modeRecord, sessionId }: { mode: AnyRecord; sessionId: string }) {
  const dispatch = useAppDispatch();
  const given = switchModeOf(modeRecord.mode);
  const [value, setValue] = useState<BotMode>(given);
  const [pending, setPending] = useState<BotMode | null>(null);
  const [error, setError] = useState('');
  // A new valid mode or another chat from outside replaces the shown value.
  useEffect(() => {
    setValue(given);
    setError('');
  }, [given, sessionId]);

  const choose = async (mode: BotMode) => {
    if (pending || mode === value) return;
    setPending(mode);
    setError('');
    try {
      const answer = await settingsBotMode({ params: { session_id: sessionId, mode } });
      const answerRuntime = botModeAnswerRuntimeOf(answer);
      const next = runtimeBotModeOf(answerRuntime) ?? mode;
      setValue(next);
      const botCode = botCodeOf(answerRuntime, modeRecord);
      dispatch(
        wsEventReceived({
          type: 'chat_bot_mode_event',
          message: {
            session: sessionId,
            session_id: sessionId,
            mode: next,
            bot_service_code: botCode,
            bot_runtime: changedRuntimeOf(answerRuntime, next, sessionId, botCode),
          },
        }),
      );
    } catch (failure) {
      setError(failureText(failure, T.modeFailed));
    } finally {
      setPending(null);
    }
  };

  return (
    <section className="qz-sidebar-card" aria-labelledby="qz-bot-mode-title">
      <h3 id="qz-bot-mode-title" className="qz-sidebar-card__title">
        {T.modeCard}
      </h3>
      <div className="qz-sidebar-segments" role="radiogroup" aria-labelledby="qz-bot-mode-title">
        {BOT_MODES.map((mode) => (
          <button
            key={mode}
            type="button"
            role="radio"
            aria-checked={value === mode}
            className={cn('qz-sidebar-segments__item', value === mode && 'qz-sidebar-segments__item--on')}
            disabled={pending !== null}
            onClick={() => void choose(mode)}
          >
            {pending === mode ? T.pending : T.modes[mode]}
          </button>
        ))}
      </div>
      {error ? (
        <p className="qz-sidebar-card__error" role="alert">
          {error}
        </p>
      ) : null}
    </section>
  );
}

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="qz-sidebar-facts__row">
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
}

function DebugSection({ runtime, sessionId, mode }: { runtime: AnyRecord; sessionId: string; mode: string }) {
  const acks = useAppSelector((state) => state.callbackAck);
  const debug = runtimeDebugOf(runtime);
  const json = (value: unknown) => <pre className="qz-sidebar-debug__json">{debugValue(value)}</pre>;
  return (
    <details className="qz-sidebar-card qz-sidebar-debug">
      <summary className="qz-sidebar-card__title">{T.debug}</summary>
      <dl className="qz-sidebar-facts">
        <Row label={T.debugGrid.botCode} value={debugValue(runtime.bot_service_code)} />
        <Row label={T.debugGrid.chatSession} value={debugValue(sessionId)} />
        <Row label={T.debugGrid.chatDbId} value={debugValue(runtime.session_db_id)} />
        <Row label={T.debugGrid.mode} value={debugMode(mode)} />
        <Row label={T.debugGrid.defaultMode} value={debugMode(runtime.default_mode)} />
        <Row label={T.debugGrid.override} value={debugMode(runtime.session_mode)} />
      </dl>
      <h4 className="qz-sidebar-debug__title">{T.callbackAck}</h4>
      <p className="qz-sidebar-card__hint">{T.callbackAckHint}</p>
      {json(callbackAckSummary(acks, sessionId))}
      <h4 className="qz-sidebar-debug__title">{T.runtimeSession}</h4>
      {debug.session ? json(debug.session) : <p className="qz-sidebar-card__hint">{T.runtimeSessionMissing}</p>}
      <h4 className="qz-sidebar-debug__title">{T.context}</h4>
      <p className="qz-sidebar-card__hint">
        {T.contextKeys}
        {debugValue(debug.context?.size)}
      </p>
      {debug.context?.keys.length ? json(debug.context.keys) : null}
      <h4 className="qz-sidebar-debug__title">{T.suggestions}</h4>
      {json(debug.suggestions)}
      <h4 className="qz-sidebar-debug__title">{T.recentEvents}</h4>
      {json(debug.recentEvents)}
      {debug.error !== undefined ? (
        <>
          <h4 className="qz-sidebar-debug__title">{T.debugError}</h4>
          {json(debug.error)}
        </>
      ) : null}
    </details>
  );
}

export function BotSettingsTab({ modeData, sessionId, isEmployee }: Props) {
  const modeRecord: AnyRecord | null = modeData ? { ...modeData, session_id: sessionId } : null;
  const runtime = stateRuntimeOf(modeRecord);
  const mode = String(runtime.effective_mode || modeRecord?.mode || '');
  return (
    <div className="qz-sidebar-stack">
      {isEmployee && modeRecord && sessionId ? <ModeSwitch mode={modeRecord} sessionId={sessionId} /> : null}
      <section className="qz-sidebar-card" aria-labelledby="qz-bot-state-title">
        <h3 id="qz-bot-state-title" className="qz-sidebar-card__title">
          {T.stateCard}
        </h3>
        <dl className="qz-sidebar-facts">
          <Row label={T.currentMode} value={modeWordOf(runtime, modeRecord)} />
          <Row label={T.globalActivity} value={activityWordOf(runtime, mode)} />
          <Row label={T.botCode} value={botCodeOf(runtime, modeRecord) ?? T.empty} />
        </dl>
      </section>
      <DebugSection runtime={runtime} sessionId={sessionId} mode={mode} />
    </div>
  );
}
