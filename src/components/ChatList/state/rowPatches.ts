// The composer's optimistic row patches: the row record a patch names, and the rows a send's pending patch
// changed, as they were: a refused send takes its patch back, so a chat whose message was not sent neither moves
// nor shows a new time.
import { clientKeyOf } from '../../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';
import { rowKey, sortChatList, type ChatRow } from './chatRows';

/** The row record of a "chat:list:patch" detail (its `session`, camelCase forms accepted, absent fields left out). */
export function rowOfPatchEvent(detail: unknown): AnyRecord | null {
  const session = asRecord(asRecord(detail)?.session);
  if (!session) return null;
  const raw: AnyRecord = {};
  const copy = (target: string, ...names: string[]) => {
    for (const name of names) {
      if (session[name] !== undefined) {
        raw[target] = session[name];
        return;
      }
    }
  };
  copy('id', 'id', 'session_id', 'session_key');
  copy('type', 'type');
  copy('chat_name', 'chat_name', 'chatName');
  copy('chat_icon', 'chat_icon', 'chatIcon');
  if (Array.isArray(session.participants)) raw.users = session.participants;
  copy('members_hidden', 'members_hidden', 'membersHidden');
  copy('members_count', 'members_count', 'membersCount');
  copy('participants_count', 'participants_count', 'participantsCount');
  copy('is_self_chat', 'is_self_chat', 'isSelfChat');
  copy('chat_kind', 'chat_kind', 'chatKind');
  copy('self_chat', 'self_chat', 'selfChat');
  copy('lastMessage', 'lastMessage', 'last_message');
  copy('last_message_at', 'last_message_at', 'lastMessageAt');
  copy('unread', 'unread');
  copy('read_state', 'read_state', 'readState');
  raw.id = toSessionKey(raw.id ?? session);
  return raw;
}

/** The fields a pending patch changes on a row. */
const PATCHED = ['lastMessage', 'last_message_at', 'awaiting_since'] as const;
/** Sends on their way are few; an answer never came for the oldest beyond this. */
const REMEMBERED = 50;

interface Before {
  key: string;
  /** The row's fields before the patch; null when the patch added the row. */
  fields: AnyRecord | null;
}

export class PendingRowPatches {
  private readonly before = new Map<string, Before>();

  /** The rows after `apply` (the upsert of `raw`); a pending last message remembers what its row was before. */
  patched(rows: ChatRow[], raw: AnyRecord, apply: (rows: ChatRow[]) => ChatRow[]): ChatRow[] {
    const last = asRecord(raw.lastMessage);
    const clientId = last && last.client_outbox_status === 'pending' ? clientKeyOf(last) : '';
    const key = String(raw.id ?? '');
    if (clientId && key) {
      const row = rows.find((candidate) => rowKey(candidate) === key);
      const fields = row ? Object.fromEntries(PATCHED.map((field) => [field, row[field]])) : null;
      this.before.delete(clientId);
      this.before.set(clientId, { key, fields });
      if (this.before.size > REMEMBERED) this.before.delete(this.before.keys().next().value as string);
    }
    return apply(rows);
  }

  /**
   * The rows with the patch of a refused send taken back, or null when there is nothing to take back (unknown
   * send, or the row has shown a later message since).
   */
  reverted(rows: ChatRow[], detail: unknown): ChatRow[] | null {
    const clientId = String(asRecord(detail)?.client_message_id ?? '').trim();
    const before = this.before.get(clientId);
    if (!before) return null;
    this.before.delete(clientId);
    const index = rows.findIndex((row) => rowKey(row) === before.key);
    const shown = index >= 0 ? asRecord(rows[index].lastMessage) : null;
    if (!shown || clientKeyOf(shown) !== clientId) return null;
    if (!before.fields) return rows.filter((_, at) => at !== index);
    const next = [...rows];
    next[index] = { ...rows[index], ...before.fields };
    return sortChatList(next);
  }
}
