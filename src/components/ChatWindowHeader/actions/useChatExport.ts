// The chat history's archive export from the actions menu: one job per chat at a time, its progress in one notice,
// its job id kept in the profile's storage so that a reload picks the job up again.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  cancelExportJob,
  createChatExportJob,
  downloadExportJob,
  finishExportJob,
  isExportJobPending,
  readExportJob,
  waitForExportJob,
  type ExportJob,
} from '../../../api/exportJobs';
import { saveBlobFile } from '../../../desktop/files';
import { getChatRuntime } from '../../../platform/runtime/chatRuntime';
import {
  readProfileStorage,
  removeProfileStorage,
  writeProfileStorage,
} from '../../../platform/storage/profileStorage';
import { busyToastAction, qzLiteModal, toast } from '../../../tolvane/ui';
import { CHAT_EXPORT_TEXTS as T } from './texts';

const RESUME_DELAY_MS = 1_500;
const READY_NOTICE_MS = 30_000;
const DEFAULT_NAME = 'ChatExport.zip';

const storageKey = (sessionId: string) => `dezavu.export.job:${sessionId}`;
const noticeId = (sessionId: string) => `dezavu-export-${sessionId}`;
const namespace = () => getChatRuntime().storageNamespace;
const messageOf = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

// Jobs resumed in this page, so that a menu mounted again does not pick one up twice.
const resumed = new Set<string>();

async function saveJob(job: ExportJob): Promise<void> {
  const file = await downloadExportJob(job.job_uuid);
  await saveBlobFile(file.blob, file.name, DEFAULT_NAME);
}

export function useChatExport(sessionId: string) {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);

  const follow = useCallback(async (session: string, jobUuid: string) => {
    const id = noticeId(session);
    let cancelling = false;
    const show = (job: ExportJob | null) => {
      const text = job ? T.progress(Math.round(job.progress), job.rows_processed) : T.preparing;
      toast.loading(text, {
        id,
        duration: Infinity,
        action: cancelling
          ? busyToastAction(T.cancelling)
          : {
              label: T.cancel,
              onClick: (event) => {
                event.preventDefault();
                cancelling = true;
                show(job);
                cancelExportJob(jobUuid).catch(() => {
                  cancelling = false;
                  toast.error(T.cancelFailed);
                });
              },
            },
      });
    };
    try {
      const job = await waitForExportJob(jobUuid, { onProgress: show });
      const file = await finishExportJob(job);
      await saveBlobFile(file.blob, file.name, DEFAULT_NAME);
      toast.success(T.ready, { id, action: undefined, duration: undefined });
    } catch (error) {
      toast.error(messageOf(error, T.failed), { id, action: undefined, duration: undefined });
    } finally {
      removeProfileStorage(namespace(), storageKey(session));
    }
  }, []);

  const start = useCallback(async () => {
    if (!sessionId || running.current) return;
    if (!(await qzLiteModal.confirm({ title: T.question, successText: T.confirm, cancelText: T.cancel }))) return;
    if (running.current) return;
    running.current = true;
    setBusy(true);
    const id = noticeId(sessionId);
    try {
      toast.loading(T.preparing, { id, duration: Infinity });
      let job: ExportJob;
      try {
        job = await createChatExportJob(sessionId);
      } catch (error) {
        toast.error(messageOf(error, T.failed), { id, duration: undefined });
        return;
      }
      writeProfileStorage(namespace(), storageKey(sessionId), job.job_uuid);
      resumed.add(job.job_uuid);
      await follow(sessionId, job.job_uuid);
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, [sessionId, follow]);

  // A job left running by an earlier page is picked up 1.5 s after the menu mounts for its chat.
  useEffect(() => {
    if (!sessionId) return undefined;
    const jobUuid = readProfileStorage(namespace(), storageKey(sessionId))?.trim();
    if (!jobUuid || resumed.has(jobUuid)) return undefined;
    const timer = setTimeout(() => {
      resumed.add(jobUuid);
      void resume(sessionId, jobUuid);
    }, RESUME_DELAY_MS);
    const resume = async (session: string, uuid: string) => {
      let job: ExportJob;
      try {
        job = await readExportJob(uuid);
      } catch {
        removeProfileStorage(namespace(), storageKey(session));
        return;
      }
      if (isExportJobPending(job)) {
        running.current = true;
        setBusy(true);
        try {
          await follow(session, uuid);
        } finally {
          running.current = false;
          setBusy(false);
        }
        return;
      }
      if (job.status === 'completed' && job.download_ready) {
        toast.success(T.ready, {
          id: noticeId(session),
          duration: READY_NOTICE_MS,
          action: {
            label: T.download,
            onClick: () => {
              saveJob(job)
                .then(() => removeProfileStorage(namespace(), storageKey(session)))
                .catch(() => toast.error(T.downloadFailed));
            },
          },
        });
        return;
      }
      removeProfileStorage(namespace(), storageKey(session));
    };
    return () => clearTimeout(timer);
  }, [sessionId, follow]);

  return { busy, start };
}
