// The chat list's openers of the bot access and provider dialogs, for the bots view's bar and rows and the staff
// menu. Absent openers: the controls are not shown.
import { createContext, useContext } from 'react';
import type { Bot } from './botsModel';

export interface ProviderDialogState {
  screen: 'directory' | 'connected' | 'available';
  bot?: Bot;
  returnToDirectory?: boolean;
}

export interface BotDialogOpeners {
  /** Administrators only: the access dialog of the selected bot. */
  openAccess?: () => void;
  openProviders?: (state: ProviderDialogState) => void;
}

export const BotDialogsContext = createContext<BotDialogOpeners>({});

export const useBotDialogOpeners = () => useContext(BotDialogsContext);
