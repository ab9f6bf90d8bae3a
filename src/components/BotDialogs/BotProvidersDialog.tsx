// Which connected channels feed each bot: the bots directory, a bot's connected providers and the free ones it
// may take; binding and unbinding go through the bot's checked actions.
import { ArrowLeft, Loader2, Plus, Unplug } from 'lucide-react';
import { useRef, useState } from 'react';
import { DialogShell, UserAvatar } from '../../tolvane/ui';
import type { ProviderDialogState } from '../BotsView/botDialogsContext';
import { isActionable, type Bot, type ProviderItem, type ProviderSnapshot } from '../BotsView/botsModel';
import { ProviderSummaryButton } from './ProviderSummaryButton';
import { bindProvider, unbindProvider } from './providerActions';
import { providerMarkOf } from './providerMark';
import { BOT_DIALOG_TEXTS as T } from './texts';
import { UnbindQuestion } from './UnbindQuestion';
import './botDialogs.css';

export const PROVIDERS_DIALOG_Z = 2147483000;

export type { ProviderDialogState };

export interface BotProvidersDialogProps {
  state: ProviderDialogState;
  bots: Bot[];
  snapshotsByBotCode: Map<string, ProviderSnapshot>;
  loadingByBotCode: Set<string>;
  failedByBotCode: Map<string, string>;
  onStateChange: (state: ProviderDialogState) => void;
  onReloadAll: () => void;
  onReloadBot: (code: string) => void;
  onClose: () => void;
}

const nameOf = (bot: Bot) => bot.name || bot.code || T.botFallback;
const spinner = (
  <div className="qz-bot-dialogs__spin" role="status">
    <Loader2 size={22} aria-hidden="true" />
  </div>
);

function Directory(props: BotProvidersDialogProps) {
  const eligible = props.bots.filter(isActionable);
  const anySnapshot = eligible.some((bot) => props.snapshotsByBotCode.has(bot.code));
  if (!anySnapshot && eligible.some((bot) => props.loadingByBotCode.has(bot.code))) return spinner;
  if (!eligible.length) return <p className="qz-bot-dialogs__muted">{T.noBots}</p>;
  const allFailed = eligible.every((bot) => props.failedByBotCode.has(bot.code));
  return (
    <>
      <ul className="qz-bot-dialogs__bots">
        {eligible.map((bot) => (
          <li key={bot.code} className="qz-bot-dialogs__bot" data-qzchat-bot-code={bot.code}>
            <UserAvatar className="qz-bot-dialogs__avatar" avatar={bot.photo || null} userName={nameOf(bot)} />
            <span className="qz-bot-dialogs__bot-name">{nameOf(bot)}</span>
            <ProviderSummaryButton
              snapshot={props.snapshotsByBotCode.get(bot.code) ?? null}
              loading={props.loadingByBotCode.has(bot.code)}
              onOpen={(screen) => props.onStateChange({ screen, bot, returnToDirectory: true })}
            />
          </li>
        ))}
      </ul>
      {allFailed ? (
        <button type="button" className="qz-bot-dialogs__button" onClick={props.onReloadAll}>
          {T.retry}
        </button>
      ) : null}
    </>
  );
}

function ProviderRow(props: {
  item: ProviderItem;
  screen: 'connected' | 'available';
  running: string | null;
  onAct: (item: ProviderItem) => void;
}) {
  const { item, screen, running } = props;
  const mine = running === item.channelAccountUuid;
  const disabled = running !== null || (screen === 'connected' && !item.canUnbind);
  const username = item.username.replace(/^@/, '');
  return (
    <li>
      <button
        type="button"
        className="qz-bot-dialogs__provider"
        disabled={disabled}
        aria-label={screen === 'available' ? `${T.bind}: ${item.title}` : `${T.unbind}: ${item.title}`}
        onClick={() => props.onAct(item)}
      >
        <span className="qz-bot-dialogs__mark" aria-hidden="true">
          {providerMarkOf(item)}
        </span>
        <span className="qz-bot-dialogs__provider-text">
          <span className="qz-bot-dialogs__provider-title">{item.title}</span>
          {username ? <span className="qz-bot-dialogs__muted">@{username}</span> : null}
        </span>
        <span className="qz-bot-dialogs__provider-action" aria-hidden="true">
          {mine ? (
            <Loader2 size={16} className="qz-bot-dialogs__spinning" />
          ) : screen === 'available' ? (
            <Plus size={16} />
          ) : item.canUnbind ? (
            <Unplug size={16} />
          ) : null}
        </span>
      </button>
    </li>
  );
}

