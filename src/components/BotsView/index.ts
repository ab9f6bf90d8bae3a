export { BotsView, type BotsViewProps } from './BotsView';
export { BotSessionContext } from './BotSessionContext';
export { useBotsView, type BotsState } from './useBotsView';
export { WorkingHoursBar } from './WorkingHoursBar';
export type { BotDialogOpeners, ProviderDialogState } from './botDialogsContext';
