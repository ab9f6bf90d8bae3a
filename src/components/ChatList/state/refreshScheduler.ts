// Silent refreshes after realtime changes: coalesced, held back while a visible load runs, backed off on failure.
export type RefreshResult = 'applied' | 'failed' | 'stale';

export interface RefreshSchedulerOptions {
  run: () => Promise<RefreshResult>;
  blocked: () => boolean;
  delayMs?: number;
  blockedRetryMs?: number;
  firstBackoffMs?: number;
  maxBackoffMs?: number;
  setTimer?: (fn: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

export interface RefreshScheduler {
  notify(): number;
  acknowledge(version: number): void;
  kick(): void;
  dispose(): void;
  readonly version: number;
  readonly pending: boolean;
}

export function createRefreshScheduler(options: RefreshSchedulerOptions): RefreshScheduler {
  const delay = options.delayMs ?? 350;
  const blockedRetry = options.blockedRetryMs ?? 100;
  const firstBackoff = options.firstBackoffMs ?? 500;
  const maxBackoff = options.maxBackoffMs ?? 5000;
  const setTimer = options.setTimer ?? ((fn, ms) => setTimeout(fn, ms));
  const clearTimer = options.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  let version = 0;
  let pending = false;
  let running = false;
  let timer: unknown = null;
  let backoff = firstBackoff;
  let disposed = false;

  const disarm = () => {
    if (timer !== null) clearTimer(timer);
    timer = null;
  };
  const arm = (ms: number) => {
    if (disposed) return;
    disarm();
    timer = setTimer(() => {
      timer = null;
      void fire();
    }, ms);
  };

  async function fire(): Promise<void> {
    if (disposed || !pending) return;
    if (options.blocked()) {
      arm(blockedRetry);
      return;
    }
    running = true;
    const started = version;
    let result: RefreshResult;
    try {
      result = await options.run();
    } catch {
      result = 'failed';
    }
    running = false;
    if (disposed || !pending) return;
    if (result === 'applied' && version === started) {
      pending = false;
      backoff = firstBackoff;
    } else if (result === 'failed') {
      arm(backoff);
      backoff = Math.min(backoff * 2, maxBackoff);
    } else {
      backoff = firstBackoff;
      arm(blockedRetry);
    }
  }

  return {
    notify() {
      version += 1;
      pending = true;
      if (timer === null && !running) arm(delay);
      return version;
    },
    acknowledge(acknowledged) {
      if (acknowledged !== version) return;
      pending = false;
      backoff = firstBackoff;
      disarm();
    },
    kick() {
      if (!pending) return;
      arm(0);
    },
    dispose() {
      disposed = true;
      disarm();
    },
    get version() {
      return version;
    },
    get pending() {
      return pending;
    },
  };
}

/**
 * Runs `run` now, or, while a run is still going, once more after it: a flood of frames that each ask for a
 * reload makes one request at a time, and the last answer still follows the last frame.
 */
export function serialRunner(run: () => Promise<unknown>): () => void {
  let running = false;
  let again = false;
  const start = (): void => {
    if (running) {
      again = true;
      return;
    }
    running = true;
    void run()
      .catch(() => undefined)
      .finally(() => {
        running = false;
        if (!again) return;
        again = false;
        start();
      });
  };
  return start;
}
