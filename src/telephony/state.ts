// The page-wide telephony state: one object, replaced on every change, subscribers told at once.
import type { TelephonyConfig } from '../api/decoders/telephony';
import type { CallEvent, RegistrationStatus } from './client/types';
import type { JournalEntry } from './storage';

export interface RemoteClient {
  personId: number;
  name: string | null;
  userId: number | null;
}

export interface LogEntry {
  id: string;
  ts: string;
  level: 'info' | 'warn' | 'error';
  message: string;
}

export interface TelephonyState {
  enabled: boolean;
  config: TelephonyConfig | null;
  hasCredentials: boolean;
  remember: boolean;
  serverManaged: boolean;
  domain: string | null;
  extension: string | null;
  displayName: string | null;
  registration: 'off' | RegistrationStatus;
  registrationMessage: string | null;
  busy: boolean;
  call: CallEvent | null;
  callStartedAt: number | null;
  muted: boolean;
  held: boolean;
  microphoneLevel: number;
  autoplayBlocked: boolean;
  ringtoneBlocked: boolean;
  microphoneError: string | null;
  callScreenMinimized: boolean;
  paneTab: 'dial' | 'journal';
  remoteClient: RemoteClient | null;
  dialTarget: string;
  recent: JournalEntry[];
  missed: number;
  log: LogEntry[];
}

export const INITIAL_TELEPHONY_STATE: TelephonyState = Object.freeze({
  enabled: false,
  config: null,
  hasCredentials: false,
  remember: false,
  serverManaged: false,
  domain: null,
  extension: null,
  displayName: null,
  registration: 'off',
  registrationMessage: null,
  busy: false,
  call: null,
  callStartedAt: null,
  muted: false,
  held: false,
  microphoneLevel: 1,
  autoplayBlocked: false,
  ringtoneBlocked: false,
  microphoneError: null,
  callScreenMinimized: false,
  paneTab: 'dial',
  remoteClient: null,
  dialTarget: '',
  recent: [],
  missed: 0,
  log: [],
});

let state: TelephonyState = INITIAL_TELEPHONY_STATE;
const listeners = new Set<() => void>();

export function getTelephonyState(): TelephonyState {
  return state;
}

export function patchTelephonyState(patch: Partial<TelephonyState>): void {
  const keys = Object.keys(patch) as (keyof TelephonyState)[];
  if (keys.every((key) => Object.is(state[key], patch[key]))) return;
  state = { ...state, ...patch };
  for (const listener of [...listeners]) listener();
}

export function subscribeTelephony(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Tests only: back to the initial state. */
export function resetTelephonyStateForTests(): void {
  state = INITIAL_TELEPHONY_STATE;
}
