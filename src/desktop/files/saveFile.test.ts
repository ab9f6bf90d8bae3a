import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../test/fakeBridge';
import { saveBlobFile } from './saveFile';
import { FILE_TEXTS } from './texts';

const OBJECT_URL = 'blob:dezavu://dezavu.localhost/5aefedd0-6335-4468-b881-873c1556c875';

describe('saveBlobFile in the shell', () => {
  let bridge: FakeBridge;
  let order: string[];

  beforeEach(() => {
    order = [];
    URL.createObjectURL = vi.fn(() => OBJECT_URL);
    URL.revokeObjectURL = vi.fn();
    bridge = installFakeBridge({
      'plugin:download|start': (payload) => {
        order.push('shell');
        const { url } = payload as { url: string };
        setTimeout(() => {
          bridge.emit('qz-chat-download', { url, phase: 'started' });
          bridge.emit('qz-chat-download', { url, phase: 'finished', success: true, path: '/home/u/Загрузки/a.zip' });
        });
        return null;
      },
    });
  });
  afterEach(() => {
    bridge.remove();
    vi.unstubAllGlobals();
  });

  it('reads the blob’s address through the page before the shell saves it under the cleaned name', async () => {
    const cancel = vi.fn(async () => {});
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string) => {
        order.push(`read ${url}`);
        return { body: { cancel } };
      }),
    );
    await expect(saveBlobFile(new Blob(['PK']), '../Архив.zip', 'Вложения.zip')).resolves.toBe('desktop');
    expect(order).toEqual([`read ${OBJECT_URL}`, 'shell']);
    expect(cancel).toHaveBeenCalled();
    expect(bridge.callsOf('plugin:download|start')[0].payload).toEqual({ url: OBJECT_URL, name: '_Архив.zip' });
  });

  it('a blob the page cannot read is not handed to the shell', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => {
        throw new TypeError('Load failed');
      }),
    );
    await expect(saveBlobFile(new Blob(['PK']), 'Архив.zip', 'Вложения.zip')).rejects.toThrow(FILE_TEXTS.startFailed);
    expect(bridge.callsOf('plugin:download|start')).toEqual([]);
  });
});
