// The staff tools of the list column: the staff menu for the header, the bots state with the bot dialogs'
// openers for the bots view, the dialogs they open (bot access and providers), and the publication planner's open
// state, which the header shows.
import { useCallback, useMemo, useState } from 'react';
import { BotDialogsHost } from '../../BotDialogs';
import type { BotDialogOpeners, BotsState, ProviderDialogState } from '../../BotsView';
import { isActionable } from '../../BotsView/botsModel';
import { ChatListStaffActions } from '../../StaffActions';
import { useAppSelector } from '../../../store/hooks';

export interface StaffToolsOptions {
  staff: boolean;
  role: string | null;
  bots: BotsState;
  refresh: () => Promise<unknown>;
  /** The chat list's groups window (the header's `onOpenGroups`). */
  onOpenGroups: () => void;
}

export function useStaffTools({ staff, role, bots: plain, refresh, onOpenGroups }: StaffToolsOptions) {
  const canCreateGroup = useAppSelector((state) => state.chatInit.canCreateGroup);
  const [accessOpen, setAccessOpen] = useState(false);
  const [providerState, setProviderState] = useState<ProviderDialogState | null>(null);
  const [plannerOpen, setPlannerOpen] = useState(false);
  const canOpenBotProviders = plain.allBots.some(isActionable);
  const openers = useMemo<BotDialogOpeners>(
    () =>
      staff
        ? {
            ...(role === 'admin' ? { openAccess: () => setAccessOpen(true) } : {}),
            openProviders: setProviderState,
          }
        : {},
    [staff, role],
  );
  const bots = useMemo(() => ({ ...plain, dialogs: openers }), [plain, openers]);
  const onChannelConnected = useCallback(() => void refresh().catch(() => undefined), [refresh]);
  const menu = staff ? (
    <ChatListStaffActions
      asMenu
      onOpenPlanner={() => setPlannerOpen(true)}
      onChannelConnected={onChannelConnected}
      canOpenBotProviders={canOpenBotProviders}
      onOpenBotProviders={() => setProviderState({ screen: 'directory' })}
      canCreateGroup={canCreateGroup}
      onOpenGroups={onOpenGroups}
    />
  ) : null;
  const dialogs = staff ? (
    <BotDialogsHost
      userRole={role}
      bots={bots}
      accessOpen={accessOpen}
      setAccessOpen={setAccessOpen}
      providerState={providerState}
      setProviderState={setProviderState}
    />
  ) : null;
  const planner = useMemo(
    () => (staff ? { open: plannerOpen, onOpenChange: setPlannerOpen } : null),
    [staff, plannerOpen],
  );
  return { menu, dialogs, bots, planner };
}
