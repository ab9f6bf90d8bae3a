// The scheduled-message decoder: list and item answers of the scheduling methods, the scheduled record's time and
// the record a scheduled frame names.
import { arrayAt, asRecord, type AnyRecord } from '../../lib/object';
import { looseText } from '../../lib/values';

/** The items of a list answer: `data` as a list, else `data.items`, else its own `items`. */
export function listItemsOf(answer: unknown): AnyRecord[] {
  const root = asRecord(answer) ?? {};
  const data = root.data;
  const items = Array.isArray(data)
    ? data
    : Array.isArray(asRecord(data)?.items)
      ? arrayAt(data, 'items')
      : arrayAt(root, 'items');
  return items.filter((item): item is AnyRecord => asRecord(item) !== null);
}

/** A record with a non-blank `id` and `session_key`. */
export function hasIdAndKey(value: unknown): value is AnyRecord {
  const record = asRecord(value);
  return Boolean(record && looseText(record.id) && looseText(record.session_key));
}

/** The scheduled message an answer carries: `data.message`, else `data`, each only with `id` and `session_key`. */
export function scheduledMessageOf(answer: unknown): AnyRecord | null {
  const data = asRecord(answer)?.data;
  const message = asRecord(data)?.message;
  if (hasIdAndKey(message)) return message;
  return hasIdAndKey(data) ? data : null;
}

/** The scheduled time of a record as the backend wrote it: the local text, else the UTC one. */
export function scheduledAtOf(item: AnyRecord): unknown {
  return item.scheduled_at_local ?? item.scheduled_at_utc;
}

/** The session of a scheduled record as given: `session_key`, else `session_id`. */
export function scheduledSessionOf(item: AnyRecord): unknown {
  return item.session_key ?? item.session_id;
}

/** A scheduled message opened for editing in the composer. */
export interface ScheduledEdit {
  id: number;
  sessionId: string;
  payload: AnyRecord;
  scheduledLabel: string;
}

/** A scheduled record as the composer edits it, in the open chat when it names none; null without an id or chat. */
export function scheduledEditOf(value: unknown, activeChat: string): ScheduledEdit | null {
  const record = asRecord(value);
  const id = Number(record?.id);
  const sessionId = String((record ? scheduledSessionOf(record) : undefined) ?? activeChat ?? '').trim();
  if (!record || !(id > 0) || !sessionId) return null;
  return {
    id,
    sessionId,
    payload: { ...(asRecord(record.payload) ?? {}) },
    scheduledLabel: String(scheduledAtOf(record) ?? ''),
  };
}

/** The text a scheduled message opens with: its payload's `text`. */
export function scheduledTextOf(record: ScheduledEdit): string {
  return typeof record.payload.text === 'string' ? record.payload.text : '';
}

/** The record a scheduled frame removes: the frame's own non-blank `id`, else its record's `id`. */
export function scheduledFrameIdOf(frame: AnyRecord, record: AnyRecord | null): unknown {
  return looseText(frame.id) ? frame.id : record?.id;
}
