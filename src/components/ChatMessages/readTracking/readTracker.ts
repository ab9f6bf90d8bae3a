// One timeline's read tracker, free of React: which registered messages the reader has seen while the page is
// active, sent to the backend in batches (receipts and the read pointer), confirmed ids never sent again.
//
// Generations separate batches: a chat change, the page going inactive or the end of the timeline raise the
// generation, and a batch begun before may finish its requests but changes nothing afterwards.
//
// A failed request keeps its ids pending and is tried again after a back-off (1 s, doubling to 30 s), never at
// once: a backend that keeps refusing is not asked in a loop. Nothing is sent while the page is inactive.
import type { AnyRecord } from '../../../api/records';
import { markReadAnswerOf, messageReadClassOf, receiptIdOf } from '../../../api/decoders/messageRead';
import { isOnScreen, isSeenEntry } from './seenRule';
import { sameReadSession, type ReadTrackerDeps, type VisibilityQuery } from './trackerDeps';

export const FLUSH_DEBOUNCE_MS = 500;
export const RETRY_FIRST_MS = 1000;
export const RETRY_MAX_MS = 30_000;
const THRESHOLDS = [0, 0.35, 0.5, 0.75];

interface Batch {
  generation: number;
  session: string;
  receipts: number[];
  pointer: number[];
  whole: unknown[];
  signal: AbortSignal;
}

interface Outcome {
  receiptsOk: boolean;
  pointerOk: boolean;
  failed: boolean;
}

export class ReadTracker {
  private session = '';
  private person: number | null = null;
  private mounted = false;
  private active = false;
  private observer: IntersectionObserver | null = null;
  /** Every registered element with its message (also those that need nothing, for the visibility answer). */
  private readonly registry = new Map<Element, AnyRecord>();
  private readonly pendingReceipts = new Set<number>();
  private readonly pendingPointer = new Set<number>();
  /** Seen messages without a chat message id: each asks for a whole-chat mark. */
  private readonly pendingWhole = new Set<unknown>();
  private readonly confirmedReceipts = new Set<number>();
  private readonly confirmedPointer = new Set<number>();
  private readonly confirmedWhole = new Set<unknown>();
  private generation = 0;
  private abort: AbortController | null = null;
  private flushing = false;
  private debounce: ReturnType<typeof setTimeout> | null = null;
  private retry: ReturnType<typeof setTimeout> | null = null;
  private backoff = RETRY_FIRST_MS;

  constructor(
    private readonly deps: ReadTrackerDeps,
    private readonly root: () => Element | null,
  ) {}

  // ---- lifecycle -----------------------------------------------------------------------------------------------

  start(): void {
    this.mounted = true;
    this.person = this.deps.personId();
    this.active = this.deps.isActive();
    if (this.active) this.observeAll();
  }

  dispose(): void {
    this.stopBatch();
    this.clearAll();
    this.mounted = false;
    this.active = false;
    this.disconnect();
    this.registry.clear();
  }

  setChat(session: string): void {
    if (session === this.session) return;
    this.stopBatch();
    this.clearAll();
    this.session = session;
  }

  refreshPerson(): void {
    this.person = this.deps.personId();
  }

  /** Visibility or focus changed: becoming active observes every element again, becoming inactive drops the batch. */
  activityChanged(): void {
    const active = this.mounted && this.deps.isActive();
    if (active === this.active) return;
    this.active = active;
    if (active) {
      this.observeAll();
      return;
    }
    this.stopBatch();
    this.clearPending();
    this.disconnect();
  }

  /** A rendered message's element with its record, or with nothing when it unmounts. */
  register(element: Element, message: AnyRecord | null): void {
    this.observer?.unobserve(element);
    if (!message) {
      this.registry.delete(element);
      return;
    }
    this.registry.set(element, message);
    if (this.needsSomething(message)) this.observer?.observe(element);
  }

  // ---- what a message needs ------------------------------------------------------------------------------------

  private classOf(message: AnyRecord) {
    const read = messageReadClassOf(message, this.person);
    const receipt = read.needsReceipt ? receiptIdOf(message) : 0;
    const whole = read.needsWholeChatMark ? receiptIdOf(message) || message : null;
    return { receipt, pointer: read.pointerId, whole };
  }

