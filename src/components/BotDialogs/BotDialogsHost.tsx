// The chat list's host of the bot dialogs: the access dialog for administrators and the selected bot, the
// providers dialog whenever its state is set. Both load on first use and show nothing while loading.
import { lazy, Suspense } from 'react';
import type { ProviderDialogState } from '../BotsView/botDialogsContext';
import { useBotProviderSnapshots } from '../BotsView/useBotProviderSnapshots';
import type { BotsState } from '../BotsView/useBotsView';

const BotAccessDialog = lazy(() => import('./BotAccessDialog'));
const BotProvidersDialog = lazy(() => import('./BotProvidersDialog'));

export interface BotDialogsHostProps {
  userRole: string | null;
  bots: BotsState;
  accessOpen: boolean;
  setAccessOpen: (open: boolean) => void;
  providerState: ProviderDialogState | null;
  setProviderState: (state: ProviderDialogState | null) => void;
}

export function BotDialogsHost(props: BotDialogsHostProps) {
  const { bots, providerState, setProviderState } = props;
  const snapshots = useBotProviderSnapshots(bots.allBots, providerState !== null);
  const selected = bots.selectedBot;
  return (
    <Suspense fallback={null}>
      {props.userRole === 'admin' && props.accessOpen && selected ? (
        <BotAccessDialog open onOpenChange={props.setAccessOpen} bot={{ code: selected.code, name: selected.name }} />
      ) : null}
      {providerState ? (
        <BotProvidersDialog
          state={providerState}
          bots={bots.allBots}
          snapshotsByBotCode={snapshots.snapshotsByBotCode}
          loadingByBotCode={snapshots.loadingByBotCode}
          failedByBotCode={snapshots.failedByBotCode}
          onStateChange={setProviderState}
          onReloadAll={snapshots.reloadAll}
          onReloadBot={snapshots.reloadBot}
          onClose={() => setProviderState(null)}
        />
      ) : null}
    </Suspense>
  );
}
