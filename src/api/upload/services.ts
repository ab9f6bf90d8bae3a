// What the upload needs from the rest of the page, behind one small interface: the backend clients, the file
// capabilities cache, the Direct LAN sender, toasts and a clock. The page wires the real ones; tests and the
// bench put their own in with `setUploadServices`.
import type { FileCapabilities, UploadFile } from './capabilities';

export interface UploadServices {
  /** POST a JSON object with `apiClient` (with `suppressErrorAlert` unless `alert`); answers the body. A
   * `success: false` answer rejects with the client's envelope failure, whose `payload` is the answer. */
  postJson(url: string, body: Record<string, unknown>, options?: { alert?: boolean }): Promise<unknown>;
  /** POST raw bytes (`application/octet-stream`) with `apiClient` and `suppressErrorAlert`; answers the body. */
  postBytes(url: string, bytes: Blob): Promise<unknown>;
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

const notWired = (name: string) => () => Promise.reject(new Error(`DE Zavu: ${name} is not available`));

const defaults: UploadServices = {
  postJson: notWired('apiClient'),
  postBytes: notWired('apiClient'),
  postForm: notWired('apiFiles'),
  fileCapabilitiesWithin: async () => null,
  peekFileCapabilities: () => null,
  offerFilesOverLan: async () => undefined,
  lanFilesSettings: () => ({}),
  errorMessage: (error, fallback) => (error instanceof Error && error.message.trim() ? error.message : fallback),
  toastError: (text) => console.error(`DE Zavu: ${text}`),
  toastWarning: (text) => console.warn(`DE Zavu: ${text}`),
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
