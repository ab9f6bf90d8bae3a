import { Blob as NodeBlob } from 'node:buffer';
import { createHash, randomBytes } from 'node:crypto';
import { HASH_SLICE_BYTES, Sha256Stream, sha256OfFile } from './sha256Stream';

function bytes(length: number): Uint8Array {
  const out = new Uint8Array(length);
  for (let index = 0; index < length; index += 1) out[index] = (index * 31 + (index >> 8)) & 0xff;
  return out;
}

const nodeHex = (data: Uint8Array) => createHash('sha256').update(data).digest('hex');

const text = (value: string) => new TextEncoder().encode(value);

// FIPS 180-4's examples and the two shortest inputs.
const VECTORS: [string, Uint8Array, string][] = [
  ['empty input', new Uint8Array(0), 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
  ['one byte', text('a'), 'ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb'],
  ['"abc"', text('abc'), 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  [
    'two blocks',
    text('abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq'),
    '248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1',
  ],
];

describe.each(['wasm', 'js'] as const)('Sha256Stream on the %s hash', (engine) => {
  const open = async () => (engine === 'wasm' ? Sha256Stream.create() : new Sha256Stream());

  afterEach(() => {
    vi.restoreAllMocks();
  });

  test.each(VECTORS)('%s', async (_name, data, digest) => {
    const stream = await open();
    expect(stream.engine).toBe(engine);
    expect(stream.update(data).digestHex()).toBe(digest);
  });

  // Around the padding edges (55/56 bytes leave no room for the length in one block), a whole block, and a
  // length that is no multiple of anything the feeder uses.
  test.each([0, 55, 56, 64, 1_000_001])('%i bytes equal node:crypto, whole and in uneven pieces', async (length) => {
    const data = bytes(length);
    expect((await open()).update(data).digestHex()).toBe(nodeHex(data));
    const pieces = await open();
    for (let offset = 0, step = 1; offset < length; offset += step, step = (step * 7 + 3) % 9973 || 1) {
      pieces.update(data.subarray(offset, Math.min(offset + step, length)));
    }
    expect(pieces.digestHex()).toBe(nodeHex(data));
  });

  test('a finished stream answers the same digest and refuses more bytes', async () => {
    const stream = (await open()).update(bytes(3));
    const first = stream.digestHex();
    expect(stream.digestHex()).toBe(first);
    expect(() => stream.update(bytes(1))).toThrow('Sha256Stream: хеш уже закрыт');
  });
});

describe('Sha256Stream and sha256OfFile', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.doUnmock('hash-wasm');
  });

  test('on a random 10 MiB buffer the WebAssembly, JS and node:crypto digests agree', async () => {
    const data = new Uint8Array(randomBytes(10 * 1024 * 1024));
    const wasm = await Sha256Stream.create();
    expect(wasm.engine).toBe('wasm');
    expect(wasm.update(data).digestHex()).toBe(nodeHex(data));
    expect(new Sha256Stream().update(data).digestHex()).toBe(nodeHex(data));
    expect(await sha256OfFile(new Blob([data]))).toBe(nodeHex(data));
  });

  test('a file one byte longer than the slice is hashed across the slice boundary', async () => {
    const data = bytes(HASH_SLICE_BYTES + 1);
    const file = new Blob([data as BlobPart]);
    const slice = vi.spyOn(file, 'slice');
    expect(await sha256OfFile(file)).toBe(nodeHex(data));
    expect(slice.mock.calls).toEqual([
      [0, HASH_SLICE_BYTES],
      [HASH_SLICE_BYTES, HASH_SLICE_BYTES + 1],
    ]);
  });

  test('where WebAssembly may not be compiled the JS hash gives the same digest, and compiling is not tried again', async () => {
    const refused = vi.fn(() => Promise.reject(new Error('CompileError: refused by the policy')));
    vi.doMock('hash-wasm', () => ({ createSHA256: refused }));
    vi.resetModules();
    const fresh = await import('./sha256Stream');
    const data = bytes(70_000);
    expect((await fresh.Sha256Stream.create()).engine).toBe('js');
    expect(await fresh.sha256OfFile(new Blob([data as BlobPart]), 65_536)).toBe(nodeHex(data));
    expect(refused).toHaveBeenCalledTimes(1);
  });

  test('sha256OfFile reads the file in slices and reads each byte once', async () => {
    const data = bytes(1_000_001);
    const file = new Blob([data as BlobPart]);
    const slices: number[] = [];
    const realSlice = file.slice.bind(file);
    vi.spyOn(file, 'slice').mockImplementation((start?: number, end?: number) => {
      slices.push((end ?? 0) - (start ?? 0));
      return realSlice(start, end);
    });
    expect(await sha256OfFile(file, 65_536)).toBe(nodeHex(data));
    expect(slices.length).toBe(16);
    expect(Math.max(...slices)).toBe(65_536);
    expect(slices.reduce((sum, size) => sum + size, 0)).toBe(1_000_001);
    expect(await sha256OfFile(new Blob([]))).toBe(nodeHex(new Uint8Array(0)));
  });

  test('sha256OfFile reads at most one slice ahead of the hash and fails with a failed read', async () => {
    const step = 65_536;
    const data = bytes(step * 5 + 7);
    const file = new Blob([data as BlobPart]);
    const realSlice = file.slice.bind(file);
    const update = vi.spyOn(Sha256Stream.prototype, 'update');
    // When slice n is asked for, slices 0..n-2 must already be hashed.
    const aheadOf: number[] = [];
    let failAt = -1;
    vi.spyOn(file, 'slice').mockImplementation((start?: number, end?: number) => {
      const index = (start ?? 0) / step;
      aheadOf.push(index - update.mock.calls.length);
      if (index === failAt) return { arrayBuffer: () => Promise.reject(new Error('disk gone')) } as Blob;
      return realSlice(start, end);
    });
    expect(await sha256OfFile(file, step)).toBe(nodeHex(data));
    expect(aheadOf).toEqual([0, 1, 1, 1, 1, 1]);
    failAt = 3;
    await expect(sha256OfFile(file, step)).rejects.toThrow('disk gone');
  });

  test('sha256OfFile streams a blob that only streams; a failed slice fails the hash and stops the next one', async () => {
    const step = 65_536;
    const data = bytes(step * 4 + 7);
    expect(await sha256OfFile(new NodeBlob([data.buffer as ArrayBuffer]) as unknown as Blob, step)).toBe(nodeHex(data));

    const cancelled: number[] = [];
    const file = {
      size: data.length,
      slice: (start = 0, end = data.length) => ({
        stream: () =>
          new ReadableStream<Uint8Array>({
            start(controller) {
              if (start / step === 2) return controller.error(new Error('disk gone'));
              controller.enqueue(data.slice(start, end));
              controller.close();
            },
            cancel: () => void cancelled.push(start / step),
          }),
      }),
    } as unknown as Blob;
    await expect(sha256OfFile(file, step)).rejects.toThrow('disk gone');
    expect(cancelled).toEqual([3]);
  });
});
