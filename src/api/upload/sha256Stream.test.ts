import { Blob as NodeBlob } from 'node:buffer';
import { createHash } from 'node:crypto';
import { Sha256Stream, sha256OfFile } from './sha256Stream';

function bytes(length: number): Uint8Array {
  const out = new Uint8Array(length);
  for (let index = 0; index < length; index += 1) out[index] = (index * 31 + (index >> 8)) & 0xff;
  return out;
}

const nodeHex = (data: Uint8Array) => createHash('sha256').update(data).digest('hex');

describe('Sha256Stream', () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  // Around the padding edges (55/56 bytes leave no room for the length in one block), a whole block, and a
  // length that is no multiple of anything the feeder uses.
  test.each([0, 55, 56, 64, 1_000_001])('%i bytes equal node:crypto, whole and in uneven pieces', (length) => {
    const data = bytes(length);
    expect(new Sha256Stream().update(data).digestHex()).toBe(nodeHex(data));
    const pieces = new Sha256Stream();
    for (let offset = 0, step = 1; offset < length; offset += step, step = (step * 7 + 3) % 9973 || 1) {
      pieces.update(data.subarray(offset, Math.min(offset + step, length)));
    }
    expect(pieces.digestHex()).toBe(nodeHex(data));
  });

  test('a finished stream answers the same digest and refuses more bytes', () => {
    const stream = new Sha256Stream().update(bytes(3));
    const first = stream.digestHex();
    expect(stream.digestHex()).toBe(first);
    expect(() => stream.update(bytes(1))).toThrow('Sha256Stream: хеш уже закрыт');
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

  test('sha256OfFile streams slices when the blob can; a failed slice fails the hash and stops the next one', async () => {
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
