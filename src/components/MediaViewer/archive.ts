// The attachment archive: every file of one message packed into a ZIP by the backend's export jobs and saved.
// One archive per message at a time; one notice shows the whole run, each later notice replacing it.
import type { MouseEvent as ReactMouseEvent } from 'react';
import { messageFileMaterialize } from '../../api/chatApi';
import { DEFAULT_EXPORT_FILE_NAME } from '../../api/decoders/exportJob';
import { isRemotePendingFile, materializedFilesOf } from '../../api/decoders/file';
import {
  cancelExportJob,
  createAttachmentsExportJob,
  finishExportJob,
  waitForExportJob,
  type ExportJob,
} from '../../api/exportJobs';
import { saveBlobFile, type FileContext } from '../../desktop/files';
import { failureText } from '../../lib/failure';
import { appStore } from '../../store';
import { patchMessageFiles } from '../../store/chatMessagesSlice';
import { busyToastAction, toast } from '../../tolvane/ui/toast';
import { ARCHIVE_TEXTS } from './texts';

/** Larger archives are refused: 211 million bytes, as the backend counts them. */
export const ARCHIVE_SIZE_LIMIT = 211_000_000;
export const ARCHIVE_SAVED_MS = 4_500;
export const ARCHIVE_FAILED_MS = 12_000;

type NoticeId = string | number;

interface ArchiveRun {
  context: FileContext;
  availableOnly: boolean;
  notice: NoticeId;
  text: string;
  /** Whether the cancel action is offered (not while the archive downloads). */
  cancellable: boolean;
  cancelRequested: boolean;
  jobUuid: string;
  cancelCall: Promise<boolean> | null;
  stopWaiting: AbortController;
}

class ArchiveStopped extends Error {}

const running = new Set<string>();
let runs = 0;

function keyOf(context: FileContext): string {
  return `${context.sessionId}:${String(context.messageId)}`;
}

function wireId(id: string | number): string | number {
  return typeof id === 'string' && /^[1-9]\d{0,15}$/.test(id) ? Number(id) : id;
}

function show(run: ArchiveRun, text: string, cancellable = run.cancellable): void {
  run.text = text;
  run.cancellable = cancellable;
  const action = !cancellable
    ? undefined
    : run.cancelRequested
      ? busyToastAction(ARCHIVE_TEXTS.cancelling)
      : {
          label: ARCHIVE_TEXTS.cancel,
          onClick: (event: ReactMouseEvent<HTMLButtonElement>) => {
            // The notice stays: it goes on showing the progress until the cancel is through.
            event.preventDefault();
            requestCancel(run);
          },
        };
  toast.loading(text, { id: run.notice, duration: Infinity, action, cancel: undefined });
}

function sendCancel(run: ArchiveRun): void {
  const uuid = run.jobUuid;
  run.cancelCall = cancelExportJob(uuid).then(
    () => {
      run.stopWaiting.abort();
      return true;
    },
    () => {
      run.cancelRequested = false;
      toast.error(ARCHIVE_TEXTS.cancelFailed);
      if (run.cancellable) show(run, run.text);
      return false;
    },
  );
}

function requestCancel(run: ArchiveRun): void {
  if (run.cancelRequested || !run.cancellable) return;
  run.cancelRequested = true;
  show(run, run.text);
  if (run.jobUuid) sendCancel(run);
}

function stopIfCancelled(run: ArchiveRun): void {
  if (run.cancelRequested) throw new ArchiveStopped();
}

/** Fetches the files of an external channel the server does not hold yet; a failure stops only a full archive. */
async function materialize(run: ArchiveRun): Promise<void> {
  const { context } = run;
  if (!(context.files ?? []).some(isRemotePendingFile)) return;
  try {
    const answer = await messageFileMaterialize(
      { session_id: context.sessionId, message_id: wireId(context.messageId) },
      { suppressErrorAlert: true },
    );
    const found = materializedFilesOf(answer);
    if (!found) throw new Error(ARCHIVE_TEXTS.remoteMissing);
    appStore.dispatch(
      patchMessageFiles({ messageId: context.messageId, files: found.files, filesGroupId: found.filesGroupId }),
    );
  } catch {
    if (!run.availableOnly) throw new Error(ARCHIVE_TEXTS.remoteFailed);
  }
}

