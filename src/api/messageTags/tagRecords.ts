// Message tag records, their names and their colours.
import { asRecord } from '../../lib/object';

export const TAG_SCOPES = ['private', 'session_shared', 'global', 'operators_only', 'admins_only'] as const;
export type TagScope = (typeof TAG_SCOPES)[number];

export interface TagRecord {
  id: number;
  scope: TagScope;
  owner_person_id: number | null;
  name: string;
  title: string | null;
  color: string | null;
  description?: unknown;
  is_active?: unknown;
  is_mine?: unknown;
  actors_count?: unknown;
  is_mine_on_message?: unknown;
}

const OPTIONAL_FIELDS = ['description', 'is_active', 'is_mine', 'actors_count', 'is_mine_on_message'] as const;
// A newer null does not wipe what we know of these.
const KEEP_ON_NULL = new Set(['title', 'color', 'description']);

export const SCOPE_LABELS: Record<TagScope, string> = {
  private: 'Только я',
  session_shared: 'Всем (в чате)',
  global: 'Глобальный',
  operators_only: 'Только операторы',
  admins_only: 'Только админы',
};

export function scopeLabel(scope: string): string {
  return (SCOPE_LABELS as Record<string, string>)[scope] ?? scope;
}

/** A valid tag record from a backend value, else null. */
export function toTagRecord(value: unknown): TagRecord | null {
  const source = asRecord(value);
  if (!source) return null;
  const { id, scope } = source;
  if (typeof id !== 'number' || !Number.isFinite(id)) return null;
  if (typeof scope !== 'string' || !(TAG_SCOPES as readonly string[]).includes(scope)) return null;
  const name = typeof source.name === 'string' ? source.name.trim() : '';
  if (!name) return null;
  const owner = source.owner_person_id;
  const tag: TagRecord = {
    id,
    scope: scope as TagScope,
    owner_person_id: typeof owner === 'number' && Number.isFinite(owner) ? owner : null,
    name,
    title: typeof source.title === 'string' ? source.title : null,
    color: typeof source.color === 'string' ? source.color : null,
  };
  for (const field of OPTIONAL_FIELDS) if (field in source) tag[field] = source[field];
  return tag;
}

export function toTagRecords(values: unknown): TagRecord[] {
  if (!Array.isArray(values)) return [];
  return values.map(toTagRecord).filter((tag): tag is TagRecord => tag !== null);
}

export function isTagActive(tag: TagRecord): boolean {
  return !(tag.is_active === 0 || tag.is_active === '0' || tag.is_active === false);
}

/** The kept record updated with every present field of the newer one. */
export function mergeTag(kept: TagRecord | undefined, newer: TagRecord): TagRecord {
  if (!kept) return newer;
  const merged: Record<string, unknown> = { ...kept };
  for (const [key, value] of Object.entries(newer)) {
    if (value === undefined) continue;
    if (value === null && KEEP_ON_NULL.has(key) && merged[key] !== undefined && merged[key] !== null) continue;
    merged[key] = value;
  }
  return merged as unknown as TagRecord;
}

/** Trimmed, without leading "#", white space runs as "_". */
export function normalizeTagName(text: unknown): string {
  return String(text ?? '')
    .trim()
    .replace(/^#+/, '')
    .trim()
    .replace(/\s+/g, '_');
}

export function tagDisplayName(tag: Pick<TagRecord, 'name' | 'title'>): string {
  return tag.title && tag.title.trim() ? normalizeTagName(tag.title) : normalizeTagName(tag.name);
}

export function isSameTag(a: Pick<TagRecord, 'name' | 'scope'>, b: Pick<TagRecord, 'name' | 'scope'>): boolean {
  return a.scope === b.scope && normalizeTagName(a.name).toLowerCase() === normalizeTagName(b.name).toLowerCase();
}

// Built on the first sort: a Russian collator costs tens of milliseconds, and this module loads with the timeline.
let byDisplayName: Intl.Collator | null = null;

/** Orders two tags by their shown names, in Russian collation. */
export function compareTagsByDisplayName(a: TagRecord, b: TagRecord): number {
  byDisplayName ??= new Intl.Collator('ru');
  return byDisplayName.compare(tagDisplayName(a), tagDisplayName(b));
}

export function sortTagsByDisplayName(tags: TagRecord[]): TagRecord[] {
  return [...tags].sort(compareTagsByDisplayName);
}

// ---- colours -------------------------------------------------------------------------------------------------

export interface PaletteEntry {
  name: string;
  background: string;
  text: string;
  border: string;
  secondary: string;
}

const entry = (name: string, background: string, text: string, border: string, secondary: string) => ({
  name,
  background,
  text,
  border,
  secondary,
});

export const TAG_PALETTE: readonly PaletteEntry[] = [
  entry('volcano', '#FFD8BF', '#871400', '#FFD8BF', '#FFBB96'),
  entry('purple', '#EFDBFF', '#22075E', '#EFDBFF', '#D3ADF7'),
  entry('orange', '#FFE7BA', '#873800', '#FFE7BA', '#FFD591'),
  entry('magenta', '#FFD6E7', '#780650', '#FFD6E7', '#FFADD2'),
  entry('lime', '#F4FFB8', '#3F6600', '#F4FFB8', '#D3F261'),
  entry('green', '#D9F7BE', '#135200', '#D9F7BE', '#B7EB8F'),
  entry('gold', '#FFF1B8', '#874D00', '#FFF1B8', '#FFE58F'),
  entry('geek_blue', '#D6E4FF', '#061178', '#D6E4FF', '#ADC6FF'),
  entry('cyan', '#B5F5EC', '#00474F', '#B5F5EC', '#87E8DE'),
  entry('blue', '#e1f0fd', '#1677ff', '#e1f0fd', '#91CAFF'),
  entry('yellow', '#ffeccf', '#ad4e00', '#ffeccf', '#FFFB8F'),
  entry('red', '#ffd9e2', '#bd0935', '#ffd9e2', '#FFA39E'),
];

export interface TagColors {
  background: string;
  text_color: string;
  border_color: string;
}

const fromEntry = (palette: PaletteEntry): TagColors => ({
  background: palette.background,
  text_color: palette.text,
  border_color: palette.border,
});

const BLUE = TAG_PALETTE.find((palette) => palette.name === 'blue')!;
const DARK_TEXT = '#111827';

function towardsWhite(channels: number[], share: number): string {
  const mixed = channels.map((channel) => Math.round(channel + (255 - channel) * share));
  return `rgb(${mixed.join(', ')})`;
}

/** Colours of a tag: a palette name, a hex colour (3 or 6 digits) or, for anything else, blue. */
export function tagColors(color: unknown): TagColors {
  const value = typeof color === 'string' ? color.trim() : '';
  if (!value) return fromEntry(BLUE);
  const palette = TAG_PALETTE.find((candidate) => candidate.name === value);
  if (palette) return fromEntry(palette);
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(value)?.[1];
  if (!hex) return fromEntry(BLUE);
  const full = hex.length === 3 ? [...hex].map((digit) => digit + digit).join('') : hex;
  const channels = [0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16));
  const luminance = (0.2126 * channels[0] + 0.7152 * channels[1] + 0.0722 * channels[2]) / 255;
  return {
    background: towardsWhite(channels, 0.85),
    text_color: luminance > 0.75 ? DARK_TEXT : value,
    border_color: towardsWhite(channels, 0.75),
  };
}
