// What the softphone keeps in the profile's storage: the number (never the password), the call journal and the
// microphone level.
import { clampMicrophoneLevel } from './phone';

export const CREDENTIALS_KEY = 'dezavu.telephony.credentials.v1';
export const RECENT_KEY = 'dezavu.telephony.recent.v1';
export const MIC_LEVEL_KEY = 'dezavu.telephony.mic-level.v1';
export const JOURNAL_LIMIT = 30;

export interface StorageAdapter {
  read(key: string): string | null;
  write(key: string, value: string): void;
  remove(key: string): void;
}

export type CallOutcome = 'answered' | 'missed' | 'declined' | 'cancelled' | 'failed';

export interface JournalEntry {
  id: string;
  direction: 'incoming' | 'outgoing';
  remote: string;
  startedAt: string;
  durationSec: number | null;
  outcome: CallOutcome;
}

export interface StoredCredentials {
  domain: string;
  extension: string;
  remember: boolean;
  password: string | null;
}

function parse(text: string | null): unknown {
  if (!text) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

// The shell has no credential protection yet, so the password is never written: a stored `secret` cannot be
// unprotected and reads as no password.
export function readCredentials(storage: StorageAdapter): StoredCredentials | null {
  const value = parse(storage.read(CREDENTIALS_KEY)) as Record<string, unknown> | null;
  if (!value || typeof value !== 'object') return null;
  const domain = typeof value.domain === 'string' ? value.domain.trim() : '';
  const extension = typeof value.extension === 'string' ? value.extension.trim() : '';
  if (!domain || !extension) return null;
  return { domain, extension, remember: value.remember === true, password: null };
}

export function saveCredentials(storage: StorageAdapter, domain: string, extension: string): void {
  storage.write(
    CREDENTIALS_KEY,
    JSON.stringify({ domain: domain.trim(), extension: extension.trim(), remember: false }),
  );
}

export function clearCredentials(storage: StorageAdapter): void {
  storage.remove(CREDENTIALS_KEY);
}

function isEntry(value: unknown): value is JournalEntry {
  const entry = value as Record<string, unknown> | null;
  return (
    !!entry &&
    typeof entry === 'object' &&
    typeof entry.id === 'string' &&
    typeof entry.remote === 'string' &&
    typeof entry.startedAt === 'string' &&
    typeof entry.outcome === 'string' &&
    (entry.direction === 'incoming' || entry.direction === 'outgoing')
  );
}

export function readJournal(storage: StorageAdapter): JournalEntry[] {
  const value = parse(storage.read(RECENT_KEY));
  return Array.isArray(value) ? value.filter(isEntry).slice(0, JOURNAL_LIMIT) : [];
}

export function writeJournal(storage: StorageAdapter, entries: JournalEntry[]): void {
  storage.write(RECENT_KEY, JSON.stringify(entries.slice(0, JOURNAL_LIMIT)));
}

export function readMicLevel(storage: StorageAdapter): number {
  const text = storage.read(MIC_LEVEL_KEY);
  return clampMicrophoneLevel(text === null || text.trim() === '' ? 1 : Number(text));
}
