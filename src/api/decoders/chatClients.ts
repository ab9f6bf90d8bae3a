// The clients of a conversation as the side modules find them among the chat's participants: not bots, not the
// signed-in person, each id once.
import { asRecord, type AnyRecord } from '../../lib/object';

export interface ClientParticipant {
  personId: number;
  userName: string;
  personObjectUuid: string | null;
  avatar: string;
  role: string;
}

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

function participantIdOf(entry: AnyRecord): number | null {
  for (const value of [entry.person_id, entry.userId, entry.id]) if (finite(value)) return value;
  return null;
}

/** The chat's `participants`, else its session's, else `participants_all` (the window answer's forms). */
function participantsOf(chatData: AnyRecord | null): AnyRecord[] {
  if (!chatData) return [];
  const list = [chatData.participants, asRecord(chatData.session)?.participants, chatData.participants_all].find(
    Array.isArray,
  );
  return Array.isArray(list) ? list.map(asRecord).filter((item): item is AnyRecord => !!item) : [];
}

/** The first participant id that is no bot and not the signed-in person (no comparison when that is unknown). */
export function findClientPersonId(chatData: AnyRecord | null, myPersonId: number | null): number | null {
  for (const entry of participantsOf(chatData)) {
    if (entry.role === 'bot') continue;
    const id = participantIdOf(entry);
    if (id === null) continue;
    if (myPersonId === null || id !== myPersonId) return id;
  }
  return null;
}

/** Every client of the conversation, in the participants' order. */
export function findClientParticipants(chatData: AnyRecord | null, myPersonId: number | null): ClientParticipant[] {
  const found: ClientParticipant[] = [];
  const taken = new Set<number>();
  for (const entry of participantsOf(chatData)) {
    if (entry.role === 'bot') continue;
    const id = participantIdOf(entry);
    if (id === null || id === myPersonId || taken.has(id)) continue;
    taken.add(id);
    const raw = typeof entry.userName === 'string' ? entry.userName : entry.user_name;
    const name = typeof raw === 'string' ? raw.trim() : '';
    found.push({
      personId: id,
      userName: name || `#${id}`,
      personObjectUuid: typeof entry.person_object_uuid === 'string' ? entry.person_object_uuid : null,
      avatar: typeof entry.avatar === 'string' ? entry.avatar : '',
      role: typeof entry.role === 'string' ? entry.role : '',
    });
  }
  return found;
}
