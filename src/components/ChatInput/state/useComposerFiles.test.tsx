import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { useRuntime } from '../../../test/apiWorld';
import { createAppStore } from '../../../store';
import { setChatId } from '../../../store/chatSlice';
import { toast } from '../../../tolvane/ui';
import { composerFileDrop } from './requestChannels';
import { useComposerState } from './useComposerState';

const api = vi.hoisted(() => ({
  uploads: [] as {
    files: File[];
    gid: unknown;
    sessionId: unknown;
    resolve: (v: unknown) => void;
    reject: (e: unknown) => void;
  }[],
  deletes: [] as Record<string, unknown>[],
  sends: [] as Record<string, unknown>[],
}));

vi.mock('../../../api/upload', () => ({
  uploadChatFiles: (input: { files: File[]; gid: unknown; sessionId: unknown }) =>
    new Promise((resolve, reject) => api.uploads.push({ ...input, resolve, reject })),
  deleteUploadedFiles: (params: Record<string, unknown>) => {
    api.deletes.push(params);
    return Promise.resolve({ success: true });
  },
}));

vi.mock('../../../api/chatApi', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../api/chatApi')>()),
  messageSendRequest: ({ params }: { params: Record<string, unknown> }) => {
    api.sends.push(params);
    return Promise.resolve({ success: true, session_id: params.session_id, message: { id: 77 } });
  },
  messagesList: () => Promise.reject(new Error('offline')),
}));

const image = (n: number) => ({ type: 'img', id: n, small: `/s${n}.jpg`, medium: `/m${n}.jpg`, large: `/l${n}.jpg` });
const picked = (count: number) =>
  Array.from({ length: count }, (_, i) => new File(['x'], `f${i}.png`, { type: 'image/png' }));

let notices: string[] = [];
beforeEach(() => {
  api.uploads.length = 0;
  api.deletes.length = 0;
  api.sends.length = 0;
  notices = [];
  for (const kind of ['warning', 'message', 'error', 'success'] as const) {
    vi.spyOn(toast, kind).mockImplementation((text: unknown) => {
      notices.push(`${kind}: ${String(text)}`);
      return 0;
    });
  }
  composerFileDrop.setValue([]);
  useRuntime({ storageNamespace: 'profile.t' });
});

afterEach(() => {
  vi.restoreAllMocks();
});

function mount() {
  const store = createAppStore();
  store.dispatch(setChatId({ chatId: 'S1' }));
  const wrapper = ({ children }: { children: ReactNode }) => <Provider store={store}>{children}</Provider>;
  return { store, ...renderHook(() => useComposerState(), { wrapper }) };
}

it('an answer that arrives after a chat switch is dropped, and the new chat shows no spinner', async () => {
  const { store, result, unmount } = mount();
  let upload: Promise<void> = Promise.resolve();
  act(() => {
    upload = result.current.sendFiles(picked(2));
  });
  expect(result.current.lengthUploadFiles).toBe(2);
  expect(api.uploads.map((entry) => [entry.files.length, entry.gid, entry.sessionId])).toEqual([[2, 0, 'S1']]);

  act(() => {
    store.dispatch(setChatId({ chatId: 'S2' }));
  });
  expect(result.current.lengthUploadFiles).toBe(0);
  await act(async () => {
    api.uploads[0].resolve({ group_id: 900, gid: 900, files: [image(1), image(2)] });
    await upload;
  });
  expect([result.current.files, result.current.gid, result.current.lengthUploadFiles]).toEqual([[], 0, 0]);

  // The new chat may upload at once: the old upload does not hold it.
  act(() => {
    void result.current.sendFiles(picked(1));
  });
  expect(api.uploads.map((entry) => entry.sessionId)).toEqual(['S1', 'S2']);
  expect(notices).toEqual([]);
  unmount();
});

it('one upload at a time; room for the rest of ten; a failure keeps the files and the group', async () => {
  const { result, unmount } = mount();
  let first: Promise<void> = Promise.resolve();
  act(() => {
    first = result.current.sendFiles(picked(3));
  });
  await act(async () => {
    await result.current.sendFiles(picked(1));
  });
  expect(notices).toEqual(['message: Дождитесь завершения текущей загрузки']);
  await act(async () => {
    api.uploads[0].resolve({ group_id: 900, files: [image(1), image(2), image(3)] });
    await first;
  });
  expect([result.current.files.length, result.current.gid]).toEqual([3, 900]);

  notices = [];
  let second: Promise<void> = Promise.resolve();
  act(() => {
    second = result.current.sendFiles(picked(12));
  });
  expect(notices).toEqual(['warning: Вы выбрали больше 10 файлов, мы убрали последние 5']);
  expect([api.uploads[1].files.length, api.uploads[1].gid]).toEqual([7, 900]);
  expect(result.current.lengthUploadFiles).toBe(7);
  await act(async () => {
    api.uploads[1].reject(Object.assign(new Error('x'), { payload: { err: 'Диск сервера переполнен' } }));
    await second;
  });
  expect(notices.at(-1)).toBe('error: Диск сервера переполнен');
  expect([result.current.files.length, result.current.gid, result.current.lengthUploadFiles]).toEqual([3, 900, 0]);

  // An answer without a file list is a failure too.
  let third: Promise<void> = Promise.resolve();
  act(() => {
    third = result.current.sendFiles(picked(1));
  });
  await act(async () => {
    api.uploads[2].resolve({ group_id: 901 });
    await third;
  });
  expect(notices.at(-1)).toBe('error: Backend не вернул список файлов');
  expect([result.current.files.length, result.current.gid]).toEqual([3, 900]);
  unmount();
});

it('removing the last file resets the group, so the next message carries files 0', async () => {
  const { result, unmount } = mount();
  let upload: Promise<void> = Promise.resolve();
  act(() => {
    upload = result.current.sendFiles(picked(1));
  });
  await act(async () => {
    api.uploads[0].resolve({ group_id: 905, files: [image(1)] });
    await upload;
  });
  expect(result.current.buildSendPayload({})?.payload.files).toBe(905);

  await act(async () => {
    await result.current.previewFiles.handleFileRemove(0);
  });
  expect(api.deletes).toEqual([{ gid: 905, file: '/m1.jpg' }]);
  expect([result.current.files, result.current.gid]).toEqual([[], 0]);

  act(() => result.current.setText('Без файла'));
  await act(async () => {
    expect(await result.current.handleSendMessage({})).toBe(true);
  });
  expect(api.sends.map((body) => [body.text, body.files])).toEqual([['Без файла', 0]]);
  unmount();
});

it('files dropped on the window are uploaded and the channel is emptied after the batch', async () => {
  const { result, unmount } = mount();
  act(() => composerFileDrop.setValue(picked(2)));
  expect(api.uploads.length).toBe(1);
  // A second drop while the first batch is being added is ignored.
  act(() => composerFileDrop.setValue(picked(4)));
  expect(api.uploads.length).toBe(1);
  await act(async () => {
    api.uploads[0].resolve({ group_id: 910, files: [image(1), image(2)] });
    await Promise.resolve();
    await Promise.resolve();
  });
  expect(result.current.files.length).toBe(2);
  expect(composerFileDrop.current).toEqual([]);
  unmount();
});
