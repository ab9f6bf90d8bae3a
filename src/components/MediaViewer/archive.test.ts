// The attachment archive against a scripted backend (the API client's post) with recorded notices and the
// browser's download link.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/client';
import { ARCHIVE_TEXTS } from './texts';

interface Notice {
  kind: string;
  text: string;
  id: string | number;
  options: Record<string, unknown>;
}

const notices = vi.hoisted(() => {
  const log: Notice[] = [];
  let next = 0;
  const make =
    (kind: string) =>
    (text: string, options: Record<string, unknown> = {}) => {
      const id = (options.id as string | number | undefined) ?? `n${(next += 1)}`;
      log.push({ kind, text, id, options });
      return id;
    };
  const toast = {
    loading: make('loading'),
    info: make('info'),
    error: make('error'),
    success: make('success'),
    warning: make('warning'),
    message: make('message'),
    dismiss: (id?: string | number) => void log.push({ kind: 'dismiss', text: '', id: id ?? '', options: {} }),
  };
  return { log, toast };
});

vi.mock('../../tolvane/ui/toast', () => ({
  toast: notices.toast,
  busyToastAction: (label: string) => ({ busy: label }),
}));

const { startAttachmentArchive } = await import('./archive');

type Answer = { data: unknown; headers?: Record<string, string> };
type Route = (body: Record<string, unknown>) => Answer | Promise<Answer>;

const calls: Array<{ method: string; body: Record<string, unknown> }> = [];
let routes: Record<string, Route> = {};
const saved: string[] = [];

function jobAnswer(status: string, extra: Record<string, unknown> = {}): Answer {
  const job = { job_uuid: 'JOB-1', status, active: status === 'running', rows_processed: 0, size: null, ...extra };
  return { data: { success: true, err: '', data: { job } } };
}

/** Status answers in order; the last one repeats. */
function statuses(...answers: Answer[]): Route {
  let at = 0;
  return () => answers[Math.min(at++, answers.length - 1)];
}

const zip = (name = 'attachments.zip'): Answer => ({
  data: new Blob(['PK'], { type: 'application/zip' }),
  headers: { 'content-type': 'application/zip', 'content-disposition': `attachment; filename="${name}"` },
});

const context = (files: Record<string, unknown>[] = [{ id: 1 }, { id: 2 }]) => ({
  sessionId: 'SESSION-1',
  messageId: '42',
  files,
});

