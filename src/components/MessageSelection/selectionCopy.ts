// The selection as plain text: one line per message, "[date] author: text", in the order given.
import type { AnyRecord } from '../../api/records';
import { asRecord } from '../../lib/object';
import { firstNonBlankString } from '../../lib/values';
import { SELECTION_TEXTS as T } from './texts';

const two = (n: number) => String(n).padStart(2, '0');

/** "dd.mm.yyyy h:mm" in local time; a value it cannot read is shown as it is. */
export function copyDateOf(value: unknown): string {
  if (typeof value !== 'string' && typeof value !== 'number') return '';
  const raw = String(value).trim();
  if (!raw) return '';
  const date = new Date(typeof value === 'number' || raw.includes('T') ? value : raw.replace(' ', 'T'));
  if (Number.isNaN(date.getTime())) return raw;
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}.${date.getFullYear()} ${date.getHours()}:${two(date.getMinutes())}`;
}

export function copyAuthorOf(message: AnyRecord): string {
  const actor = asRecord(message.sender_actor) ?? asRecord(message.senderActor);
  const meta = asRecord(message.meta);
  return (
    firstNonBlankString(
      message.userName,
      asRecord(message.from)?.name,
      actor?.name,
      asRecord(actor?.operator)?.name,
      meta?.visible_operator_signature_name,
      meta?.sender_name,
      message.preview_prefix,
    )?.trim() ?? T.user
  );
}

export function copyBodyOf(message: AnyRecord): string {
  const text = typeof message.text === 'string' ? message.text.trim() : '';
  const files = Array.isArray(message.files) ? message.files : [];
  const names = files.map((file, index) => {
    const entry = asRecord(file);
    return firstNonBlankString(entry?.name, entry?.file_name, entry?.filename) ?? T.fileName(index + 1);
  });
  const parts = text ? [text, ...names] : names;
  return parts.length ? parts.join('\n') : T.message;
}

export function copyLineOf(message: AnyRecord): string {
  const date = copyDateOf(message.created_at ?? message.createdAt ?? message.date);
  return `[${date}] ${copyAuthorOf(message)}: ${copyBodyOf(message)}`;
}

export function selectionTextOf(messages: readonly AnyRecord[]): string {
  return messages.map(copyLineOf).join('\n');
}
