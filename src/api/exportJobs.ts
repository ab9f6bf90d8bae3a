// The message export client: jobs that build an archive on the backend (a whole chat, or the attachments of
// messages), waiting for them, and fetching the archive. Failures are Errors with the user's text.
import {
  EXPORT_FAILED_TEXT,
  messagesExport,
  messagesExportJobCancel,
  messagesExportJobCreate,
  messagesExportJobDownload,
  messagesExportJobStatus,
} from './chatApi';
import { requestFailureText } from './client';
import { ApiEnvelopeError } from './errors';
import {
  ExportAnswerError,
  exportErrorTextOf,
  isExportJobPending,
  type ExportFile,
  type ExportJob,
} from './decoders/exportJob';
import { asRecord } from './records';

export { isExportJobPending, type ExportFile, type ExportJob };

export const EXPORT_TEXTS = {
  noChat: 'Чат не выбран',
  notAccepted: 'Очередь экспорта не приняла задачу',
  archiveNotStarted: 'Не удалось начать подготовку архива',
  tooSlow: 'Выгрузка не успела собраться, попробуйте сузить период',
  cancelled: 'Выгрузка отменена',
  buildFailed: 'Не удалось собрать архив переписки',
  exportFailed: EXPORT_FAILED_TEXT,
} as const;

export const EXPORT_POLL_MS = 1_500;
export const EXPORT_WAIT_LIMIT_MS = 900_000;

/** Our words for a failed call: the envelope's text, a JSON body's text, else the kind of failure. */
async function plainFailure(error: unknown): Promise<Error> {
  if (error instanceof ApiEnvelopeError || error instanceof ExportAnswerError) return error;
  const body = asRecord(asRecord(error)?.response)?.data;
  if (body instanceof Blob) {
    const type = body.type.toLowerCase();
    if (!type || type.includes('json') || type.includes('text')) {
      return new Error(await exportErrorTextOf(body, requestFailureText(error)));
    }
  }
  return new Error(requestFailureText(error));
}

async function calling<T>(call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (error) {
    throw await plainFailure(error);
  }
}

/** A job for the whole chat. */
export async function createChatExportJob(sessionId: string): Promise<ExportJob> {
  if (!sessionId.trim()) throw new Error(EXPORT_TEXTS.noChat);
  const job = await calling(() => messagesExportJobCreate({ session_id: sessionId }));
  if (!job.job_uuid) throw new Error(EXPORT_TEXTS.notAccepted);
  return job;
}

export interface AttachmentsJobRequest {
  sessionId: string;
  messageIds: Array<string | number>;
  /** Pack what the server holds, leaving out files it cannot get. */
  allowMissing: boolean;
}

/** A job for the attachments of messages: a ZIP of their files. */
export async function createAttachmentsExportJob(request: AttachmentsJobRequest): Promise<ExportJob> {
  const job = await calling(() =>
    messagesExportJobCreate({
      session_id: request.sessionId,
      message_ids: request.messageIds,
      attachments_only: true,
      allow_missing: request.allowMissing,
    }),
  );
  if (!job.job_uuid) throw new Error(EXPORT_TEXTS.archiveNotStarted);
  return job;
}

export function readExportJob(jobUuid: string): Promise<ExportJob> {
  return calling(() => messagesExportJobStatus({ job_uuid: jobUuid }));
}

export function cancelExportJob(jobUuid: string): Promise<ExportJob> {
  return calling(() => messagesExportJobCancel({ job_uuid: jobUuid }));
}

export function downloadExportJob(jobUuid: string): Promise<ExportFile> {
  return calling(() => messagesExportJobDownload({ job_uuid: jobUuid }));
}

/** The selected messages as one archive, built while the request waits. */
export function exportMessages(sessionId: string, messageIds: Array<string | number>): Promise<ExportFile> {
  return calling(() => messagesExport({ session_id: sessionId, message_ids: messageIds }));
}

function pause(ms: number, signal?: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal?.aborted) return resolve();
    const done = () => {
      clearTimeout(timer);
      signal?.removeEventListener('abort', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal?.addEventListener('abort', done, { once: true });
  });
}

export interface WaitOptions {
  onProgress?: (job: ExportJob) => void;
  /** Stops waiting early: the wait answers the job as last read. */
  signal?: AbortSignal;
}

/**
 * Reads the job's status and reports it, then again every 1.5 s while the job is active or queued; answers the
 * job once it is neither. Fails when it is still pending 900 s after the wait began.
 */
export async function waitForExportJob(jobUuid: string, options: WaitOptions = {}): Promise<ExportJob> {
  const began = Date.now();
  let job = await readExportJob(jobUuid);
  options.onProgress?.(job);
  while (isExportJobPending(job) && !options.signal?.aborted) {
    if (Date.now() - began >= EXPORT_WAIT_LIMIT_MS) throw new Error(EXPORT_TEXTS.tooSlow);
    await pause(EXPORT_POLL_MS, options.signal);
    if (options.signal?.aborted) break;
    job = await readExportJob(jobUuid);
    options.onProgress?.(job);
  }
  return job;
}

/** A finished job's archive: cancelled and failed jobs fail with their text. */
export async function finishExportJob(job: ExportJob): Promise<ExportFile> {
  if (job.status === 'cancelled') throw new Error(EXPORT_TEXTS.cancelled);
  if (job.status !== 'completed') throw new Error(job.error || EXPORT_TEXTS.buildFailed);
  return downloadExportJob(job.job_uuid);
}
