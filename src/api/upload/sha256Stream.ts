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

/**
 * The hex digest of a whole file (or any blob), read in slices one after another. The next slice is read while
 * the current one is hashed, so the disk and the hash work at the same time; at most two slices are in memory.
 */
export async function sha256OfFile(file: Blob, sliceBytes: number = HASH_SLICE_BYTES): Promise<string> {
  const step = sliceBytes > 0 ? sliceBytes : HASH_SLICE_BYTES;
  const size = file.size;
  const stream = new Sha256Stream();
  const read = (offset: number): Promise<ArrayBuffer> | null =>
    offset < size ? file.slice(offset, Math.min(offset + step, size)).arrayBuffer() : null;
  // Each read is awaited on the loop's next turn, with nothing in between that could throw.
  for (let offset = 0, next = read(0); next; offset += step) {
    const bytes = await next;
    next = read(offset + step);
    stream.update(new Uint8Array(bytes));
  }
  return stream.digestHex();
}
