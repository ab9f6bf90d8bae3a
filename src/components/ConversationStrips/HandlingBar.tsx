// Who handles the conversation and the backend's next handling actions: the primary button, and a caret menu with
// the menu's options and the side module's panel.
import { ChevronDown, PanelRight } from 'lucide-react';
import { useEffect, useMemo } from 'react';
import { handlingOf } from '../../api/decoders/conversationStatus';
import { isSameSession } from '../../api/sessionKeys';
import { EVENTS } from '../../platform/texts';
import { fetchSessionCapabilities } from '../../store/chatAclSlice';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../tolvane/ui';
import { useHandlingActions } from './handlingActions';
import { handlingViewOf, type HandlingView } from './stripsModel';
import { STRIP_TEXTS } from './texts';
import './strips.css';

const T = STRIP_TEXTS.handling;

/** Asks the side panel for a module now and once more right after, for a panel that mounts in between. */
function openModule(module: string): void {
  const send = () => window.dispatchEvent(new CustomEvent(EVENTS.openModule, { detail: { module } }));
  send();
  setTimeout(send, 0);
}

/** While the bar is shown, a timeline change of its chat (from anywhere) reloads the chat's capabilities. */
function useReloadOnTimelineChange(sessionId: string, on: boolean) {
  const dispatch = useAppDispatch();
  useEffect(() => {
    if (!on || !sessionId) return undefined;
    const listener = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail as { sessionId?: unknown } | null;
      if (detail && isSameSession(detail.sessionId, sessionId)) {
        void dispatch(fetchSessionCapabilities({ session_id: sessionId }));
      }
    };
    window.addEventListener(EVENTS.timelineChanged, listener);
    return () => window.removeEventListener(EVENTS.timelineChanged, listener);
  }, [dispatch, on, sessionId]);
}

function HandlingMenu({ view, running, run }: { view: HandlingView } & ReturnType<typeof useHandlingActions>) {
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button
          type="button"
          className={cn(
            'qz-handling__caret',
            view.primary && 'qz-handling__caret--joined',
            view.primary?.tone === 'quiet' && 'is-quiet',
          )}
          aria-label={T.more}
          title={T.more}
        >
          <ChevronDown size={16} aria-hidden="true" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="qz-handling__menu">
        {view.menuLabel && view.options.length > 0 ? <DropdownMenuLabel>{view.menuLabel}</DropdownMenuLabel> : null}
        {view.options.map((option) => (
          <DropdownMenuItem key={option.outcomeCode} disabled={running} onSelect={() => void run(option)}>
            {option.label}
          </DropdownMenuItem>
        ))}
        {view.options.length > 0 && view.panel ? <DropdownMenuSeparator /> : null}
        {view.panel ? (
          <DropdownMenuItem onSelect={() => openModule(view.panel!.module)}>
            <PanelRight size={14} aria-hidden="true" />
            {view.panel.label}
          </DropdownMenuItem>
        ) : null}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

export function HandlingBar() {
  const raw = useAppSelector((state) => state.chatAcl.handling);
  const sessionId = useAppSelector((state) => state.chatAcl.sessionId) ?? '';
  const view = useMemo(() => handlingViewOf(handlingOf(raw), sessionId), [raw, sessionId]);
  const actions = useHandlingActions(sessionId);
  useReloadOnTimelineChange(sessionId, view !== null);
  const refused = view?.refused.join('\n') ?? '';
  useEffect(() => {
    if (refused) console.warn('[DE Zavu handling] endpoints refused as Chat API methods:', refused.split('\n'));
  }, [refused]);
  if (!view) return null;

  const primary = view.primary;
  return (
    <div className={`qz-strip qz-strip--handling qz-handling--${view.kind}`} data-qzchat-handling={view.status}>
      <span className={`qz-handling__dot qz-handling__dot--${view.kind}`} aria-hidden="true" />
      <span className="qz-strip__text">
        <span className="qz-handling__title">{view.title}</span>
        {view.note ? <span className="qz-handling__note">{view.note}</span> : null}
      </span>
      {primary || view.hasMenu ? (
        <span className="qz-handling__actions">
          {primary ? (
            <button
              type="button"
              className={cn(
                'qz-handling__primary',
                primary.tone === 'quiet' && 'is-quiet',
                view.hasMenu && 'is-joined',
              )}
              disabled={actions.running}
              aria-busy={actions.running || undefined}
              onClick={() => void actions.run(primary)}
            >
              {actions.running ? T.running : primary.label}
            </button>
          ) : null}
          {view.hasMenu ? <HandlingMenu view={view} {...actions} /> : null}
        </span>
      ) : null}
    </div>
  );
}
