// The records other screens hand the composer, read in one place: a scheduled message, a message to edit and the
// answer to an edit.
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
