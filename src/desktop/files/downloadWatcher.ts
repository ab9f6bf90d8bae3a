// Downloads through the host's download facility: the shell saves the address and reports the download's progress
// with "qz-chat-download" events; the watcher pairs those events with the page's pending downloads by URL.
import { startDownload } from '../../platform/host/download';
import { listen } from '../../platform/host/event';
import { FILE_TEXTS } from './texts';

export interface ChatDownloadEvent {
  url: string;
  phase: 'started' | 'finished';
  success?: boolean;
  path?: string | null;
}

export type DownloadSubscribe = (handler: (payload: ChatDownloadEvent) => void) => Promise<() => void>;
export type DownloadTrigger = (url: string, name: string) => void | Promise<void>;

export const DOWNLOAD_START_TIMEOUT_MS = 30_000;
export const DOWNLOAD_FINISH_TIMEOUT_MS = 1_800_000;

export interface DownloadWatcher {
  download(url: string, name: string, onStarted?: () => void): Promise<string>;
}

export function createDownloadWatcher(
  subscribe: DownloadSubscribe,
  trigger: DownloadTrigger,
  startTimeoutMs = DOWNLOAD_START_TIMEOUT_MS,
  finishTimeoutMs = DOWNLOAD_FINISH_TIMEOUT_MS,
): DownloadWatcher {
  const pending = new Map<string, Promise<string>>();

  function start(url: string, name: string, onStarted?: () => void): Promise<string> {
    return new Promise<string>((resolve, reject) => {
      let settled = false;
      let timer: ReturnType<typeof setTimeout> | undefined;
      let unsubscribe: (() => void) | null = null;
      const settle = (fn: () => void) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        unsubscribe?.();
        unsubscribe = null;
        fn();
      };
      const fail = (text: string) => settle(() => reject(new Error(text)));
      const arm = (ms: number) => {
        clearTimeout(timer);
        // A download the shell never reports (a redirected address it cannot match) fails here instead of
        // waiting for ever.
        timer = setTimeout(() => fail(FILE_TEXTS.waitFailed), ms);
      };
      arm(startTimeoutMs);
      subscribe((payload) => {
        if (settled || !payload || payload.url !== url) return;
        if (payload.phase === 'started') {
          arm(finishTimeoutMs);
          onStarted?.();
        } else if (payload.phase === 'finished') {
          const path = payload.path;
          if (payload.success && typeof path === 'string' && path) settle(() => resolve(path));
          else fail(FILE_TEXTS.saveFailed);
        }
      }).then(
        (stop) => {
          if (settled) {
            stop();
            return;
          }
          unsubscribe = stop;
          try {
            void Promise.resolve(trigger(url, name)).catch(() => fail(FILE_TEXTS.startFailed));
          } catch {
            fail(FILE_TEXTS.startFailed);
          }
        },
        () => fail(FILE_TEXTS.startFailed),
      );
    });
  }

  return {
    download(url, name, onStarted) {
      const running = pending.get(url);
      if (running) return running;
      const promise = start(url, name, onStarted);
      pending.set(url, promise);
      const drop = () => {
        if (pending.get(url) === promise) pending.delete(url);
      };
      promise.then(drop, drop);
      return promise;
    },
  };
}

export const chatDownloadWatcher = createDownloadWatcher(
  (handler) => listen<ChatDownloadEvent>('qz-chat-download', (event) => handler(event.payload)),
  startDownload,
);
