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

/** The hex digest of a whole file (or any blob), read in slices one after another. */
export async function sha256OfFile(file: Blob, sliceBytes: number = HASH_SLICE_BYTES): Promise<string> {
  const step = sliceBytes > 0 ? sliceBytes : HASH_SLICE_BYTES;
  const stream = new Sha256Stream();
  for (let offset = 0; offset < file.size; offset += step) {
    stream.update(new Uint8Array(await file.slice(offset, Math.min(offset + step, file.size)).arrayBuffer()));
  }
  return stream.digestHex();
}
