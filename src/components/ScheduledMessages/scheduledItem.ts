// How one queued message reads in the scheduled messages view.
import { asRecord, type AnyRecord } from '../../api/records';
import { formatScheduledAt } from '../TargetSelection/scheduleDates';
import { VIEW_TEXTS as T } from './scheduledTexts';

export type ItemAction = 'cancel' | 'send' | 'save';

export interface ItemView {
  id: string;
  status: string;
  time: string;
  initialTime: string;
  text: string;
  replyTo: string;
  files: number;
  keyboardRows: string[][];
  lastError: string;
  sendAs: string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The rows of an inline keyboard's buttons that have text. */
export function keyboardRowsOf(keyboard: unknown): string[][] {
  const record = asRecord(keyboard);
  if (!record || record.type !== 'inline') return [];
  const rows = Array.isArray(record.rows)
    ? record.rows
    : Array.isArray(record.inline_keyboard)
      ? record.inline_keyboard
      : [];
  return rows
    .map((row) => (Array.isArray(row) ? row.map((button) => text(asRecord(button)?.text).trim()).filter(Boolean) : []))
    .filter((row) => row.length > 0);
}

export function itemViewOf(item: AnyRecord): ItemView {
  const payload = asRecord(item.payload) ?? {};
  const files = Number(payload.files);
  const reply = Number(payload.reply_to);
  return {
    id: String(item.id ?? ''),
    status: text(item.status),
    time: formatScheduledAt(item),
    initialTime: text(item.scheduled_at_local) || text(item.scheduled_at_utc),
    text: text(payload.text),
    replyTo: reply > 0 ? String(reply) : '',
    files: Number.isFinite(files) && files > 0 ? files : 0,
    keyboardRows: keyboardRowsOf(payload.keyboard),
    lastError: text(item.last_error).trim(),
    sendAs: text(payload.send_as),
  };
}

export function statusLabelOf(status: string, running: ItemAction | undefined): string {
  if (running) return T.running[running];
  if (status === 'failed') return T.statusFailed;
  if (status === 'processing') return T.statusProcessing;
  return T.statusScheduled;
}

export function bodyTextOf(view: ItemView): string {
  return view.text.trim() ? view.text : view.files > 0 ? T.withFiles : T.noText;
}
