// The assistant panel above the composer: a button that asks, the auto-reply toggle, the help lines and the
// close; while the autopilot runs, the time left with extend and stop.
import { AlertCircle, Bot, Info, Loader2, Pause, Plus, X, Zap } from 'lucide-react';
import { useEffect, useState } from 'react';
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '../../tolvane/ui';
import { expiryTooltip, extendSteps, secondsLeftOf, timeLeftText, URGENT_SECONDS } from './assistantModel';
import { ASSISTANT_TEXTS as T } from './texts';
import type { AssistantPanelState } from './useAssistantPanel';

const REFRESH_MS = 15_000;

function useNow(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return undefined;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), REFRESH_MS);
    return () => clearInterval(timer);
  }, [active]);
  return now;
}

function RunningPanel({ panel }: { panel: AssistantPanelState }) {
  const { assistant } = panel;
  const { autoReply, autoReplyAction } = assistant;
  const now = useNow(true);
  const seconds = secondsLeftOf(autoReply, now);
  const urgent = seconds !== null && seconds <= URGENT_SECONDS;
  const name = panel.pinnedItem?.name || autoReply.agentName;
  return (
    <div className="qz-assistant-panel qz-assistant-panel--running" data-qzchat-target="assistant-panel">
      <Zap size={16} className="qz-assistant-panel__icon" aria-hidden />
      <span className="qz-assistant-panel__name">{name}</span>
      <span
        className={urgent ? 'qz-assistant-panel__left qz-assistant-panel__left--urgent' : 'qz-assistant-panel__left'}
        title={expiryTooltip(autoReply.expiresAt) || undefined}
      >
        {timeLeftText(seconds)}
      </span>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <button
            type="button"
            className="qz-assistant-panel__btn"
            aria-label={T.extend}
            title={T.extend}
            disabled={assistant.autoReplyPending}
          >
            {autoReplyAction === 'extend' ? (
              <Loader2 size={16} className="qz-spin" aria-hidden />
            ) : (
              <Plus size={16} aria-hidden />
            )}
          </button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end" data-qzchat-composer-floating="true">
          {extendSteps(autoReply).map((minutes) => (
            <DropdownMenuItem key={minutes} onSelect={() => void assistant.extendAutoReply(minutes)}>
              {T.extendStep(minutes)}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
      <button
        type="button"
        className="qz-assistant-panel__btn"
        aria-label={T.stop}
        title={T.stop}
        disabled={assistant.autoReplyPending}
        onClick={() => void assistant.setAutoReply(false)}
      >
        {autoReplyAction === 'disable' ? (
          <Loader2 size={16} className="qz-spin" aria-hidden />
        ) : (
          <Pause size={16} aria-hidden />
        )}
      </button>
    </div>
  );
}

function IdlePanel({ panel }: { panel: AssistantPanelState }) {
  const { assistant, pinnedItem } = panel;
  const [info, setInfo] = useState(false);
  const name = pinnedItem?.name || pinnedItem?.code || '';
  const code = pinnedItem?.code ?? '';
  const ask = () => {
    if (!assistant.pending) panel.askNow(code);
  };
  const on = assistant.autoReply.enabled;
  return (
    <div className="qz-assistant-wrap">
      <div className="qz-assistant-panel" data-qzchat-target="assistant-panel">
        <button
          type="button"
          className="qz-assistant-panel__btn"
          aria-label={on ? T.disableAuto : T.enableAuto}
          title={on ? T.disableAuto : T.enableAuto}
          aria-pressed={on}
          disabled={assistant.autoReplyPending}
          onClick={panel.toggleAutoReply}
        >
          <Zap size={16} aria-hidden />
        </button>
        <button
          type="button"
          className="qz-assistant-panel__ask"
          aria-disabled={assistant.pending || undefined}
          onClick={ask}
        >
          <Bot size={16} aria-hidden />
          <span className="qz-assistant-panel__name">{T.askNamed(name)}</span>
        </button>
        <button
          type="button"
          className="qz-assistant-panel__btn"
          aria-label={T.info}
          title={T.info}
          aria-expanded={info}
          onClick={() => setInfo((open) => !open)}
        >
          <Info size={16} aria-hidden />
        </button>
        <button
          type="button"
          className={
            panel.failed ? 'qz-assistant-panel__btn qz-assistant-panel__btn--failed' : 'qz-assistant-panel__btn'
          }
          aria-label={assistant.pending ? T.answering : T.close}
          title={assistant.pending ? T.answering : T.close}
          disabled={assistant.pending}
          onClick={panel.closePanel}
        >
          {assistant.pending ? (
            <Loader2 size={16} className="qz-spin" aria-hidden />
          ) : panel.failed ? (
            <AlertCircle size={16} aria-hidden />
          ) : (
            <X size={16} aria-hidden />
          )}
        </button>
      </div>
      {info ? (
        <ul className="qz-assistant-info">
          {T.infoLines.map((line) => (
            <li key={line}>{line}</li>
          ))}
          <li>{on ? T.infoAutoOn : T.infoAutoOff}</li>
        </ul>
      ) : null}
    </div>
  );
}

export function AssistantPanel({ panel }: { panel: AssistantPanelState }) {
  if (!panel.shown) return null;
  return panel.assistant.autoReply.enabled ? <RunningPanel panel={panel} /> : <IdlePanel panel={panel} />;
}
