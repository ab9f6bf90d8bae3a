// What the composer builds from the values it holds: the update of a scheduled message it edits (read by the
// scheduled decoder) and the text of an inline query event.
import { inlineQueryRequestOf } from '../../../api/decoders/inline';
import type { ScheduledEdit } from '../../../api/decoders/scheduled';
import type { AnyRecord } from '../../../api/records';

export type { ScheduledEdit };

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

/** The text an inline query puts in the field. */
export function inlineQueryText(detail: AnyRecord): string {
  const request = inlineQueryRequestOf(detail);
  const query = request.query.slice(0, 256);
  const code = request.botCode
    .replace(/^@+/, '')
    .replace(/[^A-Za-z0-9_]/g, '')
    .slice(0, 64);
  const mode = request.mode;
  if (code) return `@${code} ${query}`;
  if (mode === 'mention') return `@${query}`;
  return `/inline ${query}`;
}
