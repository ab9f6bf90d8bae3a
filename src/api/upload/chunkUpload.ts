// Resumable chunked upload of one file, identified by its SHA-256. The resume point lives on the server: init
// answers how many bytes it already holds, and every slice answer says where to go on.
//
// The loop always ends: an attempt that does not move the upload past the furthest offset it has reached (a
// failed request, a stalled slice, a refused slice, an offset mismatch that rewinds, a success that does not
// advance) counts as a failed attempt, and the third one in a row fails the file. Moving past that furthest
// offset clears the count. An offset beyond the file's size, from any answer, fails the file at once: the server
// claims bytes the file does not have.
import { trimmedString } from '../../lib/values';
import { answerOf, byteOffset, firstPositiveId, listOf, type Answer } from './answers';
import { chunkBytes, chunkRoutes, type FileCapabilities, type UploadFile } from './capabilities';
import { uploadServices } from './services';
import { sha256OfFile } from './sha256Stream';
import { postSliceWithinLimit, postStatusWithinLimit } from './timeLimit';
import { UploadSlices } from './uploadSlices';

export interface ChunkUploadResult {
  gid: number;
  files: unknown[];
  deduplicated: boolean;
}

export const MAX_FAILED_ATTEMPTS = 3;
const RETRY_STEP_MS = 400;
const OFFSET_MISMATCH = 'chunk_upload_offset_mismatch';

export function impossibleOffsetText(claimed: number, size: number): string {
  return `Сервер сообщил, что принял ${claimed} Б, а в файле ${size} Б: загрузка прервана`;
}

/** The offset an answer names, or null; beyond the file's size it fails the upload. */
function offsetWithin(value: unknown, size: number): number | null {
  const offset = byteOffset(value);
  if (offset !== null && offset > size) throw new Error(impossibleOffsetText(offset, size));
  return offset;
}

function groupOf(answer: Answer): number {
  return firstPositiveId(answer.gid, answer.group_id);
}

type SliceOutcome = { next: number } | { failure: unknown; next?: number };

async function sendSlice(
  url: string,
  bytes: Promise<ArrayBuffer>,
  [offset, end]: [number, number],
  size: number,
): Promise<SliceOutcome> {
  let answer: Answer;
  try {
    answer = await answerOf(postSliceWithinLimit(url, bytes, end - offset));
  } catch (error) {
    return { failure: error };
  }
  const refused = () => new Error(trimmedString(answer.err) || 'Часть файла не принята');
  if (answer.success === true) {
    const next = offsetWithin(answer.received_bytes, size) ?? end;
    return next > offset ? { next } : { failure: refused() };
  }
  if (String(answer.err_code ?? '').includes(OFFSET_MISMATCH)) {
    const rewind = offsetWithin(answer.received_bytes, size);
    if (rewind !== null) return { failure: refused(), next: rewind };
  }
  return { failure: refused() };
}

export async function uploadFileInChunks(
  file: UploadFile,
  groupId: number,
  capabilities: FileCapabilities | null,
): Promise<ChunkUploadResult> {
  const services = uploadServices();
  const routes = chunkRoutes(capabilities);
  const step = chunkBytes(capabilities);
  const size = file.size;
  const sha256 = await sha256OfFile(file);
  const slices = new UploadSlices(file, step);

  const init = await answerOf(
    services.postJson(routes.init, {
      name: file.name,
      size,
      sha256,
      mime: file.type || '',
      gid: groupId > 0 ? groupId : 0,
    }),
  );
  if (init.success !== true) throw new Error(trimmedString(init.err) || 'Не удалось начать загрузку по частям');
  if (init.deduplicated === true) return { gid: groupOf(init), files: listOf(init.files), deduplicated: true };
  const uploadUuid = trimmedString(init.upload_uuid);
  if (!uploadUuid) throw new Error('Сервер не вернул идентификатор загрузки');

  let offset = offsetWithin(init.received_bytes, size) ?? 0;
  let furthest = offset;
  let failed = 0;
  const moveTo = (next: number) => {
    offset = next;
    if (offset > furthest) {
      furthest = offset;
      failed = 0;
    }
  };

  while (offset < size) {
    const end = Math.min(offset + step, size);
    const url = `${routes.put}?upload_uuid=${encodeURIComponent(uploadUuid)}&offset=${offset}`;
    const outcome = await sendSlice(url, slices.take(offset, end), [offset, end], size);
    if (!('failure' in outcome)) {
      moveTo(outcome.next);
      continue;
    }
    if (outcome.next !== undefined && outcome.next > furthest) {
      // The server already holds more than we sent: that is progress, not a failure.
      moveTo(outcome.next);
      continue;
    }
    failed += 1;
    if (failed >= MAX_FAILED_ATTEMPTS) throw outcome.failure;
    if (outcome.next !== undefined) {
      // The server told us where it stands: go on from there at once.
      moveTo(outcome.next);
      continue;
    }
    await services.wait(RETRY_STEP_MS * failed);
    const status = await answerOf(postStatusWithinLimit(routes.status, { upload_uuid: uploadUuid })).catch(
      // No status: the same slice is tried again.
      () => null,
    );
    const held = status?.success === true ? offsetWithin(status.received_bytes, size) : null;
    if (held !== null) moveTo(held);
  }

  const complete = await answerOf(services.postJson(routes.complete, { upload_uuid: uploadUuid }));
  if (complete.success !== true) throw new Error(trimmedString(complete.err) || 'Не удалось завершить загрузку');
  return { gid: groupOf(complete), files: listOf(complete.files), deduplicated: complete.deduplicated === true };
}
