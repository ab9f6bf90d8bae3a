// What a chat list row shows, as plain functions of the row: keys, name, date, preview, badges and the meta line.
import { isSelfChat } from '../../../api/chatRecord';
import {
  botRuntimeOf,
  channelHealthOf,
  healthDetailOf,
  listRowKey,
  rowChannelTitleOf,
  rowIds,
  rowProviderTitleOf,
  runtimeBotNameOf,
  runtimeModeOf,
  selfChatRecordOf,
} from '../../../api/decoders/chat';
import { fileMimeOf } from '../../../api/decoders/file';
import { saysOwn, saysOwnAsOne } from '../../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../../api/records';
import { parseListDate, pluralRu, scalarText } from '../../../lib/values';
import { LIST_VIEW_TEXTS as T } from './texts';

// ---- keys ----------------------------------------------------------------------------------------------------

export { listRowKey, rowIds };

export function isActiveRow(row: AnyRecord, activeChatId: string, selectionMode = false): boolean {
  if (selectionMode || !activeChatId) return false;
  return listRowKey(row) === activeChatId || rowIds(row).includes(activeChatId);
}

// ---- names ---------------------------------------------------------------------------------------------------

const PARTICIPANTS_TAIL = /\s*\+\s*\d+\s*участник(?:а|ов)?\.?\s*$/i;

export function displayNameOf(row: AnyRecord, remembered = ''): string {
  if (isSelfChat(row)) {
    return scalarText(selfChatRecordOf(row)?.title) || T.favorites;
  }
  const name = scalarText(row.chatName) || remembered.trim() || T.untitled;
  return name.replace(PARTICIPANTS_TAIL, '').trim() || name;
}

export function isBotChat(row: AnyRecord): boolean {
  if (isSelfChat(row)) return false;
  const meta = asRecord(row.session_meta) ?? {};
  return [row.bot_service_code, row.bot_runtime, meta.bot_service_code, meta.bot_runtime].some((value) =>
    typeof value === 'string' ? value.trim() !== '' : value !== null && value !== undefined && value !== false,
  );
}

// ---- dates ---------------------------------------------------------------------------------------------------

export { parseListDate };

const two = (n: number) => String(n).padStart(2, '0');
const clock = (date: Date) => `${two(date.getHours())}:${two(date.getMinutes())}`;

/** Local hours and minutes, or an empty text for a missing or invalid date. */
export function formatMessageTime(value: unknown): string {
  const date = parseListDate(value);
  return date ? clock(date) : '';
}

function dayNumber(date: Date): number {
  return Math.round(new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime() / 86_400_000);
}

export function formatListDate(value: unknown, now: Date = new Date()): string {
  const date = parseListDate(value);
  if (!date) return '';
  const days = dayNumber(now) - dayNumber(date);
  if (days <= 0) return clock(date);
  if (days === 1) return `${T.yesterday} ${clock(date)}`;
  if (days <= 6) return T.weekdays[date.getDay()];
  return `${two(date.getDate())}.${two(date.getMonth() + 1)}.${date.getFullYear()}`;
}

// ---- preview -------------------------------------------------------------------------------------------------

const ENTITIES: Record<string, string> = {
  '&nbsp;': ' ',
  '&amp;': '&',
  '&lt;': '<',
  '&gt;': '>',
  '&quot;': '"',
  '&#39;': "'",
  '&apos;': "'",
};

