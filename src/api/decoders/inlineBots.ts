// The composer's inline bots: a bot of the search list and a result of an inline query, read with their
// fallbacks. Addresses are returned as given; the panel resolves them against the backend.
import { asRecord, type AnyRecord } from '../records';
import { scalarText } from '../../lib/values';

export const BOT_CODE_MAX_CHARS = 64;

/** A bot code as typed: "@" and any character outside letters, digits and "_" removed, at most 64. */
export function normalizeBotCode(value: unknown): string {
  return scalarText(value)
    .replace(/@/g, '')
    .replace(/[^\p{L}\p{N}_]/gu, '')
    .slice(0, BOT_CODE_MAX_CHARS);
}

export interface InlineBotItem {
  code: string;
  name: string;
  description: string;
  avatar: string;
}

function firstText(record: AnyRecord, keys: readonly string[]): string {
  for (const key of keys) {
    const text = scalarText(record[key]);
    if (text) return text;
  }
  return '';
}

export function inlineBotItemOf(raw: unknown): InlineBotItem {
  const record = asRecord(raw) ?? {};
  const code = normalizeBotCode(firstText(record, ['bot_code', 'botCode', 'code', 'username']));
  return {
    code,
    name: firstText(record, ['title', 'name']) || code || scalarText(record.username),
    description: firstText(record, ['description', 'short_description', 'caption']),
    avatar: firstText(record, ['avatar', 'avatar_url', 'avatarUrl', 'photo_url', 'image_url', 'icon']),
  };
}

const ENTITIES: Record<string, string> = {
  '&nbsp;': ' ',
  '&amp;': '&',
  '&lt;': '<',
  '&gt;': '>',
  '&quot;': '"',
  '&#39;': "'",
};

/** HTML tags turned into blanks, the few common entities decoded, whitespace collapsed. */
export function plainResultText(value: unknown): string {
  return scalarText(value)
    .replace(/<[^>]*>/g, ' ')
    .replace(/&nbsp;|&amp;|&lt;|&gt;|&quot;|&#39;/g, (entity) => ENTITIES[entity] ?? entity)
    .replace(/\s+/g, ' ')
    .trim();
}

const THUMB_KEYS = [
  'thumbnail_url',
  'thumb_url',
  'photo_url',
  'photoUrl',
  'image_url',
  'imageUrl',
  'picture_url',
  'pictureUrl',
] as const;

export interface InlineResultItem {
  /** The result's own id; '' when it has none (it cannot be chosen). */
  id: string;
  /** A key for display: the id, else "result:" and the index. */
  key: string;
  text: string;
  title: string;
  description: string;
  thumbnail: string;
  meta: AnyRecord | null;
}

export function inlineResultItemOf(raw: unknown, index: number): InlineResultItem {
  const record = asRecord(raw) ?? {};
  const meta = asRecord(record.meta);
  const id = scalarText(record.id);
  const text =
    plainResultText(asRecord(record.message)?.text) || plainResultText(record.text) || plainResultText(record.title);
  const title = plainResultText(record.title) || text || id;
  const ownDescription = plainResultText(record.description) || plainResultText(record.url);
  const thumbnail = firstText(record, THUMB_KEYS) || (meta ? firstText(meta, THUMB_KEYS.slice(0, 4)) : '');
  return {
    id,
    key: id || `result:${index}`,
    text,
    title,
    description: ownDescription || (text !== title ? text : ''),
    thumbnail,
    meta,
  };
}
