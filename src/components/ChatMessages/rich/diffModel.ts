// Diff and code patch blocks: files with their hunks and lines (or the raw unified diff), the risk badge and the
// meta line, with every list capped.
import type { AnyRecord } from '../../../api/records';
import {
  arrayAtPaths,
  numberAt,
  numberOf,
  recordsAt,
  textAt,
  textOf,
  valueAt,
  type RichBlock,
} from '../../../api/decoders/richMessage';
import { asRecord } from '../../../lib/object';
import { RICH_TEXTS as T } from './texts';

const FILES_READ = 24;
const FILES_SHOWN = 12;
const HUNKS_READ = 20;
const HUNKS_SHOWN = 8;
const LINES_READ = 400;
const LINES_SHOWN = 80;
const MARKERS = 8;
const RAW_LIMIT = 6000;

export type LineType = 'add' | 'delete' | 'hunk' | 'context';
export type FileStatus = 'added' | 'deleted' | 'renamed' | 'modified';
export type RiskLevel = 'high' | 'medium' | 'low';

export interface DiffLine {
  type: LineType;
  prefix: string;
  text: string;
  oldNo: string;
  newNo: string;
}

export interface DiffHunk {
  header: string;
  lines: DiffLine[];
  /** Lines read but not shown. */
  more: number;
}

export interface DiffFile {
  path: string;
  rename: string;
  status: FileStatus;
  language: string;
  additions: number;
  deletions: number;
  hunks: DiffHunk[];
}

export interface DiffView {
  title: string;
  summary: string;
  badge: string;
  risk: { label: string; level: RiskLevel; markers: string[] } | null;
  meta: string;
  files: DiffFile[];
  moreFiles: number;
  /** The raw diff's lines when there are no files (a last "…" when it was cut). */
  raw: DiffLine[];
  empty: boolean;
}

const LINE_TYPES: ReadonlyMap<string, LineType> = new Map([
  ...['add', 'addition', 'added', '+'].map((word) => [word, 'add'] as const),
  ...['delete', 'deletion', 'removed', '-'].map((word) => [word, 'delete'] as const),
  ...['hunk', 'range', '@@'].map((word) => [word, 'hunk'] as const),
]);
const PREFIXES: Record<LineType, string> = { add: '+', delete: '-', hunk: '@', context: ' ' };

const STATUSES: ReadonlyMap<string, FileStatus> = new Map([
  ...['added', 'add', 'new', 'created'].map((word) => [word, 'added'] as const),
  ...['deleted', 'delete', 'removed', 'remove'].map((word) => [word, 'deleted'] as const),
  ...['renamed', 'rename', 'moved'].map((word) => [word, 'renamed'] as const),
]);

const RISKS: ReadonlyMap<string, RiskLevel> = new Map([
  ...['critical', 'high', 'danger'].map((word) => [word, 'high'] as const),
  ...['medium', 'warning', 'warn'].map((word) => [word, 'medium'] as const),
]);

function typeOfText(text: string): LineType {
  if (text.startsWith('@@')) return 'hunk';
  if (text.startsWith('+')) return 'add';
  if (text.startsWith('-')) return 'delete';
  return 'context';
}

export function diffLineOf(entry: unknown): DiffLine {
  const record = asRecord(entry);
  if (!record) {
    const raw = textOf(entry);
    const type = typeOfText(raw);
    const text = type === 'add' || type === 'delete' ? raw.slice(1) : raw;
    return { type, prefix: PREFIXES[type], text, oldNo: '', newNo: '' };
  }
  const text = textOf(record.text ?? record.content ?? record.line);
  const named = LINE_TYPES.get(textAt(record, ['type', 'kind', 'prefix']).toLowerCase());
  const type = named ?? typeOfText(text);
  return {
    type,
    prefix: PREFIXES[type],
    text,
    oldNo: textAt(record, ['old_no', 'oldLine', 'old']),
    newNo: textAt(record, ['new_no', 'newLine', 'new']),
  };
}

function hunkOf(lines: readonly unknown[], header: string): DiffHunk & { read: DiffLine[] } {
  const read = lines.slice(0, LINES_READ).map(diffLineOf);
  return { header, lines: read.slice(0, LINES_SHOWN), more: Math.max(0, read.length - LINES_SHOWN), read };
}