async function waitForJob(run: ArchiveRun, created: ExportJob): Promise<ExportJob> {
  run.jobUuid = created.job_uuid;
  if (run.cancelRequested) sendCancel(run);
  const job = await waitForExportJob(created.job_uuid, {
    signal: run.stopWaiting.signal,
    onProgress: (next) => {
      if (next.active || next.status === 'queued') {
        show(run, next.status === 'queued' ? ARCHIVE_TEXTS.queued : ARCHIVE_TEXTS.building(next.rows_processed));
      }
    },
  });
  // A cancel under way decides: done, the archive stops; refused, it goes on with the job as it ended.
  if (run.cancelCall) await run.cancelCall;
  if (run.cancelRequested || job.status === 'cancelled') throw new ArchiveStopped();
  return job;
}

async function prepare(run: ArchiveRun): Promise<void> {
  show(run, ARCHIVE_TEXTS.fetching, true);
  await materialize(run);
  stopIfCancelled(run);
  const created = await createAttachmentsExportJob({
    sessionId: run.context.sessionId,
    messageIds: [wireId(run.context.messageId)],
    allowMissing: run.availableOnly,
  });
  const job = await waitForJob(run, created);
  if (job.size !== null && job.size > ARCHIVE_SIZE_LIMIT) throw new Error(ARCHIVE_TEXTS.tooLarge);
  show(run, ARCHIVE_TEXTS.downloading, false);
  const file = await finishExportJob(job);
  const road = await saveBlobFile(file.blob, file.name, DEFAULT_EXPORT_FILE_NAME);
  if (road === 'desktop') {
    // The shell's download has its own notice.
    toast.dismiss(run.notice);
    return;
  }
  const text = run.availableOnly ? ARCHIVE_TEXTS.savedAvailable : ARCHIVE_TEXTS.saved;
  toast.success(text, { id: run.notice, duration: ARCHIVE_SAVED_MS, action: undefined, cancel: undefined });
}

function showFailure(run: ArchiveRun, error: unknown): void {
  const text = failureText(error, ARCHIVE_TEXTS.failed);
  const offerAvailable = !run.availableOnly && text.startsWith(ARCHIVE_TEXTS.fetchPrefix);
  const again = offerAvailable || run.availableOnly;
  toast.error(text, {
    id: run.notice,
    duration: ARCHIVE_FAILED_MS,
    cancel: undefined,
    action: {
      label: offerAvailable ? ARCHIVE_TEXTS.availableOnly : ARCHIVE_TEXTS.retry,
      onClick: () => void startAttachmentArchive(run.context, again),
    },
  });
}

/**
 * Packs all files of the message into a ZIP and saves it; `availableOnly` leaves out files the server cannot get.
 * Reports everything through its notice and never rejects.
 */
export async function startAttachmentArchive(context: FileContext, availableOnly = false): Promise<void> {
  const key = keyOf(context);
  if (running.has(key)) {
    toast.info(ARCHIVE_TEXTS.alreadyRunning);
    return;
  }
  running.add(key);
  const run: ArchiveRun = {
    context,
    availableOnly,
    notice: `qz-archive-${(runs += 1)}`,
    text: '',
    cancellable: true,
    cancelRequested: false,
    jobUuid: '',
    cancelCall: null,
    stopWaiting: new AbortController(),
  };
  try {
    await prepare(run);
  } catch (error) {
    if (error instanceof ArchiveStopped) {
      toast.info(ARCHIVE_TEXTS.cancelled, {
        id: run.notice,
        duration: undefined,
        action: undefined,
        cancel: undefined,
      });
    } else {
      showFailure(run, error);
    }
  } finally {
    running.delete(key);
  }
}
