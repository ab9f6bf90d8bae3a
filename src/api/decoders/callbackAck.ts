// The callback acknowledgement decoder: what a `chat_callback_ack` frame says. Its record is the frame's `message`,
// else the frame itself; each field is read under its snake_case name, then its camelCase one.
import { asRecord, type AnyRecord } from '../../lib/object';
import { isTruthyFlag, positiveInteger, scalarText } from '../../lib/values';

function camelOf(name: string): string {
  return name.replace(/_([a-z])/g, (_match, letter: string) => letter.toUpperCase());
}

/** The first non-blank text under the names (snake_case, then camelCase); numbers count as text. */
function textAt(record: AnyRecord, ...names: string[]): string {
  for (const name of names) {
    for (const key of [name, camelOf(name)]) {
      const text = scalarText(record[key]);
      if (text) return text;
    }
  }
  return '';
}

function valueAt(record: AnyRecord, name: string): unknown {
  return record[name] ?? record[camelOf(name)];
}

function ackRecordOf(frame: AnyRecord): AnyRecord {
  return asRecord(frame.message) ?? frame;
}

/** A backend time: a number of ten digits or fewer is seconds, a longer one milliseconds; else a date text. */
export function ackTimeOf(candidates: unknown[], now = Date.now()): number {
  for (const value of candidates) {
    const number =
      typeof value === 'number'
        ? value
        : typeof value === 'string' && /^\s*\d+(\.\d+)?\s*$/.test(value)
          ? Number(value)
          : NaN;
    if (Number.isFinite(number) && number > 0) return number > 9_999_999_999 ? number : number * 1000;
  }
  for (const value of candidates) {
    if (typeof value !== 'string' || !value.trim()) continue;
    const parsed = Date.parse(value);
    if (Number.isFinite(parsed)) return parsed;
  }
  return now;
}

/** The raw link text an acknowledgement record names, kept or not. */
export function ackLinkTextOf(frame: AnyRecord): string {
  return textAt(ackRecordOf(frame), 'url', 'open_url');
}

/** What an acknowledgement frame names; texts are '' when not given. */
export interface CallbackAckFields {
  callbackId: string;
  queryId: string;
  /** Its record's time, else the frame's, in ms; `now` when neither is given. */
  createdAt: number;
  text: string;
  link: string;
  /** `show_alert`, else `alert`, as a flag. */
  showAlert: boolean;
  /** The kind as given (`ack_kind`, else `kind`). */
  kind: string;
  ackId: string;
  sessionId: string;
  inlineMessageId: string;
  clientInstanceId: string;
  originMessageId: number | undefined;
}

export function callbackAckFieldsOf(frame: AnyRecord, now = Date.now()): CallbackAckFields {
  const record = ackRecordOf(frame);
  return {
    callbackId: textAt(record, 'callback_id', 'callback_query_id'),
    queryId: textAt(record, 'callback_query_id', 'callback_id'),
    createdAt: ackTimeOf(
      [valueAt(record, 'created_at'), record.timestamp, record.ts, frame.timestamp, valueAt(frame, 'created_at')],
      now,
    ),
    text: textAt(record, 'text', 'notification', 'message'),
    link: textAt(record, 'url', 'open_url'),
    showAlert: isTruthyFlag(valueAt(record, 'show_alert') ?? record.alert),
    kind: textAt(record, 'ack_kind', 'kind'),
    ackId: textAt(record, 'ack_id', 'id'),
    sessionId: textAt(record, 'session_id', 'session_key'),
    inlineMessageId: textAt(record, 'inline_message_id'),
    clientInstanceId: textAt(record, 'client_instance_id'),
    originMessageId: positiveInteger(valueAt(record, 'origin_message_id')),
  };
}
