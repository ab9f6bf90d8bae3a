// Loading one call card: asked only while the card is near the viewport, the document is shown and no request
// runs; asked again every 15 s while the call wants it (live, refining, just ended) and the card stays near; at
// once on focus or when the page is shown again; 250 ms after an edit of the call's transcript (coalesced, and
// queued behind a running request). Leaving the viewport stops the polling; coming back resumes it at once.
import type { CallCardAnswer, CallRecord } from '../../../api/decoders/callCard';
import { CALL_POLL_MS, shouldPollCallCard, type CallCardStatus } from './callCardModel';

export const TRANSCRIPT_RELOAD_MS = 250;

export interface CallCardSnapshot {
  status: CallCardStatus;
  answer: CallCardAnswer | null;
}

export interface CallCardLoaderDeps {
  fetchCard: (id: number, signal: AbortSignal) => Promise<CallCardAnswer>;
  documentVisible: () => boolean;
  now: () => number;
}

export class CallCardLoader {
  private snapshotValue: CallCardSnapshot = { status: 'idle', answer: null };
  private inView = false;
  private due = true;
  private wantsPoll = false;
  private running: AbortController | null = null;
  private queued = false;
  private pollTimer: ReturnType<typeof setTimeout> | null = null;
  private editTimer: ReturnType<typeof setTimeout> | null = null;
  private disposed = false;

  constructor(
    private readonly call: () => CallRecord,
    private readonly deps: CallCardLoaderDeps,
    private readonly onChange: (snapshot: CallCardSnapshot) => void,
  ) {}

  get snapshot(): CallCardSnapshot {
    return this.snapshotValue;
  }

  setInView(inView: boolean): void {
    if (this.inView === inView) return;
    this.inView = inView;
    if (inView) {
      this.pump();
      return;
    }
    this.clearPoll();
    if (this.wantsPoll) this.due = true;
  }

  /** Focus, the page shown again, or "Повторить": ask now unless a request runs. */
  reload(): void {
    if (this.running) return;
    this.due = true;
    this.pump();
  }

  /** An edit of the call's transcript: ask 250 ms later, once for a burst, after a running request. */
  transcriptEdited(): void {
    if (this.editTimer !== null || this.disposed) return;
    this.editTimer = setTimeout(() => {
      this.editTimer = null;
      if (this.running) this.queued = true;
      else this.reload();
    }, TRANSCRIPT_RELOAD_MS);
  }

  dispose(): void {
    this.disposed = true;
    this.running?.abort();
    this.running = null;
    this.clearPoll();
    if (this.editTimer !== null) clearTimeout(this.editTimer);
    this.editTimer = null;
  }

  private set(snapshot: CallCardSnapshot): void {
    this.snapshotValue = snapshot;
    this.onChange(snapshot);
  }

  private clearPoll(): void {
    if (this.pollTimer !== null) clearTimeout(this.pollTimer);
    this.pollTimer = null;
  }

  private pump(): void {
    if (this.disposed || !this.due || this.running || !this.inView || !this.deps.documentVisible()) return;
    void this.request();
  }

  private async request(): Promise<void> {
    this.due = false;
    this.clearPoll();
    const controller = new AbortController();
    this.running = controller;
    const id = this.call().id;
    this.set({ ...this.snapshotValue, status: 'loading' });
    try {
      const answer = await this.deps.fetchCard(id, controller.signal);
      if (this.disposed) return;
      if (answer.call?.id !== id) throw new Error('call_card_mismatch');
      this.wantsPoll = shouldPollCallCard(answer, this.call(), this.deps.now());
      this.set({ status: 'ready', answer });
    } catch {
      if (this.disposed) return;
      this.wantsPoll = false;
      this.set({ ...this.snapshotValue, status: 'error' });
    } finally {
      if (this.running === controller) this.running = null;
    }
    if (this.disposed) return;
    if (this.queued) {
      this.queued = false;
      this.reload();
      return;
    }
    if (!this.wantsPoll) return;
    if (!this.inView) {
      this.due = true;
      return;
    }
    this.pollTimer = setTimeout(() => {
      this.pollTimer = null;
      this.due = true;
      this.pump();
    }, CALL_POLL_MS);
  }
}
