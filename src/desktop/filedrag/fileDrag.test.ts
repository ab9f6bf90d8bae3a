import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/client';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { toast } from '../../tolvane/ui/toast';
import { getDownloadedFileStore, type FileContext } from '../files/downloadedFiles';
import {
  currentSelection,
  handleDragStatus,
  initFileDrag,
  isFileDragActive,
  resetFileDragForTests,
  startFileDrag,
  toggleFileDragSelection,
} from './fileDrag';
import { DRAG_TEXTS } from './texts';

const context: FileContext = { sessionId: 's-1', messageId: 7 };
const fileOf = (id: number) => ({ id, name: `f${id}.txt`, size: 10 });

describe('drag-out', () => {
  let bridge: FakeBridge;

  beforeEach(async () => {
    resetFileDragForTests();
    localStorage.clear();
    bridge = installFakeBridge({
      qz_file_drag_available: () => true,
      qz_file_drag_begin: () => null,
      qz_file_drag_resolve: () => null,
      qz_file_drag_cancel: () => null,
      qz_local_file_exists: () => false,
      qz_lan_cache_lookup: () => null,
    });
    // jsdom draws nothing: the drag image is the browser suite's business.
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    await initFileDrag();
  });

  afterEach(() => {
    bridge.remove();
    vi.restoreAllMocks();
  });

  it('refuses a selection of 101 files and calls nothing', async () => {
    const error = vi.spyOn(toast, 'error');
    for (let id = 1; id <= 101; id += 1) toggleFileDragSelection(fileOf(id), context);
    expect(currentSelection()).toHaveLength(101);
    await startFileDrag(fileOf(1), context);
    expect(error).toHaveBeenCalledWith(DRAG_TEXTS.tooMany);
    expect(bridge.callsOf('qz_file_drag_begin')).toHaveLength(0);
    expect(isFileDragActive()).toBe(false);
  });

  it('answers a file it cannot get with {error}, and a deleted saved copy with its URL', async () => {
    const gone = fileOf(1);
    const broken = fileOf(2);
    const handle = getDownloadedFileStore(gone);
    handle?.registry.remember(handle.key, '/home/u/Downloads/f1.txt');
    vi.spyOn(apiClient, 'post').mockImplementation(async (_url: string, body?: unknown) => {
      if ((body as { file_id: number }).file_id === 2) throw new Error('Нет доступа к файлу');
      return {
        data: { success: true, data: { url: 'https://x.test/v/1', download_url: 'https://x.test/d/1', size: 10 } },
      };
    });
    toggleFileDragSelection(gone, context);
    toggleFileDragSelection(broken, context);
    await startFileDrag(gone, context);

    const begin = bridge.callsOf('qz_file_drag_begin')[0].payload as {
      items: Record<string, unknown>[];
      preview: unknown;
    };
    expect(begin.items).toEqual([
      { key: '0', name: 'f1.txt', size: 10, path: '/home/u/Downloads/f1.txt' },
      { key: '1', name: 'f2.txt', size: 10 },
    ]);
    const resolves = bridge
      .callsOf('qz_file_drag_resolve')
      .map((call) => call.payload as { key: string; source: unknown });
    expect(resolves.sort((a, b) => a.key.localeCompare(b.key))).toEqual([
      expect.objectContaining({ key: '0', source: { url: 'https://x.test/d/1', size: 10 } }),
      expect.objectContaining({ key: '1', source: { error: 'Нет доступа к файлу' } }),
    ]);
    expect(isFileDragActive()).toBe(true);
  });

  it('shows one toast for repeated errors of a file and closes on the final status', async () => {
    vi.spyOn(apiClient, 'post').mockRejectedValue(new Error('нет'));
    const error = vi.spyOn(toast, 'error');
    const info = vi.spyOn(toast, 'info');
    toggleFileDragSelection(fileOf(1), context);
    toggleFileDragSelection(fileOf(2), context);
    await startFileDrag(fileOf(1), context);
    const id = (bridge.callsOf('qz_file_drag_begin')[0].payload as { id: string }).id;
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    error.mockClear();
    const status = { id, key: '0', state: 'error', received: 0, total: null, path: null, error: 'нет' };
    for (let i = 0; i < 5; i += 1) handleDragStatus(status);
    expect(error).toHaveBeenCalledTimes(1);
    handleDragStatus({ ...status, key: null, state: 'failed', error: null });
    expect(info).toHaveBeenCalledWith(DRAG_TEXTS.partial, { description: DRAG_TEXTS.partialHint });
    expect(isFileDragActive()).toBe(false);
    expect(currentSelection()).toHaveLength(2);
  });

  it('a begin refusal of the shell ends the operation with its text', async () => {
    bridge.handlers.qz_file_drag_begin = () => {
      throw 'Дождитесь завершения переноса';
    };
    vi.spyOn(apiClient, 'post').mockRejectedValue(new Error('нет'));
    const error = vi.spyOn(toast, 'error');
    await startFileDrag(fileOf(3), context);
    expect(error).toHaveBeenCalledWith('Дождитесь завершения переноса');
    expect(isFileDragActive()).toBe(false);
  });
});
