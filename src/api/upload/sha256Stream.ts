// SHA-256 fed slice by slice, so a file of any size is hashed with one slice in memory at a time.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex } from '@noble/hashes/utils.js';

export const HASH_SLICE_BYTES = 4 * 1024 * 1024;

export class Sha256Stream {
  private readonly hash = sha256.create();
  private digest: string | null = null;

  update(bytes: Uint8Array): this {
    if (this.digest !== null) throw new Error('Sha256Stream: хеш уже закрыт');
    this.hash.update(bytes);
    return this;
  }

  /** Finishes once; later calls answer the same digest. */
  digestHex(): string {
    this.digest ??= bytesToHex(this.hash.digest());
    return this.digest;
  }
}

interface SliceReader {
  /** The slice's next piece, or null after its last one. */
  next(): Promise<Uint8Array | null>;
  cancel(): void;
}

/** Starts reading a slice at once. It streams when the blob can; otherwise it is read in one piece. */
function readSlice(slice: Blob): SliceReader {
  if (typeof slice.stream === 'function') {
    const reader = slice.stream().getReader();
    return {
      next: async () => {
        const { done, value } = await reader.read();
        return done ? null : value;
      },
      cancel: () => void reader.cancel().catch(() => undefined),
    };
  }
  let reading: Promise<ArrayBuffer> | null = slice.arrayBuffer();
  // Awaited later; a read that fails while an earlier slice is still hashed must not count as unhandled.
  reading.catch(() => undefined);
  return {
    next: async () => {
      const whole = reading;
      reading = null;
      return whole ? new Uint8Array(await whole) : null;
    },
    cancel: () => {
      reading = null;
    },
  };
}

/**
 * The hex digest of a whole file (or any blob), read in slices one after another. The next slice starts reading
 * while the current one is hashed, so the disk and the hash work at the same time; at most two slices are read
 * at once, and a streamed slice is held only in the browser's stream pieces.
 */
export async function sha256OfFile(file: Blob, sliceBytes: number = HASH_SLICE_BYTES): Promise<string> {
  const step = sliceBytes > 0 ? sliceBytes : HASH_SLICE_BYTES;
  const size = file.size;
  const stream = new Sha256Stream();
  const open = (offset: number): SliceReader | null =>
    offset < size ? readSlice(file.slice(offset, Math.min(offset + step, size))) : null;
  for (let offset = 0, current = open(0); current; offset += step) {
    const next = open(offset + step);
    try {
      for (let piece = await current.next(); piece; piece = await current.next()) stream.update(piece);
    } catch (error) {
      next?.cancel();
      throw error;
    }
    current = next;
  }
  return stream.digestHex();
}
