// The task board's calls under the backend's /api: linked objects of a person, the quick form's setup, reading,
// creating and saving a task, and uploading files. Each failure rejects with a TaskApiError whose message is the
// user's text.
import { apiFiles } from '../../api/clients';
import { resolveApiUrl } from '../../api/runtimeAccess';
import {
  payloadOf,
  taskFilesOf,
  taskRecordOf,
  taskSetupOf,
  type TaskFile,
  type TaskRecord,
  type TaskSetup,
} from '../../api/decoders/taskBoard';
import { asRecord, isPlainObject, type AnyRecord } from '../../lib/object';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';

export class TaskApiError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'TaskApiError';
  }
}

const textIn = (...records: (AnyRecord | null | undefined)[]): string => {
  for (const record of records) {
    for (const key of ['error', 'err']) {
      const value = record?.[key];
      if (typeof value === 'string' && value.trim()) return value;
    }
  }
  return '';
};

const isCancel = (error: unknown) => {
  const record = asRecord(error);
  return record?.code === 'ERR_CANCELED' || record?.name === 'CanceledError' || record?.name === 'AbortError';
};

export const isTaskCancel = isCancel;

async function request(send: () => Promise<{ data: unknown }>, fallback: string): Promise<AnyRecord> {
  try {
    return asRecord((await send()).data) ?? {};
  } catch (error) {
    if (isCancel(error)) throw error;
    const body = asRecord(asRecord(asRecord(error)?.response)?.data);
    const own = error instanceof Error && error.message ? error.message : '';
    throw new TaskApiError(textIn(body) || own || fallback);
  }
}

const url = (path: string) => resolveApiUrl(`/api${path}`);

function envelopeData(body: AnyRecord, fallback: string): unknown {
  if (body.success !== true) throw new TaskApiError(textIn(body) || fallback);
  return body.data;
}

export async function listPersonObjects(personId: number, signal?: AbortSignal): Promise<unknown[]> {
  const body = await request(
    () => apiFiles.get(url('/TaskObjects/listByPerson'), { params: { person_id: personId }, signal }),
    T.listFailed,
  );
  const payload = payloadOf(body);
  if (body.success === false || payload.success === false) {
    throw new TaskApiError(textIn(payload, body) || T.listFailed);
  }
  return Array.isArray(payload.objects) ? (payload.objects as unknown[]) : [];
}

export async function loadTaskSetup(): Promise<TaskSetup> {
  const data = envelopeData(
    await request(() => apiFiles.get(url('/TaskBoardQuickTask/init')), T.initFailed),
    T.initFailed,
  );
  const setup = taskSetupOf(data);
  if (!setup) throw new TaskApiError(T.initNoProjects);
  return setup;
}

export async function readTask(id: number): Promise<TaskRecord> {
  const data = envelopeData(
    await request(() => apiFiles.get(url('/TaskBoard/getTask'), { params: { id } }), T.readFailed),
    T.readFailed,
  );
  const task = taskRecordOf(isPlainObject(data) ? { id, ...data } : null);
  if (!task) throw new TaskApiError(T.readFailed);
  return task;
}

export async function createTask(body: AnyRecord): Promise<TaskRecord | null> {
  const data = envelopeData(
    await request(() => apiFiles.post(url('/TaskBoardQuickTask/create'), body), T.createFailed),
    T.createFailed,
  );
  return isPlainObject(data) ? taskRecordOf(data) : null;
}

export async function saveTask(body: AnyRecord): Promise<void> {
  envelopeData(await request(() => apiFiles.post(url('/TaskBoardQuickTask/save'), body), T.saveFailed), T.saveFailed);
}

export async function uploadTaskFiles(
  files: File[],
  groupId: number | undefined,
): Promise<{ files: TaskFile[]; groupId?: number }> {
  const form = new FormData();
  for (const file of files) form.append('files[]', file, file.name);
  if (groupId) form.append('group_id', String(groupId));
  const body = await request(
    () => apiFiles.post(url('/files/load'), form, { headers: { 'Content-Type': 'multipart/form-data' } }),
    T.uploadFailed,
  );
  if (body.success === false) throw new TaskApiError(textIn(body) || T.uploadFailed);
  const group = [body.group_id, body.groupId].find((value) => typeof value === 'number' && Number.isFinite(value));
  return { files: taskFilesOf(body.files), groupId: typeof group === 'number' ? group : undefined };
}
