// The slices of a chunked upload, read into memory one ahead: while a slice goes up, the next one is read, so the
// disk and the network work at the same time, and the request sends bytes the page already holds (a body read
// from the file by the browser's network side is slower). At most two slices are held: the one going up, kept
// for its retries, and the one after it.
interface HeldSlice {
  start: number;
  end: number;
  bytes: Promise<ArrayBuffer>;
}

export class UploadSlices {
  private current: HeldSlice | null = null;
  private ahead: HeldSlice | null = null;

  constructor(
    private readonly file: Blob,
    private readonly step: number,
  ) {}

  /** The bytes of [start, end), read once for all its attempts; starts reading the slice after it. */
  take(start: number, end: number): Promise<ArrayBuffer> {
    const holds = (held: HeldSlice | null, from: number, to: number) =>
      held !== null && held.start === from && held.end === to;
    if (!holds(this.current, start, end)) {
      this.current = holds(this.ahead, start, end) ? this.ahead : this.read(start, end);
    }
    const size = this.file.size;
    const nextEnd = Math.min(end + this.step, size);
    if (end >= size) this.ahead = null;
    else if (!holds(this.ahead, end, nextEnd)) this.ahead = this.read(end, nextEnd);
    return (this.current as HeldSlice).bytes;
  }

  private read(start: number, end: number): HeldSlice {
    const held: HeldSlice = { start, end, bytes: this.file.slice(start, end).arrayBuffer() };
    // A failed read is forgotten, so the slice's next attempt reads it again; the failure reaches the attempt.
    held.bytes.catch(() => {
      if (this.current === held) this.current = null;
      if (this.ahead === held) this.ahead = null;
    });
    return held;
  }
}
