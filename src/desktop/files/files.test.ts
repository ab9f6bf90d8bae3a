import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { formatFileSize } from './actions';
import { createDownloadWatcher, type ChatDownloadEvent } from './downloadWatcher';
import { createDownloadedFileRegistry } from './downloadedFiles';
import { STAGE_SLICE_BYTES, stageLocalCopy } from './staging';
import { FILE_TEXTS } from './texts';

function watcherWithRecorder() {
  let handler: ((payload: ChatDownloadEvent) => void) | null = null;
  const clicks: string[] = [];
  const watcher = createDownloadWatcher(
    async (listener) => {
      handler = listener;
      return () => {
        handler = null;
      };
    },
    (url) => {
      clicks.push(url);
    },
  );
  return { watcher, clicks, send: (payload: ChatDownloadEvent) => handler?.(payload) };
}

describe('download watcher', () => {
  afterEach(() => vi.useRealTimers());

  it('two downloads of one URL make one click and share the saved path', async () => {
    const { watcher, clicks, send } = watcherWithRecorder();
    const first = watcher.download('https://x.test/f/1', 'a.txt');
    const second = watcher.download('https://x.test/f/1', 'a.txt');
    await vi.waitFor(() => expect(clicks).toHaveLength(1));
    send({ url: 'https://x.test/f/other', phase: 'finished', success: true, path: '/tmp/other' });
    send({ url: 'https://x.test/f/1', phase: 'finished', success: true, path: '/home/u/Downloads/a.txt' });
    await expect(first).resolves.toBe('/home/u/Downloads/a.txt');
    await expect(second).resolves.toBe('/home/u/Downloads/a.txt');
    expect(clicks).toEqual(['https://x.test/f/1']);
  });

  it('fails at 30 s without a "started" event, even when the file is saved later', async () => {
    vi.useFakeTimers();
    const { watcher, clicks, send } = watcherWithRecorder();
    const pending = watcher.download('https://x.test/f/2', 'b.txt');
    const outcome = pending.then(
      () => 'saved',
      (error: Error) => error.message,
    );
    await vi.advanceTimersByTimeAsync(29_999);
    expect(clicks).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    send({ url: 'https://x.test/f/2', phase: 'finished', success: true, path: '/tmp/b.txt' });
    await expect(outcome).resolves.toBe(FILE_TEXTS.waitFailed);
  });

  it.each([
    [
      'throws',
      () => {
        throw new Error('no bridge');
      },
    ],
    ['rejects', () => Promise.reject(new Error('Invalid download URL'))],
  ])('fails with the start text when the trigger %s', async (_how, trigger: () => void | Promise<void>) => {
    const watcher = createDownloadWatcher(async () => () => {}, trigger);
    await expect(watcher.download('https://x.test/f/4', 'd.txt')).rejects.toThrow(FILE_TEXTS.startFailed);
  });

  it('a "started" event gives the download its long time; success without a path is a failure', async () => {
    vi.useFakeTimers();
    const { watcher, send } = watcherWithRecorder();
    const started = vi.fn();
    const pending = watcher.download('https://x.test/f/3', 'c.txt', started);
    const outcome = pending.catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(10);
    send({ url: 'https://x.test/f/3', phase: 'started' });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(started).toHaveBeenCalledTimes(1);
    send({ url: 'https://x.test/f/3', phase: 'finished', success: true, path: null });
    await expect(outcome).resolves.toBe(FILE_TEXTS.saveFailed);
  });
});

describe('downloaded-files registry', () => {
  it('keeps the newest 3,000 pairs and moves a re-remembered key to the newest end', () => {
    const files = Array.from({ length: 3000 }, (_, i) => [`k${i}`, `/p${i}`]);
    let stored = JSON.stringify({ version: 1, files });
    const registry = createDownloadedFileRegistry({ read: () => stored, write: (text) => (stored = text) });
    registry.remember('k5', '/p5b');
    registry.remember('new', '/new');
    const saved = (JSON.parse(stored) as { files: string[][] }).files;
    expect(saved).toHaveLength(3000);
    expect(saved[0][0]).toBe('k1');
    expect(saved.slice(-2)).toEqual([
      ['k5', '/p5b'],
      ['new', '/new'],
    ]);
  });

  it('a refresh of a deleted file forgets it and tells the listeners', async () => {
    let stored = JSON.stringify({ version: 1, files: [['k', '/gone']] });
    const registry = createDownloadedFileRegistry(
      { read: () => stored, write: (text) => (stored = text) },
      async () => false,
    );
    const listener = vi.fn();
    registry.subscribe('k', listener);
    expect(registry.status('k')).toBe('saved');
    await expect(registry.refresh('k')).resolves.toBeUndefined();
    expect(registry.status('k')).toBe('missing');
    expect(listener).toHaveBeenCalled();
    expect(stored).not.toContain('/gone');
  });
});

describe('formatFileSize', () => {
  it.each([
    [0, '0 Б'],
    [1536, '1,5 КБ'],
    [1024 ** 3, '1 ГБ'],
    [1024 ** 5, `${new Intl.NumberFormat('ru-RU').format(1024 ** 2)} ГБ`],
    [-1, ''],
    ['x', ''],
    [null, ''],
  ])('%s → %s', (value, text) => {
    expect(formatFileSize(value)).toBe(text);
  });
});

describe('stageLocalCopy', () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.remove());

  it.each([
    [STAGE_SLICE_BYTES, [STAGE_SLICE_BYTES]],
    [STAGE_SLICE_BYTES + 1, [STAGE_SLICE_BYTES, 1]],
    [0, []],
  ])('a file of %i bytes is sent in slices %j', async (size, slices) => {
    bridge = installFakeBridge({
      qz_stage_file_begin: () => 'stage-1',
      qz_stage_file_append_raw: () => null,
      qz_stage_file_path: () => '/tmp/dezavu-stage/stage-1/f.bin',
    });
    const file = new File([new Uint8Array(size)], 'f.bin');
    await expect(stageLocalCopy(file)).resolves.toBe('/tmp/dezavu-stage/stage-1/f.bin');
    const appends = bridge.callsOf('qz_stage_file_append_raw');
    expect(appends.map((call) => (call.payload as Uint8Array).byteLength)).toEqual(slices);
    expect(appends.every((call) => call.headers?.['qz-stage-id'] === 'stage-1')).toBe(true);
    expect(bridge.callsOf('qz_stage_file_begin')[0].payload).toEqual({ fileName: 'f.bin' });
  });
});
