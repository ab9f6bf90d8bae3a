// The text of a message notification. It comes from other users, so it is shown as plain text only: HTML is read
// in an inert document for its text, control and direction-override characters and runs of white space become one space, angle brackets
// become look-alikes (some notification servers read markup in the body), and both lines are cut short.
import type { NewMessageNotice } from '../../api/decoders/notification';

export const NOTICE_TEXTS = {
  newMessage: 'Новое сообщение',
  attachment: 'Вложение',
} as const;

export const TITLE_MAX = 80;
export const PREVIEW_MAX = 140;

function textOfHtml(html: string): string {
  try {
    return new DOMParser().parseFromString(html, 'text/html').body.textContent ?? '';
  } catch {
    return '';
  }
}

/** One line of plain text. */
export function plainLine(text: string, html = false): string {
  const source = html ? textOfHtml(text) : text;
  return source
    .replace(/[\p{Cc}\u2028\u2029\u202a-\u202e\u2066-\u2069\s]+/gu, ' ')
    .replace(/</g, '‹')
    .replace(/>/g, '›')
    .trim();
}

/** At most `max` characters (code points), the last one an ellipsis when cut. */
export function shortened(text: string, max: number): string {
  const chars = Array.from(text);
  return chars.length <= max
    ? text
    : `${chars
        .slice(0, max - 1)
        .join('')
        .trimEnd()}…`;
}

export interface NoticeContent {
  title: string;
  body: string;
}

/** Title: the chat's title (else the frame's, else the sender); body: sender and text preview. */
export function noticeContent(notice: NewMessageNotice, chatTitle: string): NoticeContent {
  const sender = plainLine(notice.sender);
  const title = plainLine(chatTitle) || plainLine(notice.chatTitle) || sender || NOTICE_TEXTS.newMessage;
  const preview = plainLine(notice.text, notice.html) || (notice.files > 0 ? NOTICE_TEXTS.attachment : '');
  const body = sender && preview ? `${sender}: ${preview}` : sender || preview;
  return { title: shortened(title, TITLE_MAX), body: shortened(body, PREVIEW_MAX) };
}
