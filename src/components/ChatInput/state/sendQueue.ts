// The fast path's send queue: jobs run one after another in order, by one drain loop at a time; a failed job
// does not stop the next one.
import { Emitter } from '../../../lib/emitter';

export type SendJob = () => Promise<unknown>;

export class SendQueue {
  private readonly jobs: SendJob[] = [];
  private running: Promise<void> | null = null;
  private readonly changes = new Emitter<{ change: [draining: boolean] }>();

  get draining(): boolean {
    return this.running !== null;
  }

  get size(): number {
    return this.jobs.length;
  }

  onChange(listener: (draining: boolean) => void): () => void {
    return this.changes.on('change', listener);
  }

  enqueue(job: SendJob): void {
    this.jobs.push(job);
  }

  /** Runs the queued jobs; a second call while draining answers the running loop. */
  drain(): Promise<void> {
    if (this.running) return this.running;
    if (!this.jobs.length) return Promise.resolve();
    this.running = this.loop();
    this.notify(true);
    return this.running;
  }

  private async loop(): Promise<void> {
    try {
      for (let job = this.jobs.shift(); job; job = this.jobs.shift()) {
        try {
          await job();
        } catch {
          /* a failed job reports itself; the next one still goes */
        }
      }
    } finally {
      this.running = null;
      this.notify(false);
    }
  }

  private notify(draining: boolean): void {
    this.changes.emit('change', draining);
  }
}