/** All hunks read (their lines counted for the file's stats) and the ones shown. */
function hunksOf(file: AnyRecord): { shown: DiffHunk[]; counted: DiffLine[] } {
  const hunks = Array.isArray(file.hunks) ? file.hunks.slice(0, HUNKS_READ) : [];
  const read = hunks.map((hunk, index) => {
    const record = asRecord(hunk);
    const fallback = T.hunkDefault(index + 1);
    if (!record) return hunkOf(textOf(hunk).split('\n'), fallback);
    const lines = Array.isArray(record.lines) ? record.lines : textOf(record.lines).split('\n');
    return hunkOf(lines, textAt(record, ['header', 'range']) || fallback);
  });
  if (read.length === 0 && Array.isArray(file.lines)) read.push(hunkOf(file.lines, textAt(file, ['header'])));
  const shown = read.slice(0, HUNKS_SHOWN).map(({ header, lines, more }) => ({ header, lines, more }));
  return { shown, counted: read.flatMap((hunk) => hunk.read) };
}

function countOf(file: AnyRecord, key: string, lines: readonly DiffLine[], type: LineType): number {
  const given = numberAt(file, [key]);
  const value = given ?? lines.filter((line) => line.type === type).length;
  return Math.max(0, Math.round(value));
}

function diffFileOf(file: AnyRecord, index: number): DiffFile {
  const oldPath = textAt(file, ['old_path', 'from']);
  const newPath = textAt(file, ['new_path', 'to']);
  const { shown, counted } = hunksOf(file);
  return {
    path: textAt(file, ['path', 'new_path', 'old_path', 'filename']) || T.diffFileDefault(index + 1),
    rename: oldPath && newPath && oldPath !== newPath ? `${oldPath} → ${newPath}` : '',
    status: STATUSES.get(textAt(file, ['status', 'change_type']).toLowerCase()) ?? 'modified',
    language: textAt(file, ['language']),
    additions: countOf(file, 'additions', counted, 'add'),
    deletions: countOf(file, 'deletions', counted, 'delete'),
    hunks: shown,
  };
}

function riskOf(fields: AnyRecord): DiffView['risk'] {
  const risk = asRecord(fields.risk);
  if (!risk) return null;
  const label = textAt(risk, ['label', 'level']);
  if (!label) return null;
  const level = RISKS.get(textAt(risk, ['level']).toLowerCase()) ?? RISKS.get(label.toLowerCase()) ?? 'low';
  const markers = (Array.isArray(risk.markers) ? risk.markers : []).slice(0, MARKERS).map((marker) => textOf(marker));
  return { label, level, markers: markers.filter(Boolean) };
}

function rawLines(fields: AnyRecord): DiffLine[] {
  const raw = [fields.patch, fields.unified_diff, fields.diff].find(
    (value): value is string => typeof value === 'string' && value.trim() !== '',
  );
  if (!raw) return [];
  const lines = raw.slice(0, RAW_LIMIT).split('\n').map(diffLineOf);
  if (raw.length > RAW_LIMIT) lines.push({ type: 'context', prefix: ' ', text: '…', oldNo: '', newNo: '' });
  return lines;
}

export function diffViewOf(block: RichBlock): DiffView {
  const fields = block.fields;
  const patch = block.type === 'code_patch';
  const listed = arrayAtPaths(fields, ['files', 'changes', 'changed_files']);
  const files = recordsAt(fields, ['files', 'changes', 'changed_files'], FILES_READ).map(diffFileOf);
  const stat = (key: string, counted: number) => {
    const value = numberOf(valueAt(fields, `stats.${key}`));
    return value === undefined ? counted : Math.max(0, Math.round(value));
  };
  const stats = T.diffStats(
    stat('files', files.length),
    stat(
      'additions',
      files.reduce((sum, file) => sum + file.additions, 0),
    ),
    stat(
      'deletions',
      files.reduce((sum, file) => sum + file.deletions, 0),
    ),
  );
  const base = textAt(fields, ['base_ref']);
  const head = textAt(fields, ['head_ref']);
  const id = textAt(fields, ['patch_key', 'patch_ref', 'patch_id', 'change_set_id']);
  const meta = [
    files.length > 0 || asRecord(fields.stats) ? stats : '',
    textAt(fields, ['repository']),
    textAt(fields, ['branch']),
    base || head ? `${base} → ${head}` : '',
    id ? T.diffId(id) : '',
  ];
  const raw = files.length === 0 ? rawLines(fields) : [];
  return {
    title: block.ownTitle || (patch ? T.patchTitle : T.diffTitle),
    summary: textAt(fields, ['summary', 'subtitle', 'description']),
    badge: patch ? T.patchBadge : T.diffBadge,
    risk: riskOf(fields),
    meta: meta.filter(Boolean).join(' · '),
    files: files.slice(0, FILES_SHOWN),
    moreFiles: Math.max(0, Math.min(listed.length, FILES_READ) - FILES_SHOWN),
    raw,
    empty: files.length === 0 && raw.length === 0,
  };
}
