import { act, renderHook } from '@testing-library/react';
import { apiFiles } from '../../api/clients';
import { useTaskFileUploads } from './useTaskFileUploads';

afterEach(() => vi.restoreAllMocks());

it('empty files upload nothing', async () => {
  const post = vi.spyOn(apiFiles, 'post');
  const { result } = renderHook(() => useTaskFileUploads(() => undefined));
  await act(() => result.current.upload([new File([], 'a.txt'), new File([], 'b.txt')]));
  expect(post).not.toHaveBeenCalled();
  expect(result.current.files).toEqual([]);
});

it('each batch goes into the group the first one made; a failure keeps what was uploaded', async () => {
  const post = vi
    .spyOn(apiFiles, 'post')
    .mockResolvedValueOnce({ data: { success: true, files: [{ url: '/f/1.png', name: '1.png' }], group_id: 44 } })
    .mockRejectedValueOnce({ response: { data: { error: 'Слишком большой файл' } } });
  const errors: string[] = [];
  const { result } = renderHook(() => useTaskFileUploads((text) => errors.push(text)));
  await act(() => result.current.upload([new File(['x'], '1.png')]));
  await act(() => result.current.upload([new File(['y'], '2.png')]));
  const second = post.mock.calls[1][1] as FormData;
  expect([second.get('group_id'), second.getAll('files[]').length]).toEqual(['44', 1]);
  expect(result.current.files.map((file) => file.name)).toEqual(['1.png']);
  expect(result.current.groupId).toBe(44);
  expect(errors).toEqual(['Слишком большой файл']);
});