  private needsSomething(message: AnyRecord): boolean {
    const { receipt, pointer, whole } = this.classOf(message);
    return (
      (receipt > 0 && !this.confirmedReceipts.has(receipt)) ||
      (pointer > 0 && !this.confirmedPointer.has(pointer)) ||
      (whole !== null && !this.confirmedWhole.has(whole))
    );
  }

  private observeAll(): void {
    this.disconnect();
    if (typeof IntersectionObserver === 'undefined') return;
    this.observer = new IntersectionObserver((entries) => this.onEntries(entries), {
      root: this.root(),
      threshold: THRESHOLDS,
    });
    for (const [element, message] of this.registry) if (this.needsSomething(message)) this.observer.observe(element);
  }

  private disconnect(): void {
    this.observer?.disconnect();
    this.observer = null;
  }

  private onEntries(entries: IntersectionObserverEntry[]): void {
    if (!this.mounted || !this.active) return;
    let scheduled = false;
    for (const entry of entries) {
      const message = this.registry.get(entry.target);
      if (!message || !isSeenEntry(entry)) continue;
      this.observer?.unobserve(entry.target);
      if (!this.needsSomething(message)) continue;
      const { receipt, pointer, whole } = this.classOf(message);
      if (receipt > 0 && !this.confirmedReceipts.has(receipt)) this.pendingReceipts.add(receipt);
      if (pointer > 0) {
        if (!this.confirmedPointer.has(pointer)) this.pendingPointer.add(pointer);
        this.deps.emitSeen({ session_id: this.session, chat_message_id: pointer });
      }
      if (whole !== null && !this.confirmedWhole.has(whole)) this.pendingWhole.add(whole);
      scheduled = true;
    }
    if (scheduled) this.scheduleFlush();
  }

  // ---- batches -------------------------------------------------------------------------------------------------

  private scheduleFlush(): void {
    if (this.debounce) clearTimeout(this.debounce);
    this.debounce = setTimeout(() => {
      this.debounce = null;
      void this.flush();
    }, FLUSH_DEBOUNCE_MS);
  }

  private hasPending(): boolean {
    return this.pendingReceipts.size > 0 || this.pendingPointer.size > 0 || this.pendingWhole.size > 0;
  }

  private takeBatch(): Batch | null {
    const receipts = [...this.pendingReceipts].filter((id) => !this.confirmedReceipts.has(id));
    const pointer = [...this.pendingPointer].filter((id) => !this.confirmedPointer.has(id));
    const whole = [...this.pendingWhole].filter((key) => !this.confirmedWhole.has(key));
    if (!receipts.length && !pointer.length && !whole.length) {
      this.clearPending();
      return null;
    }
    this.abort = new AbortController();
    return { generation: this.generation, session: this.session, receipts, pointer, whole, signal: this.abort.signal };
  }

  private valid(batch: Batch): boolean {
    return (
      this.mounted &&
      this.active &&
      this.deps.isActive() &&
      batch.generation === this.generation &&
      batch.session === this.session &&
      !batch.signal.aborted
    );
  }

  /** Sends what is pending: receipts first, then the read pointer. At most one batch runs at a time. */
  async flush(): Promise<void> {
    // The page went inactive without its event reaching us yet: handle it as the event would.
    if (this.active && !this.deps.isActive()) this.activityChanged();
    if (this.flushing || !this.mounted || !this.active || !this.session) return;
    if (this.retry) clearTimeout(this.retry);
    this.retry = null;
    const batch = this.takeBatch();
    if (!batch) return;
    this.flushing = true;
    const outcome: Outcome = { receiptsOk: false, pointerOk: false, failed: false };
    try {
      await this.sendReceipts(batch, outcome);
      if (this.valid(batch)) await this.sendPointer(batch, outcome);
      const person = this.person;
      if (outcome.receiptsOk && batch.receipts.length && this.valid(batch) && person) {
        this.deps.markReadBySelf(batch.session, batch.receipts, person, this.deps.now());
      }
    } finally {
      this.settle(batch, outcome);
    }
  }

