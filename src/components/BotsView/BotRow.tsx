// One bot of the bots view: photo, name, code, mode label, entry mark and the connected providers.
import { Plus } from 'lucide-react';
import { cn, UserAvatar } from '../../tolvane/ui';
import type { ProviderDialogState } from './botDialogsContext';
import { modeLabelOf, type Bot, type ProviderSnapshot } from './botsModel';
import { BOTS_TEXTS as T } from './texts';

const MAX_CHIPS = 4;

function providerMark(item: ProviderSnapshot['items'][number]): string {
  return (item.channel || item.provider || item.title).slice(0, 2).toUpperCase();
}

function ProviderSummary({ snapshot, compact }: { snapshot: ProviderSnapshot; compact: boolean }) {
  const connected = snapshot.items.filter((item) => item.state === 'connected');
  const max = compact ? 1 : MAX_CHIPS;
  const shown = connected.slice(0, max);
  const rest = connected.length - shown.length;
  if (!connected.length) return null;
  return (
    <span className="qz-bots__providers">
      {shown.map((item) => (
        <span
          key={item.channelAccountUuid}
          className="qz-bots__provider"
          role="img"
          aria-label={T.providerLabel(item.title)}
          title={item.username ? `${item.title} · @${item.username.replace(/^@/, '')}` : item.title}
        >
          {providerMark(item)}
        </span>
      ))}
      {rest > 0 ? <span className="qz-bots__provider qz-bots__provider--more">{T.moreConnected(rest)}</span> : null}
    </span>
  );
}

export function BotRow({
  bot,
  compact,
  snapshot,
  onOpen,
}: {
  bot: Bot;
  compact: boolean;
  snapshot: ProviderSnapshot | null;
  onOpen: () => void;
}) {
  const name = bot.name || bot.code || T.botFallback;
  const mode = modeLabelOf(bot);
  return (
    <button
      type="button"
      className={cn('qz-bots__row', compact && 'qz-bots__row--compact')}
      data-qzchat-bot-code={bot.code}
      onClick={onOpen}
      title={compact ? name : undefined}
    >
      <span className="qz-bots__avatar">
        <UserAvatar className="qz-bots__avatar-image" avatar={bot.photo || null} userName={name} aria-hidden="true" />
        {compact && mode ? (
          <span className={cn('qz-bots__dot', `qz-bots__dot--${mode.tone}`)} title={mode.title} />
        ) : null}
      </span>
      {compact ? null : (
        <span className="qz-bots__main">
          <span className="qz-bots__name">{name}</span>
          <span className="qz-bots__meta">
            <span className="qz-bots__code">@{bot.code || T.codeFallback}</span>
            {mode ? (
              <span className={cn('qz-bots__mode', `qz-bots__mode--${mode.tone}`)} title={mode.title}>
                {mode.text}
              </span>
            ) : null}
            {bot.is_entrypoint ? <span className="qz-bots__entry">{T.entry}</span> : null}
          </span>
          {snapshot ? <ProviderSummary snapshot={snapshot} compact={compact} /> : null}
        </span>
      )}
    </button>
  );
}

/** Beside a bot that can take a free channel: opens the providers dialog on that bot's free channels. */
export function ProviderAddButton({
  bot,
  snapshot,
  open,
}: {
  bot: Bot;
  snapshot: ProviderSnapshot | null;
  open?: (state: ProviderDialogState) => void;
}) {
  if (!open || !snapshot?.items.some((item) => item.state === 'available' && item.canBind)) return null;
  return (
    <button
      type="button"
      className="qz-bots__add-provider"
      title={T.addProvider}
      aria-label={`${T.addProvider}: ${bot.name || bot.code}`}
      onClick={() => open({ screen: 'available', bot })}
    >
      <Plus size={16} aria-hidden="true" />
    </button>
  );
}
