// Call recordings of the calls service: the recordings list (`recordings` of the answer's `data`, else of the body),
// the file extension of a recording by its type, and the file name a recording download carries.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPresent, positiveWholeNumeric, scalarText, trimmedString } from '../../lib/values';

export interface Recording {
  /** The recording's id as text (a positive whole number or a non-blank text on the wire). */
  id: string;
  mimeType: string | null;
  durationSec: number | null;
  sizeBytes: number | null;
}

export type RecordingExtension = 'wav' | 'ogg' | 'mp3';

/** The answer of a calls-service request: its `data` when that is an object, else the body itself. */
export function callsAnswerOf(body: unknown): AnyRecord {
  const root = asRecord(body) ?? {};
  return asRecord(root.data) ?? root;
}

/** One recording (camelCase names, snake_case as a fallback); null without an id. */
export function recordingOf(value: unknown): Recording | null {
  const entry = asRecord(value);
  if (!entry) return null;
  const id = scalarText(entry.id);
  if (!id) return null;
  return {
    id,
    mimeType: trimmedString(firstPresent(entry.mimeType, entry.mime_type)) || null,
    durationSec: positiveWholeNumeric(firstPresent(entry.durationSec, entry.duration_sec)) ?? null,
    sizeBytes: positiveWholeNumeric(firstPresent(entry.sizeBytes, entry.size_bytes)) ?? null,
  };
}

export function recordingsOf(body: unknown): Recording[] {
  const list = callsAnswerOf(body).recordings;
  if (!Array.isArray(list)) return [];
  return list.map(recordingOf).filter((entry): entry is Recording => entry !== null);
}

/** "wav" when the type names wav, "ogg" when it names ogg, else "mp3". */
export function recordingExtension(type: unknown): RecordingExtension {
  const text = trimmedString(type).toLowerCase();
  if (text.includes('wav')) return 'wav';
  if (text.includes('ogg')) return 'ogg';
  return 'mp3';
}

function unquoted(text: string): string {
  const value = text.trim();
  return value.length >= 2 && value.startsWith('"') && value.endsWith('"') ? value.slice(1, -1) : value;
}

function percentDecoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * The file name of a recording download's Content-Disposition: its `filename*` value (after an optional UTF-8
 * prefix), else its `filename` value; without quotes and percent-decoded. '' when neither is there.
 */
export function recordingFileNameOf(header: unknown): string {
  const text = scalarText(header);
  if (!text) return '';
  const params = new Map<string, string>();
  for (const match of `;${text}`.matchAll(/;\s*([^=;\s]+)\s*=\s*("(?:[^"\\]|\\.)*"|[^;]*)/g)) {
    const name = (match[1] ?? '').toLowerCase();
    if (!params.has(name)) params.set(name, match[2] ?? '');
  }
  const extended = params.get('filename*');
  if (extended !== undefined) {
    const value = unquoted(extended).replace(/^utf-8'[^']*'/i, '');
    const name = percentDecoded(value).trim();
    if (name) return name;
  }
  return percentDecoded(unquoted(params.get('filename') ?? '')).trim();
}
