// Multipart uploads: one request per batch of files, batches in order, each adding to the group the previous
// one made.
import { answerOf, firstPositiveId, listOf, type Answer } from './answers';
import { batchFilesByLimits, uploadLimit, type UploadFile } from './capabilities';
import { uploadServices } from './services';

export const MULTIPART_ROUTE = '/api/files/load';

export type UploadResult = Answer & {
  group_id: number;
  gid: number;
  files: unknown[];
  mode: string;
  transport?: string;
  route_reason?: string;
};

export async function uploadFilesMultipart(files: UploadFile[], groupId: number): Promise<UploadResult> {
  const services = uploadServices();
  const form = new FormData();
  files.forEach((file, index) => form.append(`files[${index}]`, file, file.name));
  form.append('gid', String(groupId > 0 ? groupId : 0));
  form.append('format', '1');
  let answer: Answer;
  try {
    answer = await answerOf(services.postForm(MULTIPART_ROUTE, form));
  } catch (error) {
    // The failure's text only: the request itself carries the session.
    console.error(`DE Zavu: загрузка файлов не удалась: ${services.errorMessage(error, 'unknown_error')}`);
    services.toastError('Не удалось загрузить файл');
    throw error;
  }
  if (!Array.isArray(answer.files)) throw new Error('Backend не вернул список файлов');
  return {
    ...answer,
    group_id: firstPositiveId(answer.group_id, answer.gid),
    gid: firstPositiveId(answer.gid, answer.group_id),
    files: answer.files as unknown[],
    mode: 'server',
  };
}

export async function uploadFilesInBatches(files: UploadFile[], groupId: number): Promise<UploadResult> {
  const capabilities = uploadServices().peekFileCapabilities();
  const batches = capabilities
    ? batchFilesByLimits(
        files,
        uploadLimit(capabilities, 'max_files_per_request'),
        uploadLimit(capabilities, 'max_request_bytes'),
      )
    : [files];
  if (batches.length <= 1) return uploadFilesMultipart(files, groupId);
  let gid = groupId > 0 ? groupId : 0;
  const collected: unknown[] = [];
  let last: UploadResult | null = null;
  for (const batch of batches) {
    last = await uploadFilesMultipart(batch, gid);
    gid = firstPositiveId(last.group_id, last.gid, gid);
    collected.push(...listOf(last.files));
  }
  return { ...last, group_id: gid, gid, files: collected, mode: 'server' };
}
