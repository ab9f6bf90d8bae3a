// The inline panel of the composer: the bots matching a mention, then the chosen bot's results. Loaded on demand.
import { Bot, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import type { InlineBotItem, InlineResultItem } from '../../api/decoders/inlineBots';
import { backendImage } from './backendImage';
import { INLINE_TEXTS as T } from './texts';
import { shownError, useInlinePanels, type InlinePanelsArgs } from './useInlinePanels';
import { useRovingList } from './useRovingList';
import './inlineBots.css';

export type ChatInlineResultsProps = InlinePanelsArgs;

function Picture({ src, fallback }: { src: string; fallback: string }) {
  const [broken, setBroken] = useState(false);
  const url = backendImage(src);
  if (!url || broken) {
    return (
      <span className="qz-inline-row__pic qz-inline-row__pic--empty" aria-hidden>
        {fallback ? fallback.slice(0, 1).toUpperCase() : <Bot size={16} />}
      </span>
    );
  }
  return <img className="qz-inline-row__pic" src={url} alt="" onError={() => setBroken(true)} />;
}

function PanelHead({ label, onClose }: { label: string; onClose: () => void }) {
  return (
    <div className="qz-inline-panel__head">
      <span className="qz-inline-panel__title">{label}</span>
      <button type="button" className="qz-inline-panel__close" aria-label={T.close} title={T.close} onClick={onClose}>
        <X size={16} aria-hidden />
      </button>
    </div>
  );
}

function Status({ text, tone }: { text: string; tone?: 'error' }) {
  return (
    <p className={tone ? 'qz-inline-panel__status qz-inline-panel__status--error' : 'qz-inline-panel__status'}>
      {text}
    </p>
  );
}

function BotRow({ bot, first, onPick }: { bot: InlineBotItem; first: boolean; onPick: (code: string) => void }) {
  return (
    <li role="none">
      <button
        type="button"
        role="menuitem"
        className="qz-inline-row"
        data-roving-item
        tabIndex={first ? 0 : -1}
        onClick={() => onPick(bot.code)}
      >
        <Picture src={bot.avatar} fallback={bot.name || bot.code} />
        <span className="qz-inline-row__text">
          <span className="qz-inline-row__title">
            <span className="qz-inline-row__code">@{bot.code}</span>
            {bot.name && bot.name !== bot.code ? <span className="qz-inline-row__name">{bot.name}</span> : null}
          </span>
          {bot.description ? <span className="qz-inline-row__desc">{bot.description}</span> : null}
        </span>
      </button>
    </li>
  );
}

function ResultRow(props: {
  result: InlineResultItem;
  first: boolean;
  busy: boolean;
  locked: boolean;
  onChoose: () => void;
}) {
  const { result, first, busy, locked, onChoose } = props;
  return (
    <li role="none">
      <button
        type="button"
        role="menuitem"
        className="qz-inline-row"
        data-roving-item
        data-result-id={result.key}
        tabIndex={first ? 0 : -1}
        disabled={locked}
        aria-busy={busy || undefined}
        onClick={onChoose}
      >
        <Picture src={result.thumbnail} fallback={result.title} />
        <span className="qz-inline-row__text">
          <span className="qz-inline-row__title">{result.title}</span>
          {result.description ? <span className="qz-inline-row__desc">{result.description}</span> : null}
        </span>
        {busy ? <span className="qz-inline-row__busy">…</span> : null}
      </button>
    </li>
  );
}

/** The composer field around the panel: it takes the focus back once a row it was on goes away. */
function useFieldFocus() {
  const root = useRef<HTMLDivElement | null>(null);
  const focusField = useCallback(() => {
    const composer = root.current?.closest('[data-qzchat-target="chat-input"]');
    requestAnimationFrame(() =>
      composer
        ?.querySelector<HTMLTextAreaElement>('[data-qzchat-target="composer-field"]')
        ?.focus({ preventScroll: true }),
    );
  }, []);
  return { root, focusField };
}

export default function ChatInlineResults(props: ChatInlineResultsProps) {
  const { root, focusField } = useFieldFocus();
  const panels = useInlinePanels({
    ...props,
    onResultInserted: () => {
      props.onResultInserted?.();
      focusField();
    },
  });
  const pickBot = (code: string) => {
    panels.pickBot(code);
    focusField();
  };
  const onListKey = useRovingList();
  const { stopAll } = panels;
  const visible = panels.showBots || panels.showResults;

  // Escape in the composer while a panel is shown ends the inline query (before the field's own Escape).
  useEffect(() => {
    if (!visible) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const target = event.target as Element | null;
      if (!target?.closest?.('[data-qzchat-target="chat-input"]')) return;
      event.preventDefault();
      stopAll();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [stopAll, visible]);

  if (panels.showBots) {
    const { botsStatus, bots } = panels;
    return (
      <div className="qz-inline-panel" data-qz-inline-bots="true" ref={root}>
        <PanelHead label={T.botsLabel} onClose={stopAll} />
        {botsStatus === 'failed' ? <Status tone="error" text={shownError(panels.botsError, T.botsFailed)} /> : null}
        {botsStatus === 'ready' && bots.length === 0 ? <Status text={T.botsEmpty} /> : null}
        {botsStatus !== 'ready' && botsStatus !== 'failed' && bots.length === 0 ? <Status text={T.searching} /> : null}
        {bots.length ? (
          <ul role="menu" className="qz-inline-panel__list" aria-label={T.botsLabel} onKeyDown={onListKey}>
            {bots.map((bot, index) => (
              <BotRow key={bot.code} bot={bot} first={index === 0} onPick={pickBot} />
            ))}
          </ul>
        ) : null}
      </div>
    );
  }
  if (!panels.showResults) return null;
  const { results, resultsStatus, busyResultId } = panels;
  const sending = busyResultId !== '';
  const loading = resultsStatus === 'loading' || resultsStatus === 'idle';
  return (
    <div className="qz-inline-panel" data-qz-inline-results="true" ref={root}>
      <PanelHead label={T.resultsLabel} onClose={stopAll} />
      {loading && results.length === 0 ? <Status text={T.loading} /> : null}
      {resultsStatus === 'failed' ? (
        <Status tone="error" text={shownError(panels.resultsError, T.resultsFailed)} />
      ) : null}
      {resultsStatus === 'ready' && results.length === 0 ? <Status text={T.resultsEmpty} /> : null}
      {results.length ? (
        <ul role="menu" className="qz-inline-panel__list" aria-label={T.resultsLabel} onKeyDown={onListKey}>
          {results.map((result, index) => (
            <ResultRow
              key={result.key}
              result={result}
              first={index === 0}
              busy={sending && result.id === busyResultId}
              locked={sending}
              onChoose={() => void panels.choose(index)}
            />
          ))}
        </ul>
      ) : null}
      {panels.hasMore ? (
        <button
          type="button"
          className="qz-inline-panel__more"
          title={T.moreDescription}
          disabled={loading || sending}
          onClick={panels.loadMore}
        >
          {T.more}
        </button>
      ) : null}
    </div>
  );
}