const methodCalls = (method: string) => calls.filter((call) => call.method === method);
const texts = () => notices.log.filter((notice) => notice.kind !== 'dismiss').map((n) => `${n.kind}: ${n.text}`);
const last = () => notices.log[notices.log.length - 1];
const actionOf = (notice: Notice) => notice.options.action as { label: string; onClick: (event: unknown) => void };

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  notices.log.length = 0;
  calls.length = 0;
  saved.length = 0;
  routes = {
    messagesExportJobCreate: () => jobAnswer('queued'),
    messagesExportJobStatus: statuses(jobAnswer('completed', { size: 2 })),
    messagesExportJobCancel: () => jobAnswer('cancelled'),
    messagesExportJobDownload: () => zip(),
  };
  vi.spyOn(apiClient, 'post').mockImplementation(async (url: string, body?: unknown) => {
    const method = url.slice(url.lastIndexOf('/') + 1);
    const fields = (body ?? {}) as Record<string, unknown>;
    calls.push({ method, body: fields });
    const route = routes[method];
    if (!route) throw new Error(`unexpected call ${method}`);
    return await route(fields);
  });
  URL.createObjectURL = vi.fn(() => 'blob:archive');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    saved.push(this.download);
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('attachment archive', () => {
  it('shows its progress in one notice, from fetching to the browser download, and saves under a clean name', async () => {
    routes.messagesExportJobStatus = statuses(
      jobAnswer('queued'),
      jobAnswer('running', { rows_processed: 2 }),
      jobAnswer('completed', { rows_processed: 3, size: 2 }),
    );
    routes.messagesExportJobDownload = () => zip('../../Вложения\u0007.zip');
    const done = startAttachmentArchive(context());
    await vi.advanceTimersByTimeAsync(3_000);
    await done;
    expect(texts()).toEqual([
      `loading: ${ARCHIVE_TEXTS.fetching}`,
      `loading: ${ARCHIVE_TEXTS.queued}`,
      `loading: ${ARCHIVE_TEXTS.building(2)}`,
      `loading: ${ARCHIVE_TEXTS.downloading}`,
      `success: ${ARCHIVE_TEXTS.saved}`,
    ]);
    expect(new Set(notices.log.map((notice) => notice.id)).size).toBe(1);
    expect(actionOf(notices.log[1]).label).toBe(ARCHIVE_TEXTS.cancel);
    expect(notices.log[3]?.options.action).toBeUndefined();
    expect(methodCalls('messagesExportJobCreate')[0]?.body).toEqual({
      session_id: 'SESSION-1',
      message_ids: [42],
      attachments_only: true,
      allow_missing: false,
    });
    expect(methodCalls('messageFileMaterialize')).toHaveLength(0);
    expect(saved).toEqual(['_.._Вложения_.zip']);
  });

  it('started twice for one message says "Архив уже готовится" once and prepares one archive', async () => {
    let release: (answer: Answer) => void = () => undefined;
    routes.messagesExportJobCreate = () => new Promise<Answer>((resolve) => (release = resolve));
    const first = startAttachmentArchive(context());
    const second = startAttachmentArchive(context());
    await vi.advanceTimersByTimeAsync(0);
    release(jobAnswer('queued'));
    await Promise.all([first, second]);
    expect(texts().filter((text) => text === `info: ${ARCHIVE_TEXTS.alreadyRunning}`)).toHaveLength(1);
    expect(methodCalls('messagesExportJobCreate')).toHaveLength(1);
    expect(saved).toHaveLength(1);
    // Finished, the message can be archived again.
    routes.messagesExportJobCreate = () => jobAnswer('queued');
    await startAttachmentArchive(context());
    expect(methodCalls('messagesExportJobCreate')).toHaveLength(2);
  });

  it('a failed fetch of an external file offers "Скачать доступные", which archives what is available', async () => {
    routes.messageFileMaterialize = () => {
      throw new Error('remote_file_materialize_failed');
    };
    const pending = context([{ id: 1, storage_mode: 'remote_pending' }, { id: 2 }]);
    await startAttachmentArchive(pending);
    expect(last().kind).toBe('error');
    expect(last().text).toBe(ARCHIVE_TEXTS.remoteFailed);
    expect(last().options.duration).toBe(12_000);
    expect(methodCalls('messagesExportJobCreate')).toHaveLength(0);

    const offer = actionOf(last());
    expect(offer.label).toBe(ARCHIVE_TEXTS.availableOnly);
    offer.onClick({});
    await vi.advanceTimersByTimeAsync(0);
    await vi.waitFor(() => expect(last().kind).toBe('success'));
    expect(methodCalls('messageFileMaterialize')).toHaveLength(2);
    expect(methodCalls('messagesExportJobCreate')[0]?.body.allow_missing).toBe(true);
    expect(last().text).toBe(ARCHIVE_TEXTS.savedAvailable);
  });

  it.each([
    [211_000_000, 'downloads'],
    [211_000_001, 'refuses'],
  ])('a job of %i bytes: it %s', async (size, outcome) => {
    routes.messagesExportJobStatus = statuses(jobAnswer('completed', { size }));
    await startAttachmentArchive(context());
    if (outcome === 'refuses') {
      expect(last().text).toBe(ARCHIVE_TEXTS.tooLarge);
      expect(actionOf(last()).label).toBe(ARCHIVE_TEXTS.retry);
      expect(methodCalls('messagesExportJobDownload')).toHaveLength(0);
    } else {
      expect(methodCalls('messagesExportJobDownload')).toHaveLength(1);
    }
  });

  it('cancelled while queued: the job is cancelled on the backend and the notice says "Подготовка отменена"', async () => {
    routes.messagesExportJobStatus = statuses(jobAnswer('queued'));
    const done = startAttachmentArchive(context());
    await vi.advanceTimersByTimeAsync(1_500);
    const queued = last();
    expect(queued.text).toBe(ARCHIVE_TEXTS.queued);
    const preventDefault = vi.fn();
    actionOf(queued).onClick({ preventDefault });
    expect(preventDefault).toHaveBeenCalled();
    expect(last()).toMatchObject({
      text: ARCHIVE_TEXTS.queued,
      options: { action: { busy: ARCHIVE_TEXTS.cancelling } },
    });
    await vi.advanceTimersByTimeAsync(0);
    await done;
    expect(methodCalls('messagesExportJobCancel').map((call) => call.body)).toEqual([{ job_uuid: 'JOB-1' }]);
    expect(last()).toMatchObject({ kind: 'info', text: ARCHIVE_TEXTS.cancelled, id: queued.id });
    expect(methodCalls('messagesExportJobDownload')).toHaveLength(0);
  });

  it('a refused cancel says so and the archive goes on', async () => {
    routes.messagesExportJobStatus = statuses(jobAnswer('queued'), jobAnswer('queued'), jobAnswer('completed'));
    routes.messagesExportJobCancel = () => {
      throw new Error('cancel refused');
    };
    const done = startAttachmentArchive(context());
    await vi.advanceTimersByTimeAsync(0);
    actionOf(last()).onClick({ preventDefault: () => undefined });
    await vi.advanceTimersByTimeAsync(3_000);
    await done;
    expect(texts()).toContain(`error: ${ARCHIVE_TEXTS.cancelFailed}`);
    expect(last().kind).toBe('success');
    expect(saved).toHaveLength(1);
  });

  it('a job that ends failed shows its error with "Повторить"; a JSON answer instead of the file shows its text', async () => {
    routes.messagesExportJobStatus = statuses(jobAnswer('failed', { error: 'Хранилище недоступно' }));
    await startAttachmentArchive(context());
    expect(last()).toMatchObject({ kind: 'error', text: 'Хранилище недоступно' });
    expect(actionOf(last()).label).toBe(ARCHIVE_TEXTS.retry);

    routes.messagesExportJobStatus = statuses(jobAnswer('completed'));
    routes.messagesExportJobDownload = () => ({
      data: new Blob([JSON.stringify({ success: false, err: 'Архив удалён' })], { type: 'application/json' }),
      headers: { 'content-type': 'application/json; charset=utf-8' },
    });
    await startAttachmentArchive(context());
    expect(last()).toMatchObject({ kind: 'error', text: 'Архив удалён' });
    expect(saved).toHaveLength(0);
  });
});
