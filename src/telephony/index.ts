// The softphone: the telephony controller, its state and hooks, request channels and phone helpers.
export * from './controller';
export * from './channels';
export * from './hooks';
export * from './phone';
export { getTelephonyState, subscribeTelephony, type TelephonyState, type RemoteClient } from './state';
export type { CallEvent, CallStatus, RegistrationStatus } from './client/types';
export type { JournalEntry } from './storage';
