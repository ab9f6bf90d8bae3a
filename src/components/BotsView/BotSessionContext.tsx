// The bots view's own header: in sessions mode a bar with the way back, the open bot's name and, for
// administrators, its access dialog.
import { ChevronLeft, ShieldCheck } from 'lucide-react';
import { BOTS_TEXTS as T } from './texts';
import type { BotsState } from './useBotsView';

export function BotSessionContext({ bots }: { bots: BotsState }) {
  const openAccess = bots.dialogs?.openAccess;
  if (bots.mode !== 'sessions' || !bots.selectedBot) return null;
  const name = bots.selectedBot.name || bots.selectedBot.code;
  return (
    <div className="qz-bots__context" data-qzchat-bot-session-context="true">
      <button
        type="button"
        className="qz-bots__back"
        title={T.back(name)}
        aria-label={T.back(name)}
        onClick={bots.backToBots}
      >
        <ChevronLeft size={18} aria-hidden="true" />
      </button>
      <span className="qz-bots__context-name">{name}</span>
      {openAccess ? (
        <button
          type="button"
          className="qz-bots__back"
          title={T.access}
          aria-label={T.access}
          data-qzchat-bot-access-trigger=""
          onClick={openAccess}
        >
          <ShieldCheck size={17} aria-hidden="true" />
        </button>
      ) : null}
    </div>
  );
}