  private async sendReceipts(batch: Batch, outcome: Outcome): Promise<void> {
    if (!batch.receipts.length) return;
    try {
      await this.deps.messagesRead(
        { session_id: batch.session, message_ids: batch.receipts },
        { suppressErrorAlert: true, signal: batch.signal },
      );
      outcome.receiptsOk = true;
    } catch {
      outcome.failed = true;
    }
  }

  private async sendPointer(batch: Batch, outcome: Outcome): Promise<void> {
    if (!batch.pointer.length && !batch.whole.length) return;
    const body: AnyRecord = { session_id: batch.session, unread_summary_mode: 'omit' };
    if (!batch.whole.length) body.up_to_chat_message_id = Math.max(...batch.pointer);
    let answer: unknown;
    try {
      answer = await this.deps.sessionMarkRead(body, { suppressErrorAlert: true, signal: batch.signal });
      outcome.pointerOk = true;
    } catch {
      outcome.failed = true;
      return;
    }
    if (!this.valid(batch)) return;
    const read = markReadAnswerOf(answer);
    if (read.lastReadId > 0) this.deps.clearPush(batch.session, read.lastReadId);
    if (read.readState) this.deps.setReadState(batch.session, read.readState);
    this.deps.emitUnreadPatch({
      session_id: batch.session,
      unread: read.unread,
      read_state: read.readState,
      unread_summary: read.unreadSummary,
    });
  }

  /** Confirms what succeeded, keeps what failed pending, and plans the next batch. */
  private settle(batch: Batch, outcome: Outcome): void {
    // A batch of an earlier generation was already let go by `stopBatch`; a newer one may be running.
    if (batch.generation !== this.generation) return;
    this.flushing = false;
    this.abort = null;
    if (outcome.receiptsOk) this.confirm(batch.receipts, this.pendingReceipts, this.confirmedReceipts);
    if (outcome.pointerOk) {
      this.confirm(batch.pointer, this.pendingPointer, this.confirmedPointer);
      this.confirm(batch.whole, this.pendingWhole, this.confirmedWhole);
    }
    if (!this.mounted || !this.active || !this.hasPending()) {
      if (!outcome.failed) this.backoff = RETRY_FIRST_MS;
      return;
    }
    if (outcome.failed) {
      this.retry = setTimeout(() => void this.flush(), this.backoff);
      this.backoff = Math.min(this.backoff * 2, RETRY_MAX_MS);
    } else {
      this.backoff = RETRY_FIRST_MS;
      this.retry = setTimeout(() => void this.flush(), 0);
    }
  }

  private confirm<T>(ids: readonly T[], pending: Set<T>, confirmed: Set<T>): void {
    for (const id of ids) {
      confirmed.add(id);
      pending.delete(id);
    }
  }

  private stopBatch(): void {
    this.generation += 1;
    if (this.debounce) clearTimeout(this.debounce);
    if (this.retry) clearTimeout(this.retry);
    this.debounce = null;
    this.retry = null;
    this.backoff = RETRY_FIRST_MS;
    this.abort?.abort();
    this.abort = null;
    this.flushing = false;
  }

  private clearPending(): void {
    this.pendingReceipts.clear();
    this.pendingPointer.clear();
    this.pendingWhole.clear();
  }

  private clearAll(): void {
    this.clearPending();
    this.confirmedReceipts.clear();
    this.confirmedPointer.clear();
    this.confirmedWhole.clear();
  }

  // ---- the service worker's question ---------------------------------------------------------------------------

  /** Whether the message the query names is on screen in this timeline now. */
  isMessageVisible(query: VisibilityQuery): boolean {
    if (!this.mounted || !this.active || !this.deps.isActive()) return false;
    if (this.person === null || this.person !== query.personId) return false;
    if (!sameReadSession(query.sessionKey, this.session)) return false;
    const container = this.root();
    for (const [element, message] of this.registry) {
      if (this.classOf(message).pointer !== query.chatMessageId) continue;
      if (isOnScreen(element, container)) return true;
    }
    return false;
  }
}
