// The bots view of the list body: the bots (with their providers), or the open bot's sessions with paging.
import type { ReactNode } from 'react';
import type { ChatRecord } from '../../api/chatRecord';
import { Button } from '../../tolvane/ui';
import { BotRow, ProviderAddButton } from './BotRow';
import { BOTS_TEXTS as T } from './texts';
import type { BotsState } from './useBotsView';
import { useBotProviderSnapshots } from './useBotProviderSnapshots';
import './bots.css';

export interface BotsViewProps {
  bots: BotsState;
  compact: boolean;
  renderSession: (row: ChatRecord, index: number) => ReactNode;
}

function Notice({ text, onRetry }: { text: string; onRetry?: () => void }) {
  return (
    <div className="qz-bots__notice" role={onRetry ? 'alert' : undefined}>
      <p>{text}</p>
      {onRetry ? (
        <Button type="button" size="sm" variant="secondary" onClick={onRetry}>
          {T.retry}
        </Button>
      ) : null}
    </div>
  );
}

function Sessions({ bots, compact, renderSession }: BotsViewProps) {
  if (bots.sessionsLoadFailed) return <Notice text={T.sessionsFailed} onRetry={bots.reloadSessions} />;
  if (bots.sessionsLoading && !bots.sessions.length) return <Notice text={T.loading} />;
  if (!bots.sessions.length) return <Notice text={T.noSessions} />;
  return (
    <>
      <div className="qz-bots__sessions" role="list" aria-label={T.sessionsLabel} data-qzchat-bot-sessions="true">
        {bots.sessions.map((row, index) => (
          <div role="listitem" key={String(row.session_id ?? index)}>
            {renderSession(row, index)}
          </div>
        ))}
      </div>
      {bots.hasMoreSessions ? (
        <div className="qz-bots__more">
          <Button
            type="button"
            size="sm"
            variant="ghost"
            disabled={bots.sessionsLoadingMore}
            title={compact ? T.showMore : undefined}
            onClick={bots.loadMoreSessions}
          >
            {bots.sessionsLoadingMore ? <span className="qz-bots__spinner" aria-hidden="true" /> : null}
            {compact ? T.showMoreCompact : T.showMore}
          </Button>
        </div>
      ) : null}
    </>
  );
}

export function BotsView(props: BotsViewProps) {
  const { bots, compact } = props;
  const snapshots = useBotProviderSnapshots(bots.allBots, bots.mode === 'bots');
  if (bots.mode === 'sessions') return <Sessions {...props} />;
  if (bots.botsLoadFailed) return <Notice text={T.botsFailed} onRetry={bots.reloadBots} />;
  if (bots.botsLoading && !bots.allBots.length) return <Notice text={T.loading} />;
  if (!bots.bots.length) return <Notice text={T.noBots} />;
  return (
    <div className="qz-bots__list" role="list" aria-label={T.botsLabel} data-qzchat-bots-list="true">
      {bots.bots.map((bot, index) => (
        <div role="listitem" key={bot.code || index} className="qz-bots__item">
          <BotRow
            bot={bot}
            compact={compact}
            snapshot={snapshots.snapshotsByBotCode.get(bot.code) ?? null}
            onOpen={() => bots.openBot(bot)}
          />
          {compact ? null : (
            <ProviderAddButton
              bot={bot}
              snapshot={snapshots.snapshotsByBotCode.get(bot.code) ?? null}
              open={bots.dialogs?.openProviders}
            />
          )}
        </div>
      ))}
    </div>
  );
}
