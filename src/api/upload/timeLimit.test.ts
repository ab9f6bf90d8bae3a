import { setUploadServices, type BytesRequestOptions } from './services';
import {
  CONNECT_LIMIT_MS,
  firstLimitMs,
  PROGRESS_BYTES,
  STALL_LIMIT_MS,
  postSliceWithinLimit,
  postStatusWithinLimit,
  stalledText,
} from './timeLimit';

const KiB = 1024;

/** A transport driven by a script: at each [ms, bytes sent] it reports progress; at `answerAt` it answers. */
function scriptedTransport(steps: [number, number][], answerAt: number | null) {
  const seen: { signal?: AbortSignal } = {};
  const postBytes = (_url: string, _bytes: ArrayBuffer, options?: BytesRequestOptions) => {
    seen.signal = options?.signal;
    for (const [at, sent] of steps) setTimeout(() => options?.onProgress?.(sent), at);
    return new Promise<unknown>((resolve) => {
      if (answerAt !== null) setTimeout(() => resolve({ success: true }), answerAt);
    });
  };
  return { postBytes, seen };
}

let restore: () => void = () => undefined;
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  restore();
  vi.useRealTimers();
});

/** Runs the slice request for `ms` of fake time; answers how it ended by then. */
async function runFor(size: number, transport: ReturnType<typeof scriptedTransport>, ms: number) {
  restore = setUploadServices({ postBytes: transport.postBytes });
  let outcome = 'running';
  postSliceWithinLimit('/api/files/chunkPut', new ArrayBuffer(size), size).then(
    () => (outcome = 'answered'),
    (error: Error) => (outcome = error.message),
  );
  await vi.advanceTimersByTimeAsync(ms);
  return outcome;
}

describe('a slice request under the time limit', () => {
  const slice = 64 * KiB;
  const every = (ms: number, step: number, until: number): [number, number][] =>
    Array.from({ length: Math.floor(until / step) }, (_, index) => [(index + 1) * ms, (index + 1) * step]);

  test.each([
    [
      'never answering fails once the connect limit and the time to send the slice run out',
      [],
      null,
      firstLimitMs(64 * KiB),
      stalledText(firstLimitMs(64 * KiB)),
    ],
    ['…and not before', [], null, firstLimitMs(64 * KiB) - 1, 'running'],
    [
      'sent at once and never answered fails the stall limit later',
      [[0, slice]],
      null,
      STALL_LIMIT_MS,
      stalledText(STALL_LIMIT_MS),
    ],
    [
      'a slice going up 16 KiB every 14 s is alive after a minute and answered',
      every(14_000, PROGRESS_BYTES, slice),
      60_000,
      60_000,
      'answered',
    ],
    [
      'a slice taken a byte a second is no progress',
      every(1000, 1, 100),
      null,
      firstLimitMs(64 * KiB),
      stalledText(firstLimitMs(64 * KiB)),
    ],
    [
      'a slice taken 1 KiB a second stalls between two counted steps',
      every(1000, KiB, slice),
      null,
      16_000 + STALL_LIMIT_MS,
      stalledText(STALL_LIMIT_MS),
    ],
    [
      'the answer counts from the last byte sent',
      [[10_000, slice]],
      10_000 + STALL_LIMIT_MS - 1,
      10_000 + STALL_LIMIT_MS,
      'answered',
    ],
  ] as [string, [number, number][], number | null, number, string][])(
    '%s',
    async (_name, steps, answerAt, ms, outcome) => {
      const transport = scriptedTransport(steps, answerAt);
      expect(await runFor(slice, transport, ms)).toBe(outcome);
      expect(transport.seen.signal?.aborted).toBe(outcome.startsWith('Сервер не отвечает'));
    },
  );

  test('a status question has the connect limit to answer', async () => {
    let signal: AbortSignal | undefined;
    restore = setUploadServices({
      postJson: (_url, _body, options) => {
        signal = options?.signal;
        return new Promise(() => undefined);
      },
    });
    const asked = postStatusWithinLimit('/api/files/chunkStatus', { upload_uuid: 'u1' });
    const failed = expect(asked).rejects.toThrow(stalledText(CONNECT_LIMIT_MS));
    await vi.advanceTimersByTimeAsync(CONNECT_LIMIT_MS);
    await failed;
    expect(signal?.aborted).toBe(true);
  });
});
