// The records the composer reads, in one place: a scheduled message, a message to edit, the answer to an edit, the
// chat's customers and an inline query's detail.
import { asRecord, type AnyRecord } from '../../../api/records';

export interface ScheduledEdit {
  id: number;
  sessionId: string;
  payload: AnyRecord;
  scheduledLabel: string;
}

export function readScheduled(value: unknown, activeChat: string): ScheduledEdit | null {
  const record = asRecord(value);
  const id = Number(record?.id);
  const sessionId = String(record?.session_key ?? record?.session_id ?? activeChat ?? '').trim();
  if (!record || !(id > 0) || !sessionId) return null;
  return {
    id,
    sessionId,
    payload: { ...(asRecord(record.payload) ?? {}) },
    scheduledLabel: String(record.scheduled_at_local ?? record.scheduled_at_utc ?? ''),
  };
}

/** The text a scheduled message opens with. */
export function scheduledTextOf(record: ScheduledEdit): string {
  return typeof record.payload.text === 'string' ? record.payload.text : '';
}

const SCHEDULED_KEYS = [
  'files',
  'rich',
  'content_type',
  'parse_mode',
  'reply_to',
  'keyboard',
  'send_as',
  'send_as_bot_identity_id',
  'send_as_bot_service_code',
  'visible_operator_signature',
  'to_endpoint_id',
  'to_channel_account_uuid',
  'meta',
];

/** The update of a scheduled message: the field's text and files over the fields its payload carries. */
export function scheduledUpdateBody(scheduled: ScheduledEdit, text: string, gid: number): AnyRecord {
  const body: AnyRecord = { id: scheduled.id, session_id: scheduled.sessionId, text };
  for (const key of SCHEDULED_KEYS) if (scheduled.payload[key] !== undefined) body[key] = scheduled.payload[key];
  if (gid > 0) body.files = gid;
  return body;
}

/** A sent message opened for editing: its id, the text the field takes and the version the edit expects. */
export function messageEditOf(message: AnyRecord): { id: number; text: string; version: number | null } {
  return {
    id: Number(message.id),
    text: typeof message.text === 'string' ? message.text : '',
    version: Number.isFinite(Number(message.version)) ? Number(message.version) : null,
  };
}

/** The edited message an edit answer carries, if any. */
export function editedMessageOf(answer: AnyRecord): AnyRecord | null {
  return asRecord(answer.message) ?? asRecord(asRecord(answer.data)?.message);
}

function participantsOf(chatData: unknown): AnyRecord[] {
  const chat = asRecord(chatData) ?? {};
  const list = Array.isArray(chat.participants_all)
    ? chat.participants_all
    : Array.isArray(chat.participants)
      ? chat.participants
      : Array.isArray(asRecord(chat.session)?.participants)
        ? (asRecord(chat.session)?.participants as unknown[])
        : [];
  return list.map(asRecord).filter((entry): entry is AnyRecord => entry !== null);
}

/** The names of the chat's customers, in the chat's order. */
export function customerNamesOf(chatData: unknown): string[] {
  return participantsOf(chatData)
    .filter((entry) => entry.role === 'customer')
    .map((entry) => String(entry.userName ?? entry.name ?? entry.user_name ?? '').trim())
    .filter(Boolean);
}

/** The text an inline query puts in the field. */
export function inlineQueryText(detail: AnyRecord): string {
  const query = String(detail.query ?? '').slice(0, 256);
  const code = String(detail.bot_code ?? detail.botCode ?? '')
    .replace(/^@+/, '')
    .replace(/[^A-Za-z0-9_]/g, '')
    .slice(0, 64);
  const mode = String(detail.mode ?? 'current_chat');
  if (code) return `@${code} ${query}`;
  if (mode === 'mention') return `@${query}`;
  return `/inline ${query}`;
}