export function previewTextOf(message: AnyRecord | null | undefined): string {
  let body = typeof message?.text === 'string' ? message.text : scalarText(message?.text);
  const html = String(message?.parse_mode ?? '').toLowerCase() === 'html' || /<[a-z/!][^>]*>/i.test(body);
  if (html) {
    body = body
      .replace(/<script\b[\s\S]*?<\/script\s*>/gi, ' ')
      .replace(/<style\b[\s\S]*?<\/style\s*>/gi, ' ')
      .replace(/<[^>]*>/g, ' ');
  }
  body = body.replace(/&(?:nbsp|amp|lt|gt|quot|#39|apos);/g, (entity) => ENTITIES[entity] ?? entity);
  return body
    .replace(/[ \t]*\r?\n[ \t]*/g, ' ')
    .replace(/[ \t]+/g, ' ')
    .trim();
}

function fileKind(file: AnyRecord): 'img' | 'video' | 'doc' {
  const type = String(file.type ?? '').toLowerCase();
  if (type === 'img' || type === 'image' || type === 'photo') return 'img';
  if (type === 'video') return 'video';
  const mime = String(fileMimeOf(file) ?? '').toLowerCase();
  if (mime.startsWith('image/')) return 'img';
  if (mime.startsWith('video/')) return 'video';
  return 'doc';
}

/** "5 фотографий", "Видео", "2 файла"…: what a message of files without text previews as. */
export function filesSummaryOf(files: unknown): string {
  const list = Array.isArray(files) ? files.map((file) => asRecord(file) ?? {}) : [];
  if (!list.length) return '';
  const kinds = new Set(list.map(fileKind));
  const n = list.length;
  let noun: string;
  if (kinds.size === 1 && kinds.has('img')) noun = pluralRu(n, ['фотография', 'фотографии', 'фотографий']);
  else if (kinds.size === 2 && kinds.has('img') && kinds.has('video')) noun = 'медиа';
  else if (kinds.size === 1 && kinds.has('video')) noun = 'видео';
  else noun = pluralRu(n, ['файл', 'файла', 'файлов']);
  if (n > 1) return `${n} ${noun}`;
  return noun.charAt(0).toUpperCase() + noun.slice(1);
}

export function thumbnailsOf(message: AnyRecord | null | undefined): string[] {
  const files = Array.isArray(message?.files) ? (message.files as unknown[]) : [];
  return files
    .map((file) => asRecord(file) ?? {})
    .filter((file) => file.type === 'img' && scalarText(file.tiny) !== '')
    .slice(0, 3)
    .map((file) => scalarText(file.tiny));
}

/** "Вы", the message's own prefix, or nothing; never the display name itself. */
export function previewPrefixOf(message: AnyRecord | null | undefined, displayName: string, searching: boolean) {
  if (searching || !message) return '';
  const prefix = saysOwnAsOne(message) ? T.you : scalarText(message.preview_prefix);
  if (!prefix || prefix.toLowerCase() === displayName.trim().toLowerCase()) return '';
  return prefix;
}

const OUTBOX_TYPING_QUIET_MS = 30_000;

/** Typing is not shown over the user's own message that is still on its way (younger than 30 s or undated). */
export function typingSuppressed(message: AnyRecord | null | undefined, now = Date.now()): boolean {
  if (!message) return false;
  const outbox = scalarText(message.client_message_id) !== '' || scalarText(message.client_outbox_status) !== '';
  const own = saysOwn(message);
  if (!outbox || !own) return false;
  const date = parseListDate(message.date);
  return !date || now - date.getTime() < OUTBOX_TYPING_QUIET_MS;
}

/** The typing text a row shows: the first of its ids someone types in, unless its last message hides typing. */
export function typingTextOf(row: AnyRecord, typingBySession: Readonly<Record<string, { text: string }>>): string {
  if (typingSuppressed(asRecord(row.lastMessage))) return '';
  for (const id of rowIds(row, true)) {
    const found = typingBySession[id];
    if (found?.text) return found.text;
  }
  return '';
}

/** The row's provider title, else the external channel's caption. */
export function providerTitleOf(row: AnyRecord): string {
  return rowProviderTitleOf(row) || T.externalChannel;
}

// ---- unread --------------------------------------------------------------------------------------------------

export interface UnreadBadge {
  text: string;
  dot: boolean;
  title: string;
}

export function unreadBadgeOf(row: AnyRecord): UnreadBadge | null {
  if (isSelfChat(row)) return null;
  const unread = asRecord(row.unread) ?? {};
  const count = Number(unread.count) || 0;
  const marked = unread.manually_marked === true || unread.manually_marked === 1;
  const has = unread.has_unread === true || unread.has_unread === 1;
  if (!(count > 0 || marked || has)) return null;
  if (count <= 0) return { text: '', dot: true, title: T.markedUnreadTitle };
  const badge = scalarText(unread.count_capped) || (count > 99 ? '99+' : String(count));
  return { text: badge, dot: false, title: `${T.unreadTitle}${badge}` };
}

// ---- times on the meta line ----------------------------------------------------------------------------------

/** "5 мин", "3 ч", "2 дн" since the time; nothing under a minute or for an unreadable time. */
export function elapsedText(since: unknown, now = Date.now()): string {
  const date = parseListDate(since);
  if (!date) return '';
  const minutes = Math.floor((now - date.getTime()) / 60_000);
  if (minutes < 1) return '';
  if (minutes < 60) return `${minutes} ${T.minutes}`;
  if (minutes < 24 * 60) return `${Math.floor(minutes / 60)} ${T.hours}`;
  return `${Math.floor(minutes / (24 * 60))} ${T.days}`;
}

export function remainingText(record: AnyRecord, now = Date.now()): string {
  const until = parseListDate(record.expires_at_iso);
  const seconds = until ? (until.getTime() - now) / 1000 : Number(record.seconds_left);
  if (!Number.isFinite(seconds)) return '';
  if (seconds <= 0) return T.lessThanMinute;
  const minutes = Math.max(1, Math.round(seconds / 60));
  if (minutes < 60) return `${minutes} ${T.minutes}`;
  const rest = minutes % 60;
  return `${Math.floor(minutes / 60)} ${T.hours}${rest ? ` ${two(rest)}` : ''}`;
}

export type WaitingTone = 'light' | 'dark';

export const WAITING_DEFAULT_COLOUR: Readonly<Record<WaitingTone, string>> = { light: '#3f7d47', dark: '#6dbb77' };

/** Relative luminance of hsl(hue, 72%, lightness%). */
function waitingLuminance(hue: number, lightness: number): number {
  const s = 0.72;
  const l = lightness / 100;
  const a = s * Math.min(l, 1 - l);
  const channel = (n: number) => {
    const k = (n + hue / 30) % 12;
    const c = l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1));
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(4);
}

// Yellow and green are bright at the same lightness as red: the lightness moves, from 34%, only as far as the text
// needs to keep 4.5:1 on the row's surfaces (at most this luminance on light ones, at least this on dark ones).
const WAITING_LUMINANCE = { light: 0.155, dark: 0.3 };

function waitingHsl(hue: number, tone: WaitingTone): string {
  let lightness = 34;
  if (tone === 'light')
    while (lightness > 0 && waitingLuminance(hue, lightness) > WAITING_LUMINANCE.light) lightness -= 1;
  else while (lightness < 100 && waitingLuminance(hue, lightness) < WAITING_LUMINANCE.dark) lightness += 1;
  return `hsl(${hue}, 72%, ${lightness}%)`;
}

/** The waiting mark's colour, green through yellow to red as the reply's time runs out, for a light or dark theme. */
export function waitingColourOf(row: AnyRecord, now = Date.now(), tone: WaitingTone = 'light'): string {
  const since = parseListDate(row.awaiting_since);
  if (!since) return WAITING_DEFAULT_COLOUR[tone];
  const due = parseListDate(row.awaiting_due_at);
  const sla = Number(row.awaiting_sla_minutes);
  let fraction: number | null = null;
  if (due && due.getTime() > since.getTime()) {
    fraction = (now - since.getTime()) / (due.getTime() - since.getTime());
  } else if (Number.isFinite(sla) && sla > 0) {
    fraction = (now - since.getTime()) / (sla * 60_000);
  }
  if (fraction === null) return WAITING_DEFAULT_COLOUR[tone];
  const f = Math.min(1, Math.max(0, fraction));
  const hue = f <= 0.5 ? 140 - 95 * (f / 0.5) : 45 - 45 * ((f - 0.5) / 0.5);
  return waitingHsl(Math.round(hue), tone);
}

// ---- meta line -----------------------------------------------------------------------------------------------

export function channelHealthTitle(health: unknown, now = Date.now()): string {
  const record = asRecord(health);
  if (!record) return '';
  const head = `${record.state === 'degraded' ? T.channelDegraded : T.channelDown}${
    scalarText(record.channel_title) ? `: ${scalarText(record.channel_title)}` : ''
  }`;
  const parts = [head];
  const detail = healthDetailOf(record);
  if (detail) parts.push(detail);
  const since = elapsedText(record.since, now);
  if (since) parts.push(`${T.channelSilent}${since}`);
  parts.push(T.channelMayFail);
  return parts.join(' · ');
}

export { channelHealthOf };

export interface StaffBadge {
  kind: 'handover' | 'assistant' | 'bot-off' | 'bot-suggested';
  label: string;
  title: string;
  detail?: string;
}

export function botLabelOf(row: AnyRecord): string {
  const bots = Array.isArray(row.bots) ? (row.bots as AnyRecord[]) : [];
  if (bots.length === 1) return scalarText(bots[0]?.name) || T.bot;
  if (bots.length > 1) return `${T.bots}${bots.length}`;
  const runtime = botRuntimeOf(row) ?? {};
  return runtimeBotNameOf(runtime);
}

/** The one staff badge of the meta line, by priority: handover, assistant autopilot, bot mode. */
export function staffBadgeOf(row: AnyRecord, now = Date.now()): StaffBadge | null {
  if (row.handover_requested === true || row.handover_requested === 1) {
    return { kind: 'handover', label: T.handover, title: T.handoverTitle };
  }
  const autopilot = asRecord(row.assist_autopilot);
  if (autopilot && (autopilot.expires_at_iso !== undefined || autopilot.seconds_left !== undefined)) {
    const name = scalarText(autopilot.agent_name) || T.assistant;
    return {
      kind: 'assistant',
      label: name,
      detail: remainingText(autopilot, now),
      title: `${T.assistantTitle}${name}`,
    };
  }
  const runtime = botRuntimeOf(row);
  if (runtime) {
    const mode = runtimeModeOf(runtime);
    if (mode === 'off') return { kind: 'bot-off', label: botLabelOf(row), title: T.botOffTitle };
    if (mode === 'suggested') return { kind: 'bot-suggested', label: botLabelOf(row), title: T.botSuggestedTitle };
  }
  return null;
}

export function channelLabelOf(row: AnyRecord): string {
  const publicName = scalarText(row.public_name);
  if (publicName) return `@${publicName.replace(/^@+/, '')}`;
  return rowChannelTitleOf(row);
}

export function ownerLabelOf(entry: unknown): string {
  const record = asRecord(entry);
  if (!record) return '';
  const bucket = scalarText(record.bucket);
  if (!bucket || bucket === 'unassigned') return '';
  if (bucket === 'mine') return T.ownerMine;
  return `${T.ownerOther}${scalarText(record.assigneeName) || T.ownerFallback}`;
}
