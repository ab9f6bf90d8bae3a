import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Toaster } from 'sonner';
import '../testing/domStubs';
import { liteModalQueue, type UploadOptions } from './queue';
import { qzLiteModal } from './qzLiteModal';
import { QzLiteModalHost } from './QzLiteModalHost';
import { MAX_UPLOAD_BYTES, acceptList, formatUploadSize, uploadRefusal } from './uploadRules';

function sizedFile(name: string, size: number, type: string): File {
  const file = new File(['x'], name, { type });
  Object.defineProperty(file, 'size', { value: size });
  return file;
}

describe('qzLiteModal.confirm', () => {
  it('shows a second confirmation only after the first is answered, each promise with its own answer', async () => {
    const user = userEvent.setup();
    const first = qzLiteModal.confirm('Удалить чат?');
    const second = qzLiteModal.confirm({ title: 'Выйти из группы?', successText: 'Выйти', cancelText: 'Остаться' });

    const dialog = await screen.findByRole('dialog', { name: 'Диалог' });
    expect(within(dialog).getByText('Удалить чат?')).toBeTruthy();
    expect(screen.queryByText('Выйти из группы?')).toBeNull();
    expect(document.getElementById('qz-lite-modal-host')).toBeTruthy();

    await user.click(within(dialog).getByRole('button', { name: 'Да' }));
    await expect(first).resolves.toBe(true);

    await screen.findByText('Выйти из группы?');
    expect(screen.queryByText('Удалить чат?')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Остаться' }));
    await expect(second).resolves.toBe(false);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(liteModalQueue.getCurrent()).toBeNull();
  });
});

describe('upload rules', () => {
  it.each([
    ['a.PDF', 'application/pdf', null],
    ['photo.png', 'image/png', null],
    ['a.txt', 'text/plain', 'a.txt: Недопустимый тип файла'],
  ])('accept ".pdf, image/*": %s', (name, type, refusal) => {
    expect(uploadRefusal(sizedFile(name, 10, type), acceptList('.pdf, image/*'))).toBe(refusal);
  });

  it('takes a file of exactly 10 MiB and refuses one byte more', () => {
    const any = acceptList('*/*');
    expect(uploadRefusal(sizedFile('big.bin', MAX_UPLOAD_BYTES, ''), any)).toBeNull();
    expect(uploadRefusal(sizedFile('big.bin', MAX_UPLOAD_BYTES + 1, ''), any)).toBe('big.bin: Файл слишком большой');
  });

  it.each([
    [1536, '1.5 kb '],
    [1024 * 1023, '1023.0 kb '],
    [1024 * 1024, '- 1.0 mb'],
    [MAX_UPLOAD_BYTES, '- 10.0 mb'],
  ])('size %d reads %j', (bytes, text) => {
    expect(formatUploadSize(bytes)).toBe(text);
  });
});

describe('upload dialog', () => {
  it('adds a 10 MiB file, refuses 10 MiB + 1, uploads with progress and closes when done', async () => {
    const user = userEvent.setup();
    render(
      <>
        <QzLiteModalHost />
        <Toaster />
      </>,
    );
    let finish: () => void = () => {};
    let report: UploadOptions['onUploadStateChange'] = () => {};
    const onSuccess = vi.fn(
      (_files: File[], _ids: string[], options: UploadOptions) =>
        new Promise<void>((resolve) => {
          report = options.onUploadStateChange;
          finish = resolve;
        }),
    );
    act(() => liteModalQueue.open({ type: 'upload-file', accept: '*/*', onSuccess }));

    const dialog = await screen.findByRole('dialog', { name: 'Загрузка файлов' });
    expect(within(dialog).getByText('Нет загруженных файлов')).toBeTruthy();
    const picker = within(dialog).getByTestId<HTMLInputElement>('qz-upload-picker');
    fireEvent.change(picker, {
      target: {
        files: [
          sizedFile('fits.bin', MAX_UPLOAD_BYTES, 'application/octet-stream'),
          sizedFile('over.bin', MAX_UPLOAD_BYTES + 1, 'application/octet-stream'),
        ],
      },
    });

    expect(await screen.findByText('over.bin: Файл слишком большой')).toBeTruthy();
    expect(await screen.findByText('Файл добавлен')).toBeTruthy();
    expect(within(dialog).getByText('Файлы: 1')).toBeTruthy();
    expect(within(dialog).getByText('fits.bin')).toBeTruthy();
    expect(within(dialog).queryByText('over.bin')).toBeNull();

    await user.click(within(dialog).getByRole('button', { name: 'Готово' }));
    expect(onSuccess).toHaveBeenCalledTimes(1);
    expect(onSuccess.mock.calls[0][0].map((file) => file.name)).toEqual(['fits.bin']);
    expect(onSuccess.mock.calls[0][1]).toEqual([]);
    expect(within(dialog).getByRole('button', { name: 'Загружаем…' })).toHaveProperty('disabled', true);
    expect(within(dialog).getByRole('button', { name: 'Закрыть' })).toHaveProperty('disabled', true);

    act(() => report({ total: 1, completed: 0, failed: 0, items: [{ status: 'uploading', progress: 42 }] }));
    expect(within(dialog).getByText('Загрузка 42%')).toBeTruthy();
    expect(within(dialog).getByText('Отправлено 0 из 1')).toBeTruthy();

    await act(async () => finish());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(liteModalQueue.getCurrent()).toBeNull();
  });

  it('the link field takes pasted text but not typed letters', async () => {
    render(<QzLiteModalHost />);
    act(() => liteModalQueue.open({ type: 'upload-file' }));
    const field = screen.getByPlaceholderText('Вставьте ссылку на файл');
    expect(fireEvent.keyDown(field, { key: 'a' })).toBe(false);
    expect(fireEvent.keyDown(field, { key: 'v', ctrlKey: true })).toBe(true);
    expect(fireEvent.keyDown(field, { key: 'ArrowLeft' })).toBe(true);
    act(() => liteModalQueue.close());
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});
