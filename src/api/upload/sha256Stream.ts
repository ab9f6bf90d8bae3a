// SHA-256 fed slice by slice, so a file of any size is hashed with at most two slices in memory. The hash runs in
// WebAssembly where the page may compile it (about twice the JS hash's speed); elsewhere, or when compiling is
// refused, in JS. Both give the same digest.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex } from '@noble/hashes/utils.js';
import { createSHA256 } from 'hash-wasm';

export const HASH_SLICE_BYTES = 4 * 1024 * 1024;

export type Sha256Engine = 'wasm' | 'js';

interface Hasher {
  engine: Sha256Engine;
  update(bytes: Uint8Array): unknown;
  digest(): string;
}

function jsHasher(): Hasher {
  const hash = sha256.create();
  return {
    engine: 'js',
    update: (bytes) => hash.update(bytes),
    digest: () => bytesToHex(hash.digest()),
  };
}

async function wasmHasher(): Promise<Hasher | null> {
  if (typeof WebAssembly === 'undefined') return null;
  try {
    const hash = await createSHA256();
    hash.init();
    return { engine: 'wasm', update: (bytes) => hash.update(bytes), digest: () => hash.digest('hex') };
  } catch {
    // No compiling here (the page's policy refuses it): the JS hash does the work.
    return null;
  }
}

let wasmRefused = false;

export class Sha256Stream {
  private digest: string | null = null;

  /** A stream on the JS hash; `Sha256Stream.create` picks the faster one the page has. */
  constructor(private readonly hash: Hasher = jsHasher()) {}

  /** A stream on the WebAssembly hash where the page runs it, else on the JS one. A refusal is not asked again. */
  static async create(): Promise<Sha256Stream> {
    const hasher = wasmRefused ? null : await wasmHasher();
    wasmRefused = hasher === null;
    return new Sha256Stream(hasher ?? jsHasher());
  }

  get engine(): Sha256Engine {
    return this.hash.engine;
  }

  update(bytes: Uint8Array): this {
    if (this.digest !== null) throw new Error('Sha256Stream: хеш уже закрыт');
    this.hash.update(bytes);
    return this;
  }

  /** Finishes once; later calls answer the same digest. */
  digestHex(): string {
    this.digest ??= this.hash.digest();
    return this.digest;
  }
}

interface SliceReader {
  /** The slice's next piece, or null after its last one. */
  next(): Promise<Uint8Array | null>;
  cancel(): void;
}

/** Starts reading a slice at once, in one piece where the blob can (the fastest read); otherwise streamed. */
function readSlice(slice: Blob): SliceReader {
  if (typeof slice.arrayBuffer !== 'function') {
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
 * The hex digest of a whole file (or any blob), read in slices one after another. The next slice is read while
 * the current one is hashed, so the disk and the hash work at the same time: at most two slices are in memory.
 */
export async function sha256OfFile(file: Blob, sliceBytes: number = HASH_SLICE_BYTES): Promise<string> {
  const step = sliceBytes > 0 ? sliceBytes : HASH_SLICE_BYTES;
  const size = file.size;
  const open = (offset: number): SliceReader | null =>
    offset < size ? readSlice(file.slice(offset, Math.min(offset + step, size))) : null;
  let current = open(0);
  const stream = await Sha256Stream.create();
  for (let offset = 0; current; offset += step) {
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
