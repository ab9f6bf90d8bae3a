// The message export records: the export job (its create, status and cancel answers) and the archive answers of
// the download methods (the file and the name it is saved under).
import { asRecord, type AnyRecord } from '../../lib/object';
import { isTruthyFlag, scalarText, stringValue, toNumber } from '../../lib/values';

export interface ExportJob {
  job_uuid: string;
  status: string;
  stage: string;
  progress: number;
  active: boolean;
  download_ready: boolean;
  rows_processed: number;
  size: number | null;
  error: string | null;
}

/** The job record: the `job` inside `data`, else the answer's `job`, else its `data`, else the answer itself. */
function jobRecordOf(answer: unknown): AnyRecord {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data);
  return asRecord(data?.job) ?? asRecord(root.job) ?? data ?? root;
}

function sizeOf(value: unknown): number | null {
  if (value === null || value === undefined || value === '') return null;
  const size = toNumber(value, NaN);
  return Number.isFinite(size) && size >= 0 ? size : null;
}

export function exportJobOf(answer: unknown): ExportJob {
  const job = jobRecordOf(answer);
  const error = scalarText(job.error);
  return {
    job_uuid: scalarText(job.job_uuid),
    status: scalarText(job.status),
    stage: scalarText(job.stage),
    progress: toNumber(job.progress, 0),
    active: isTruthyFlag(job.active),
    download_ready: isTruthyFlag(job.download_ready),
    rows_processed: toNumber(job.rows_processed, 0),
    size: sizeOf(job.size),
    error: error || null,
  };
}

/** Still being built: active, or waiting in the queue. */
export function isExportJobPending(job: ExportJob): boolean {
  return job.active || job.status === 'queued';
}

// ---- archive answers -----------------------------------------------------------------------------------------

export const DEFAULT_EXPORT_FILE_NAME = 'ChatExport.zip';

function unquoted(value: string): string {
  const text = value.trim();
  if (text.length >= 2 && text.startsWith('"') && text.endsWith('"')) {
    return text.slice(1, -1).replace(/\\(.)/g, '$1');
  }
  return text;
}

/**
 * The file name a Content-Disposition header gives: the extended `filename*` (UTF-8, percent-encoded) decoded,
 * else the plain `filename`; empty when neither is usable. The name is as the server wrote it: the caller cleans
 * it before saving.
 */
export function fileNameFromContentDisposition(header: unknown): string {
  const text = stringValue(header);
  if (!text) return '';
  const params = new Map<string, string>();
  // Parameters are split at semicolons outside quotes.
  for (const match of `;${text}`.matchAll(/;\s*([^=;\s]+)\s*=\s*("(?:[^"\\]|\\.)*"|[^;]*)/g)) {
    const name = (match[1] ?? '').toLowerCase();
    if (!params.has(name)) params.set(name, match[2] ?? '');
  }
  const extended = params.get('filename*');
  if (extended !== undefined) {
    const found = /^\s*utf-8'[^']*'(.+)$/i.exec(unquoted(extended));
    if (found) {
      try {
        const decoded = decodeURIComponent(found[1] ?? '').trim();
        if (decoded) return decoded;
      } catch {
        // A broken escape: the plain name stands.
      }
    }
  }
  return unquoted(params.get('filename') ?? '').trim();
}

export interface ExportFile {
  blob: Blob;
  /** The name from the answer's Content-Disposition, else the default; not yet cleaned for saving. */
  name: string;
}

export interface BinaryAnswer {
  data: unknown;
  headers?: unknown;
}

function headerOf(headers: unknown, name: string): string {
  const record = headers as { get?: (key: string) => unknown } | null | undefined;
  if (record && typeof record.get === 'function') return scalarText(record.get(name));
  return scalarText(asRecord(headers)?.[name]);
}

/** A JSON or text answer instead of the file: the failure it names. */
export class ExportAnswerError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'ExportAnswerError';
  }
}

/** The failure text of a JSON or text body: its `err`, `message` or `error`, else the fallback. */
export async function exportErrorTextOf(body: unknown, fallback: string): Promise<string> {
  let text = '';
  try {
    text = body instanceof Blob ? await body.text() : stringValue(body);
  } catch {
    return fallback;
  }
  try {
    const parsed = asRecord(JSON.parse(text));
    for (const key of ['err', 'message', 'error']) {
      const value = scalarText(parsed?.[key]);
      if (value) return value;
    }
  } catch {
    // Not JSON: nothing to show from it.
  }
  return fallback;
}

/** The archive of a download answer; a JSON or text answer is a failure with its text (else the fallback). */
export async function exportFileOf(answer: BinaryAnswer, failureFallback: string): Promise<ExportFile> {
  const type = headerOf(answer.headers, 'content-type').toLowerCase();
  if (type.includes('json') || type.includes('text')) {
    throw new ExportAnswerError(await exportErrorTextOf(answer.data, failureFallback));
  }
  if (!(answer.data instanceof Blob)) throw new ExportAnswerError(failureFallback);
  const name = fileNameFromContentDisposition(headerOf(answer.headers, 'content-disposition'));
  return { blob: answer.data, name: name || DEFAULT_EXPORT_FILE_NAME };
}
