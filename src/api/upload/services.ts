// What the upload needs from the rest of the page, behind one small interface: the backend clients, the file
// capabilities cache, the Direct LAN sender, toasts and a clock. The defaults are the page's own clients and
// toasts (raised on the alert bus for the page's toaster); the native file services plug in the capabilities
// cache and the Direct LAN sender with `setUploadServices` (until they do, capabilities are unknown: no limits,
// no chunking, no offers). Tests and the bench put their own in the same way.
import { uploadLanFilesSettings } from '../../platform/bridge/lanRecords';
import { showApiNotice } from '../alertBus';
import { apiClient, apiFiles } from '../client';
import { getApiErrorMessage } from '../errors';
import type { FileCapabilities, UploadFile } from './capabilities';

export interface BytesRequestOptions {
  signal?: AbortSignal;
  onProgress?: (sent: number) => void;
}

export interface UploadServices {
  /** POST a JSON object with `apiClient` (with `suppressErrorAlert` unless `alert`); answers the body. A
   * `success: false` answer rejects with the client's envelope failure, whose `payload` is the answer. `signal`
   * aborts the request. */
  postJson(
    url: string,
    body: Record<string, unknown>,
    options?: { alert?: boolean; signal?: AbortSignal },
  ): Promise<unknown>;
  /** POST raw bytes (`application/octet-stream`) with `apiClient` and `suppressErrorAlert`; answers the body.
   * `signal` aborts the request; `onProgress` hears how many of the bytes have gone up so far, where the
   * transport can tell (the default one, on fetch, cannot). */
  postBytes(url: string, bytes: ArrayBuffer, options?: BytesRequestOptions): Promise<unknown>;
  /** POST a multipart form with `apiFiles`; answers the body. */
  postForm(url: string, form: FormData): Promise<unknown>;
  fileCapabilitiesWithin(limitMs: number): Promise<FileCapabilities | null>;
  peekFileCapabilities(): FileCapabilities | null;
  /** Starts the Direct LAN offers of the files; never awaited by the upload. */
  offerFilesOverLan(files: UploadFile[], sessionId: string): Promise<unknown>;
  /** The `lan_files` settings of the active profile (an empty object when none). */
  lanFilesSettings(): Record<string, unknown>;
  errorMessage(error: unknown, fallback: string): string;
  toastError(text: string): void;
  toastWarning(text: string): void;
  wait(ms: number): Promise<void>;
}

const defaults: UploadServices = {
  postJson: async (url, body, options) =>
    (await apiClient.post<unknown>(url, body, { suppressErrorAlert: !options?.alert, signal: options?.signal })).data,
  postBytes: async (url, bytes, options) =>
    (
      await apiClient.post<unknown>(url, bytes, {
        suppressErrorAlert: true,
        headers: { 'Content-Type': 'application/octet-stream' },
        // No upload progress: the fetch transport would stream the body for it, which browsers refuse over
        // HTTP/1.1.
        signal: options?.signal,
      })
    ).data,
  // The type only keeps the client from turning the form into JSON; the browser replaces it with the
  // multipart type and its boundary (the client drops its own header for form bodies).
  postForm: async (url, form) =>
    (await apiFiles.post<unknown>(url, form, { headers: { 'Content-Type': 'multipart/form-data' } })).data,
  fileCapabilitiesWithin: async () => null,
  peekFileCapabilities: () => null,
  offerFilesOverLan: async () => undefined,
  lanFilesSettings: uploadLanFilesSettings,
  errorMessage: (error, fallback) => getApiErrorMessage(error, fallback),
  toastError: (text) => showApiNotice(text, 'error'),
  toastWarning: (text) => showApiNotice(text, 'warning'),
  wait: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
};

let current: UploadServices = defaults;

export function uploadServices(): UploadServices {
  return current;
}

/** Replaces some services; answers a function that puts the previous ones back. */
export function setUploadServices(patch: Partial<UploadServices>): () => void {
  const previous = current;
  current = { ...current, ...patch };
  return () => {
    current = previous;
  };
}
