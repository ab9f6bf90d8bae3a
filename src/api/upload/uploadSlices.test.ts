import { UploadSlices } from './uploadSlices';

/** A file of `size` bytes (byte i is i & 0xff) that records every slice read and can fail the reads it is told. */
function recordingFile(size: number) {
  const reads: string[] = [];
  const failing = new Set<number>();
  const file = {
    size,
    slice: (start: number, end: number) => ({
      arrayBuffer: async () => {
        reads.push(`${start}-${end}`);
        if (failing.has(start)) throw new Error('disk gone');
        return Uint8Array.from({ length: end - start }, (_, index) => (start + index) & 0xff).buffer;
      },
    }),
  } as unknown as Blob;
  return { file, reads, failing };
}

const firstByte = async (bytes: Promise<ArrayBuffer>) => new Uint8Array(await bytes)[0];

test('each slice is read once for all its attempts, the next one while it goes up; a rewind reads again', async () => {
  const { file, reads } = recordingFile(10);
  const slices = new UploadSlices(file, 4);
  expect(await firstByte(slices.take(0, 4))).toBe(0);
  expect(reads).toEqual(['0-4', '4-8']);
  expect(await firstByte(slices.take(4, 8))).toBe(4);
  expect(await firstByte(slices.take(4, 8))).toBe(4);
  expect(reads).toEqual(['0-4', '4-8', '8-10']);
  expect(new Uint8Array(await slices.take(8, 10))).toEqual(Uint8Array.from([8, 9]));
  expect(reads).toHaveLength(3);
  // The server lost everything: the file starts again from its first byte.
  expect(await firstByte(slices.take(0, 4))).toBe(0);
  expect(reads.slice(3)).toEqual(['0-4', '4-8']);
  // A resume point inside a slice (a status answer) reads from there.
  expect(await firstByte(slices.take(6, 10))).toBe(6);
  expect(reads.slice(5)).toEqual(['6-10']);
});

test('a failed read fails the attempt and the next attempt reads the slice again', async () => {
  const { file, reads, failing } = recordingFile(10);
  failing.add(4);
  const slices = new UploadSlices(file, 4);
  await slices.take(0, 4);
  await expect(slices.take(4, 8)).rejects.toThrow('disk gone');
  failing.clear();
  expect(await firstByte(slices.take(4, 8))).toBe(4);
  // Read ahead (failed unseen), by the failed attempt, and by the next one; the slice after it is read once.
  expect(reads).toEqual(['0-4', '4-8', '4-8', '8-10', '4-8']);
});
