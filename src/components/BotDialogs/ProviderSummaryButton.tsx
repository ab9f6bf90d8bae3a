// A bot's provider summary in the directory: the connected providers (opening the connected screen) and the add
// button when a free channel can be bound (opening the available screen).
import { Plus } from 'lucide-react';
import type { ProviderSnapshot } from '../BotsView/botsModel';
import { providerMarkOf } from './providerMark';
import { BOT_DIALOG_TEXTS as T } from './texts';

const MAX_CHIPS = 4;

export function ProviderSummaryButton(props: {
  snapshot: ProviderSnapshot | null;
  loading: boolean;
  onOpen: (screen: 'connected' | 'available') => void;
}) {
  const { snapshot } = props;
  if (!snapshot) return null;
  const connected = snapshot.items.filter((item) => item.state === 'connected');
  const canAdd = snapshot.items.some((item) => item.state === 'available' && item.canBind);
  const shown = connected.slice(0, MAX_CHIPS);
  return (
    <span className="qz-bot-dialogs__summary">
      {connected.length ? (
        <button type="button" className="qz-bot-dialogs__chips" onClick={() => props.onOpen('connected')}>
          {shown.map((item) => (
            <span key={item.channelAccountUuid} className="qz-bot-dialogs__chip" title={item.title}>
              {providerMarkOf(item)}
            </span>
          ))}
          {connected.length > shown.length ? (
            <span className="qz-bot-dialogs__chip">{T.providersMore(connected.length - shown.length)}</span>
          ) : null}
          <span className="qz-ui-visually-hidden">{T.connected}</span>
        </button>
      ) : null}
      {canAdd ? (
        <button
          type="button"
          className="qz-bot-dialogs__add"
          title={T.addProvider}
          aria-label={T.addProvider}
          onClick={() => props.onOpen('available')}
        >
          <Plus size={14} aria-hidden="true" />
          {connected.length ? null : <span>{T.providerButton}</span>}
        </button>
      ) : null}
    </span>
  );
}