function BotScreen(
  props: BotProvidersDialogProps & { running: string | null; error: string; onAct: (item: ProviderItem) => void },
) {
  const bot = props.state.bot;
  const screen = props.state.screen === 'available' ? 'available' : 'connected';
  if (!bot) return null;
  const snapshot = props.snapshotsByBotCode.get(bot.code);
  if (!snapshot && props.loadingByBotCode.has(bot.code)) return spinner;
  const items = (snapshot?.items ?? []).filter((item) =>
    screen === 'connected' ? item.state === 'connected' : item.state === 'available' && item.canBind,
  );
  return (
    <>
      {props.error ? (
        <p className="qz-bot-dialogs__error" role="alert">
          {props.error}
        </p>
      ) : null}
      {items.length ? (
        <ul className="qz-bot-dialogs__providers">
          {items.map((item) => (
            <ProviderRow
              key={item.channelAccountUuid}
              item={item}
              screen={screen}
              running={props.running}
              onAct={props.onAct}
            />
          ))}
        </ul>
      ) : props.failedByBotCode.has(bot.code) ? (
        <button type="button" className="qz-bot-dialogs__button" onClick={() => props.onReloadBot(bot.code)}>
          {T.retry}
        </button>
      ) : (
        <p className="qz-bot-dialogs__muted">{screen === 'available' ? T.noFree : T.noConnected}</p>
      )}
    </>
  );
}

export function BotProvidersDialog(props: BotProvidersDialogProps) {
  const { state, onStateChange, onClose } = props;
  const [running, setRunning] = useState<string | null>(null);
  const [error, setError] = useState('');
  const [question, setQuestion] = useState<string | null>(null);
  const answerRef = useRef<(yes: boolean) => void>(() => undefined);
  const ask = (title: string) =>
    new Promise<boolean>((resolve) => {
      answerRef.current = resolve;
      setQuestion(title);
    });
  const title = state.screen === 'directory' ? T.directory : state.screen === 'available' ? T.available : T.connected;
  const back = () => {
    if (state.screen !== 'directory' && state.returnToDirectory) {
      setError('');
      onStateChange({ screen: 'directory' });
    } else onClose();
  };
  const act = async (item: ProviderItem) => {
    const bot = state.bot;
    const snapshot = bot ? props.snapshotsByBotCode.get(bot.code) : undefined;
    if (!bot || !snapshot || running !== null) return;
    const unbind = state.screen === 'connected';
    if (unbind && !(await ask(item.title))) return;
    setRunning(item.channelAccountUuid);
    setError('');
    try {
      await (unbind ? unbindProvider(snapshot, item) : bindProvider(snapshot, item));
    } catch (failure) {
      setError((failure instanceof Error && failure.message.trim()) || T.actionFailed);
    } finally {
      setRunning(null);
      props.onReloadBot(bot.code);
    }
  };
  const locked = running !== null;
  return (
    <DialogShell
      open
      title={title}
      titleLeading={
        state.screen !== 'directory' && state.returnToDirectory ? (
          <button
            type="button"
            className="qz-bot-dialogs__icon"
            title={T.backToBots}
            aria-label={T.backToBots}
            onClick={back}
          >
            <ArrowLeft size={18} aria-hidden="true" />
          </button>
        ) : undefined
      }
      onOpenChange={(open) => (open ? undefined : onClose())}
      closeDisabled={locked}
      closeOnEscape={!locked}
      closeOnOverlayClick={!locked}
      zIndex={PROVIDERS_DIALOG_Z}
      panelClassName="qz-bot-dialogs__panel"
    >
      <div className="qz-bot-dialogs" data-qzchat-bot-providers={state.screen}>
        {state.screen === 'directory' ? (
          <Directory {...props} />
        ) : (
          <BotScreen {...props} running={running} error={error} onAct={(item) => void act(item)} />
        )}
      </div>
      <UnbindQuestion
        title={question}
        onAnswer={(yes) => {
          setQuestion(null);
          answerRef.current(yes);
        }}
      />
    </DialogShell>
  );
}

export default BotProvidersDialog;
