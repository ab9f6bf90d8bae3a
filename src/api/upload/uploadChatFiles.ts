// The web UI's single upload entry: the composer hands it the attached files and gets back the backend's file
// group. Large files go up in resumable chunks first, the rest as multipart batches (or through Direct LAN when
// a provider answers); the Direct LAN offers to the user's other desktops run beside, never awaited.
import { firstPositiveId, listOf } from './answers';
import {
  fileSize,
  formatByteLimit,
  isChunkEligible,
  serverSizeLimit,
  type FileCapabilities,
  type UploadFile,
} from './capabilities';
import { uploadFileInChunks } from './chunkUpload';
import { uploadFilesInBatches, type UploadResult } from './multipart';
import { directLanAttachmentsEnabled, fallbackToServerAllowed, routeFileTransport } from './routing';
import { uploadServices } from './services';

export const CAPABILITIES_WAIT_MS = 1200;

export interface UploadInput {
  files: UploadFile[];
  gid?: unknown;
  sessionId?: unknown;
  fallbackToServer?: unknown;
}

/** Files the server would refuse are left out with a warning; when none is left the upload fails. */
export function dropOversizedFiles(files: UploadFile[], capabilities: FileCapabilities | null): UploadFile[] {
  const limit = serverSizeLimit(capabilities);
  if (!files.length || !limit) return files;
  const rejected = files.filter((file) => !isChunkEligible(file, capabilities) && fileSize(file) > limit);
  if (!rejected.length) return files;
  const remaining = files.filter((file) => !rejected.includes(file));
  const limitText = formatByteLimit(limit);
  if (!remaining.length) {
    const [only] = rejected;
    throw new Error(
      rejected.length === 1
        ? `«${only.name}» — ${formatByteLimit(fileSize(only))}, а сервер принимает файлы до ${limitText}`
        : `Все ${rejected.length} файлов больше ${limitText} — столько этот сервер не принимает`,
    );
  }
  uploadServices().toastWarning(
    rejected.length === 1
      ? `«${rejected[0].name}» больше ${limitText} — этот файл не отправлен`
      : `${rejected.length} файлов больше ${limitText} — они не отправлены`,
  );
  return remaining;
}

// The Direct LAN attachment provider: an empty hook until the backend hands out stable LAN attachments.
async function uploadDirectLan(): Promise<null> {
  return null;
}

export async function uploadChatFiles(input: UploadInput): Promise<UploadResult> {
  const services = uploadServices();
  const capabilities = await services.fileCapabilitiesWithin(CAPABILITIES_WAIT_MS).catch(() => null);
  const files = dropOversizedFiles(listOf(input.files) as UploadFile[], capabilities);

  try {
    services.offerFilesOverLan(files, String(input.sessionId ?? '')).catch(() => undefined);
  } catch {
    // The offers never affect the upload.
  }

  const chunked: UploadFile[] = [];
  const others: UploadFile[] = [];
  for (const file of files) (isChunkEligible(file, capabilities) ? chunked : others).push(file);
  let groupId = firstPositiveId(input.gid);
  const collected: unknown[] = [];
  const limit = serverSizeLimit(capabilities);

  for (const file of chunked) {
    try {
      const result = await uploadFileInChunks(file, groupId, capabilities);
      if (result.gid > 0) groupId = result.gid;
      collected.push(...result.files);
    } catch (error) {
      if (limit > 0 && fileSize(file) > limit) throw error;
      console.warn(
        'DE Zavu: загрузка по частям не удалась, отправляю одним запросом',
        services.errorMessage(error, 'unknown_error'),
      );
      others.push(file);
    }
  }

  if (!others.length) return { group_id: groupId, gid: groupId, files: collected, mode: 'server' };

  const settings = services.lanFilesSettings();
  const result = await routeFileTransport(
    { files: others, gid: groupId, sessionId: input.sessionId, fallbackToServer: input.fallbackToServer },
    {
      shouldUseDirectLan: () => directLanAttachmentsEnabled(settings),
      uploadDirectLan,
      shouldFallbackToServer: (flag) => fallbackToServerAllowed(flag, settings),
      uploadServer: (routed) => uploadFilesInBatches(routed.files, routed.gid),
      errorMessage: (error, fallback) => services.errorMessage(error, fallback),
      notifyBlocked: (text) => services.toastError(text),
      logDebug: (message, detail) =>
        detail === undefined
          ? console.debug(`DE Zavu file transport: ${message}`)
          : console.debug(`DE Zavu file transport: ${message}`, services.errorMessage(detail, 'unknown_error')),
    },
  );
  const finalGroup = firstPositiveId(result.group_id, result.gid, groupId);
  return { ...result, group_id: finalGroup, gid: finalGroup, files: [...collected, ...listOf(result.files)] };
}

/** Removes one file from a group before the message is sent; answers the response body. */
export async function deleteUploadedFiles(params: { gid: unknown; file: unknown }): Promise<unknown> {
  return uploadServices().postJson('/api/files/delete', { ...params }, { alert: true });
}
