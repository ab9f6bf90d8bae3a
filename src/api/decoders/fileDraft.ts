// The file drafts decoder: file records, draft answers and file settings of the file service (`/api/VaRavoz`).
import { asRecord, type AnyRecord } from '../../lib/object';

/** A file of a group or a draft as the page reads it; every field is text ("" when absent). */
export interface DraftFile {
  /** The draft's key of the file. */
  fileid: string;
  /** The stored file's id. */
  id_file: string;
  file: string;
  name: string;
  ext: string;
  type: string;
  fsize: string;
  preview: string;
  cm: string;
  sm: string;
  md: string;
  lg: string;
}

const FILE_FIELDS = [
  'fileid',
  'id_file',
  'file',
  'name',
  'ext',
  'type',
  'fsize',
  'preview',
  'cm',
  'sm',
  'md',
  'lg',
] as const;

function text(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

/** A group id as text: null, absent or blank is "0". */
export function normalizeGid(value: unknown): string {
  const found = text(value).trim();
  return found || '0';
}

export function draftFileOf(value: unknown): DraftFile | null {
  const record = asRecord(value);
  if (!record) return null;
  const file = {} as DraftFile;
  for (const field of FILE_FIELDS) file[field] = text(record[field]);
  return file;
}

/** The `files` of an answer, or null when the answer has no list. */
export function draftFilesOf(body: AnyRecord): DraftFile[] | null {
  const list = body.files ?? asRecord(body.data)?.files;
  if (!Array.isArray(list)) return null;
  return list.map(draftFileOf).filter((file): file is DraftFile => file !== null);
}

const nullableText = (value: unknown): string | null => text(value).trim() || null;

export interface DraftInitAnswer {
  draftGid: string;
  draftToken: string;
  draftExpiresAt: string | null;
  files: DraftFile[] | null;
}

export function draftInitOf(body: AnyRecord): DraftInitAnswer {
  const data = asRecord(body.data) ?? {};
  const pick = (key: string) => body[key] ?? data[key];
  return {
    draftGid: normalizeGid(pick('draft_gid')),
    draftToken: text(pick('draft_token')).trim(),
    draftExpiresAt: nullableText(pick('draft_expires_at')),
    files: draftFilesOf(body),
  };
}

export interface DraftLoadAnswer {
  /** `draft_gid`, else `group_id`, else `id`; null when none is given. */
  draftGid: string | null;
  draftExpiresAt: string | null;
  files: DraftFile[] | null;
}

export function draftLoadOf(body: AnyRecord): DraftLoadAnswer {
  const gid = [body.draft_gid, body.group_id, body.id].map((value) => text(value).trim()).find(Boolean);
  return { draftGid: gid ?? null, draftExpiresAt: nullableText(body.draft_expires_at), files: draftFilesOf(body) };
}

export const finalGidOf = (body: AnyRecord): string => normalizeGid(body.final_gid ?? asRecord(body.data)?.final_gid);

export const touchExpiryOf = (body: AnyRecord): string | null =>
  nullableText(body.draft_expires_at ?? asRecord(body.data)?.draft_expires_at);

/** The settings of one file in a draft. */
export interface DraftFileSettings {
  name: string;
  altText: string;
  isDocument: boolean;
  previews: { small: string; medium: string; large: string };
  width: string;
  height: string;
  aspectRatio: string;
  aspectRatioFraction: string;
  /** null when the answer does not say. */
  hasTransparency: boolean | null;
  qualityScore: string;
  colorTone: string;
  colorScheme: string;
}

/** A preview address that is neither absolute http(s) nor rooted gets a leading "/". */
export function previewAddress(value: unknown): string {
  const found = text(value).trim();
  if (!found || /^https?:\/\//i.test(found) || found.startsWith('/')) return found;
  return `/${found}`;
}

function flagOf(value: unknown): boolean | null {
  if (value === undefined || value === null || value === '') return null;
  if (value === true || value === 1) return true;
  if (typeof value === 'string') return ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase());
  return false;
}

export function fileSettingsOf(body: AnyRecord): DraftFileSettings | null {
  const data = asRecord(body.data);
  if (!data) return null;
  return {
    name: text(data.name),
    altText: text(data.alt_text),
    isDocument: text(data.type_file) === 'doc',
    previews: {
      small: previewAddress(data.small_size),
      medium: previewAddress(data.medium_size),
      large: previewAddress(data.large_size),
    },
    width: text(data.width),
    height: text(data.height),
    aspectRatio: text(data.aspect_ratio),
    aspectRatioFraction: text(data.aspect_ratio_fraction),
    hasTransparency: flagOf(data.has_transparency),
    qualityScore: text(data.quality_score),
    colorTone: text(data.color_tone),
    colorScheme: text(data.color_scheme),
  };
}
