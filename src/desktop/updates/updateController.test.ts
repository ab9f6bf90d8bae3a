import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  IDLE_SNAPSHOT,
  createUpdateController,
  type AvailableUpdate,
  type UpdateProgressEvent,
  type UpdateSnapshot,
} from './updateController';
import { UPDATE_TEXTS } from './texts';

/** An update whose download the test drives notice by notice. */
function fakeUpdate(fields: Partial<AvailableUpdate> = {}) {
  let emit: (event: UpdateProgressEvent) => void = () => undefined;
  let settle: { resolve: () => void; reject: (error: unknown) => void } | null = null;
  const update = {
    version: ' 2.0.0 ',
    currentVersion: '1.0.0',
    body: '  ',
    date: '2030-01-01',
    close: vi.fn(async () => undefined),
    downloadAndInstall: vi.fn(
      (onEvent: (event: UpdateProgressEvent) => void) =>
        new Promise<void>((resolve, reject) => {
          emit = onEvent;
          settle = { resolve, reject };
        }),
    ),
    ...fields,
  };
  return {
    update,
    emit: (event: UpdateProgressEvent) => emit(event),
    finish: () => settle?.resolve(),
    fail: (error: unknown) => settle?.reject(error),
  };
}

function controllerWith(check: () => Promise<AvailableUpdate | null>) {
  const adapter = vi.fn(async () => check);
  const controller = createUpdateController({ loadAdapter: adapter, pollIntervalMs: 0 });
  const seen: UpdateSnapshot[] = [];
  controller.subscribe(() => seen.push(controller.getSnapshot()));
  return { controller, adapter, seen };
}

const view = ({ phase, downloadedBytes, totalBytes, progressPercent }: UpdateSnapshot) => ({
  phase,
  downloadedBytes,
  totalBytes,
  progressPercent,
});

afterEach(() => vi.useRealTimers());

describe('update check', () => {
  it('offers a found update with its info and checks no more afterwards', async () => {
    const { update } = fakeUpdate();
    const check = vi.fn(async () => update);
    const { controller, seen } = controllerWith(check);
    await Promise.all([controller.check(), controller.check()]);
    expect(check).toHaveBeenCalledTimes(1);
    expect(seen.map((s) => s.phase)).toEqual(['checking', 'available']);
    expect(controller.getSnapshot().info).toEqual({
      currentVersion: '1.0.0',
      version: '2.0.0',
      notes: null,
      publishedAt: '2030-01-01',
    });
    await controller.check();
    expect(check).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['no adapter (not in the desktop window)', null],
    ['nothing newer', async () => null],
    ['a failing check', async () => Promise.reject('feed down')],
  ])('%s leaves the controller idle', async (_name, check) => {
    const controller = createUpdateController({ loadAdapter: async () => check, pollIntervalMs: 0 });
    await controller.check();
    expect(controller.getSnapshot()).toEqual(IDLE_SNAPSHOT);
  });

  it('an update without a version is released and not offered; a later check may still find one', async () => {
    const close = vi.fn(() => Promise.reject(new Error('gone')));
    const blank = fakeUpdate({ version: '  ', close });
    const next = fakeUpdate();
    const check = vi.fn().mockResolvedValueOnce(blank.update).mockResolvedValueOnce(next.update);
    const { controller } = controllerWith(check);
    await controller.check();
    expect(close).toHaveBeenCalledTimes(1);
    expect(controller.getSnapshot()).toEqual(IDLE_SNAPSHOT);
    await controller.check();
    expect(controller.getSnapshot().phase).toBe('available');
  });

  it('start checks once now and then every interval', async () => {
    vi.useFakeTimers();
    const check = vi.fn(async () => null);
    const controller = createUpdateController({ loadAdapter: async () => check, pollIntervalMs: 1000 });
    controller.start();
    controller.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(check).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2000);
    expect(check).toHaveBeenCalledTimes(3);
  });
});

describe('update install', () => {
  async function available() {
    const fake = fakeUpdate();
    const { controller, seen } = controllerWith(async () => fake.update);
    await controller.check();
    seen.length = 0;
    return { ...fake, controller, seen };
  }

  it('a download without a total stays indeterminate until the finish notice', async () => {
    const { controller, emit, finish, seen } = await available();
    const installing = controller.install();
    expect(view(controller.getSnapshot())).toEqual({
      phase: 'downloading',
      downloadedBytes: 0,
      totalBytes: null,
      progressPercent: null,
    });
    emit({ event: 'Started', data: { contentLength: null } });
    emit({ event: 'Progress', data: { chunkLength: 400 } });
    emit({ event: 'Progress', data: { chunkLength: -5 } });
    expect(view(controller.getSnapshot())).toEqual({
      phase: 'downloading',
      downloadedBytes: 400,
      totalBytes: null,
      progressPercent: null,
    });
    emit({ event: 'Finished' });
    expect(view(controller.getSnapshot())).toEqual({
      phase: 'installing',
      downloadedBytes: 400,
      totalBytes: null,
      progressPercent: 100,
    });
    finish();
    await installing;
    expect(controller.getSnapshot()).toMatchObject({ phase: 'installing', progressPercent: 100, errorMessage: null });
    expect(seen.every((s) => s.info?.version === '2.0.0')).toBe(true);
  });

  it('with a total, progress is the rounded share, at most 100', async () => {
    const { controller, emit, finish } = await available();
    const installing = controller.install();
    emit({ event: 'Started', data: { contentLength: 1000 } });
    expect(controller.getSnapshot().progressPercent).toBe(0);
    const percents = [4, 1, 500, 900].map((chunkLength) => {
      emit({ event: 'Progress', data: { chunkLength } });
      return controller.getSnapshot().progressPercent;
    });
    expect(percents).toEqual([0, 1, 51, 100]);
    emit({ event: 'Finished' });
    expect(view(controller.getSnapshot())).toEqual({
      phase: 'installing',
      downloadedBytes: 1000,
      totalBytes: 1000,
      progressPercent: 100,
    });
    finish();
    await installing;
  });

  it('a failure shows the error; the kept update is retried, and a running install is shared', async () => {
    const { controller, update, emit, fail, finish } = await available();
    const first = controller.install();
    expect(controller.install()).toBe(first);
    emit({ event: 'Started', data: { contentLength: 10 } });
    fail('signature mismatch');
    await first;
    expect(controller.getSnapshot()).toMatchObject({ phase: 'error', errorMessage: UPDATE_TEXTS.installFailed });

    const retry = controller.install();
    expect(update.downloadAndInstall).toHaveBeenCalledTimes(2);
    expect(controller.getSnapshot()).toMatchObject({ phase: 'downloading', errorMessage: null, totalBytes: null });
    finish();
    await retry;
    expect(controller.getSnapshot().phase).toBe('installing');
    await controller.install();
    expect(update.downloadAndInstall).toHaveBeenCalledTimes(2);
  });

  it('without a found update install does nothing', async () => {
    const controller = createUpdateController({ loadAdapter: async () => null, pollIntervalMs: 0 });
    await controller.install();
    expect(controller.getSnapshot()).toEqual(IDLE_SNAPSHOT);
  });
});
