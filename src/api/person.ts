// The signed-in person's id and the participants of the last opened chat, shared by the adapters.
import { asRecord } from './records';
import { getChatRuntime, readProfileStorage, writeProfileStorage } from './runtimeAccess';

/** The profile storage key of the signed-in person's id (the start paint checks it before the page's script runs). */
export const PERSON_ID_KEY = 'qz_me_person_id';
const DEFAULT_AVATAR_PATH = '/templates/sections/Chat/assets/user.png';

let myPersonId: number | null = null;
let participants: unknown[] = [];

export function setMyPersonId(id: unknown): void {
  if (id === null || id === undefined) return;
  const number = typeof id === 'number' ? id : Number(String(id).trim());
  myPersonId = Number.isFinite(number) ? number : myPersonId;
  writeProfileStorage(PERSON_ID_KEY, String(id));
}

export function getMyPersonId(): number | null {
  if (myPersonId !== null) return myPersonId;
  const stored = readProfileStorage(PERSON_ID_KEY);
  if (stored === null || !stored.trim()) return null;
  const number = Number(stored);
  if (!Number.isFinite(number)) return null;
  myPersonId = number;
  return number;
}

export function rememberChatParticipants(list: unknown): void {
  participants = Array.isArray(list) ? list : [];
}

export function firstChatParticipant(): Record<string, unknown> | null {
  return asRecord(participants[0]);
}

export function defaultUserAvatarUrl(): string {
  let origin = '';
  try {
    origin = getChatRuntime().locationOrigin || '';
  } catch {
    origin = '';
  }
  return `${origin}${DEFAULT_AVATAR_PATH}`;
}

/** Test hook: forget the remembered person and participants. */
export function resetPersonForTests(): void {
  myPersonId = null;
  participants = [];
}
