// What the schedule sheet shows about the message it schedules.
import { keyboardHasButtons } from '../BotKeyboards';
import { SHEET_TEXTS as T } from './scheduledTexts';

const PREVIEW_MAX = 86;

/** The summary line: collapsed text cut to 86 characters, else the files' or the empty text. */
export function sheetPreviewOf(text: string, filesCount: number): string {
  const flat = text.replace(/\s+/g, ' ').trim();
  if (flat) return flat.length > PREVIEW_MAX ? `${flat.slice(0, PREVIEW_MAX)}…` : flat;
  return filesCount > 0 ? T.withFiles : T.noText;
}

/** The line under it: files, the reply, the sender, the buttons. */
export function sheetMetaOf(filesCount: number, replyLabel: string, sendAsLabel: string, keyboard: unknown): string {
  const parts: string[] = [];
  if (filesCount > 0) parts.push(`📎 ${filesCount}`);
  if (replyLabel) parts.push(`↩ ${replyLabel}`);
  if (sendAsLabel) parts.push(sendAsLabel);
  if (keyboardHasButtons(keyboard)) parts.push(T.buttons);
  return parts.join(' · ');
}
