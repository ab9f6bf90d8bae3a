import { render } from '@testing-library/react';
import { forwardRef, useImperativeHandle } from 'react';
import {
  fileDraftEntry,
  groupIdText,
  QzFileField,
  type DraftRegistryEntry,
  type FileUploaderHandle,
  type FileUploaderProps,
} from './QzFileField';

function handleWith(dirty: boolean, finalGid: unknown) {
  return {
    getState: () => ({ isDirty: dirty }),
    commit: vi.fn(async () => ({ finalGid })),
    discard: vi.fn(async () => {
      throw new Error('gone');
    }),
  } satisfies FileUploaderHandle;
}

describe('the file field on save', () => {
  it('an untouched draft is discarded (its failure ignored) and gives no patch', async () => {
    const handle = handleWith(false, '77');
    const entry = fileDraftEntry(() => handle, 'files1', ['docs']);
    await expect(entry.getPatches()).resolves.toEqual([]);
    expect(handle.discard).toHaveBeenCalledOnce();
    expect(handle.commit).not.toHaveBeenCalled();
  });

  it.each([
    ['77', '77'],
    [91, '91'],
    ['', '0'],
    [undefined, '0'],
  ])('a dirty draft commits and writes the final group %j as %j', async (finalGid, written) => {
    const entry = fileDraftEntry(() => handleWith(true, finalGid), 'files1', ['docs']);
    await expect(entry.getPatches()).resolves.toEqual([{ nodeId: 'files1', path: ['docs'], value: written }]);
  });

  it('a failing commit fails the preparation', async () => {
    const handle = {
      ...handleWith(true, '77'),
      commit: async () => Promise.reject(new Error('Draft token is missing')),
    };
    await expect(fileDraftEntry(() => handle, 'n', []).getPatches()).rejects.toThrow('Draft token is missing');
  });

  it('registers under node::pathKey with the scope key and source group, and unregisters on unmount', () => {
    const seen: FileUploaderProps[] = [];
    const Uploader = forwardRef<FileUploaderHandle, FileUploaderProps>(function Uploader(props, ref) {
      seen.push(props);
      useImperativeHandle(ref, () => handleWith(false, '77'));
      return null;
    });
    const entries = new Map<string, DraftRegistryEntry>();
    const registry = {
      register: (key: string, entry: DraftRegistryEntry) => void entries.set(key, entry),
      unregister: (key: string) => void entries.delete(key),
    };
    const { unmount } = render(
      <QzFileField
        Uploader={Uploader}
        value=" "
        registry={registry}
        formInstanceId="f1"
        nodeId="files1"
        path={['docs']}
        pathKey="pabc_8"
        multiple
      />,
    );
    expect(seen[0]).toMatchObject({ sourceGid: '0', draftScopeKey: 'f1::files1::pabc_8', multiple: true });
    expect([...entries.keys()]).toEqual(['files1::pabc_8']);
    unmount();
    expect(entries.size).toBe(0);
    expect(groupIdText(12)).toBe('12');
  });
});
