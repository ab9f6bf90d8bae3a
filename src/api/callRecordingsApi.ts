// Call recordings on the backend's calls service: the list of a call's or a chat's recordings and the download of
// one as an object address. Failures answer the empty result, never an error.
import { apiClient } from './client';
import { recordingExtension, recordingFileNameOf, recordingsOf, type Recording } from './decoders/callRecording';
import { resolveApiUrl } from './runtimeAccess';

export const CALL_RECORDINGS_PATH = '/api/QzCalls/calls/recordings';
export const CALL_RECORDING_PATH = '/api/QzCalls/calls/recording';
const LIST_TIMEOUT_MS = 6_000;
const DOWNLOAD_TIMEOUT_MS = 60_000;

/** Which recordings: a call's (a positive whole id wins) or a chat's by its session key. */
export interface RecordingTarget {
  callId?: number | null;
  sessionKey?: string | null;
}

export interface DownloadedRecording {
  /** An object address of the downloaded blob; whoever takes it revokes it. */
  url: string;
  fileName: string;
}

function queryOf(target: RecordingTarget): Record<string, string | number> | null {
  const id = target.callId;
  if (typeof id === 'number' && Number.isSafeInteger(id) && id > 0) return { call_id: id };
  const key = typeof target.sessionKey === 'string' ? target.sessionKey.trim() : '';
  return key ? { session_key: key } : null;
}

export async function listCallRecordings(target: RecordingTarget, signal?: AbortSignal): Promise<Recording[]> {
  const params = queryOf(target);
  if (!params) return [];
  try {
    const response = await apiClient.get<unknown>(resolveApiUrl(CALL_RECORDINGS_PATH), {
      params,
      timeout: LIST_TIMEOUT_MS,
      suppressErrorAlert: true,
      signal,
    });
    return recordingsOf(response.data);
  } catch {
    return [];
  }
}

function headerOf(headers: unknown, name: string): string {
  const bag = headers as { get?: (key: string) => unknown } | null | undefined;
  const value = bag && typeof bag.get === 'function' ? bag.get(name) : (bag as Record<string, unknown>)?.[name];
  return typeof value === 'string' ? value : '';
}

export async function downloadCallRecording(
  target: RecordingTarget,
  signal?: AbortSignal,
): Promise<DownloadedRecording | null> {
  const params = queryOf(target);
  if (!params) return null;
  try {
    const response = await apiClient.get<unknown>(resolveApiUrl(CALL_RECORDING_PATH), {
      params,
      timeout: DOWNLOAD_TIMEOUT_MS,
      suppressErrorAlert: true,
      responseType: 'blob',
      signal,
    });
    const blob = response.data;
    // A JSON or text answer is the backend's refusal, not a recording.
    const type = headerOf(response.headers, 'content-type').toLowerCase();
    if (!(blob instanceof Blob) || blob.size === 0 || type.includes('json') || type.startsWith('text/')) return null;
    const fileName =
      recordingFileNameOf(headerOf(response.headers, 'content-disposition')) ||
      `call-recording.${recordingExtension(blob.type || type)}`;
    return { url: URL.createObjectURL(blob), fileName };
  } catch {
    return null;
  }
}
