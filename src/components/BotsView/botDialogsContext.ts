// The chat list's openers of the bot access and provider dialogs, handed to the bots view's bar and rows with the
// bots state. Absent openers: the controls are not shown.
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
