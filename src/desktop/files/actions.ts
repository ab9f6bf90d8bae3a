// Message file actions: access URLs, saving into "Загрузки", opening, revealing and the clipboard.
import { chatApiUrl } from '../../api/chatApi';
import { apiClient, chatApiPost } from '../../api/client';
import { savedFileNameOf } from '../../api/decoders/file';
import { asRecord } from '../../api/records';
import { appStore } from '../../store';
import { patchMessageFiles } from '../../store/chatMessagesSlice';
import { toast } from '../../tolvane/ui/toast';
import { resolveApiUrl } from '../../platform/runtime/chatRuntime';
import { chatDownloadWatcher } from './downloadWatcher';
import { getDownloadedFileStore, type FileContext, type MessageFile } from './downloadedFiles';
import { openLocalFile, openOrRevealWithNotice } from './native';
import { FILE_TEXTS } from './texts';

const IMAGE_LIMIT_BYTES = 64 * 1024 * 1024;
const IMAGE_LIMIT_PIXELS = 64_000_000;

export interface SaveOptions {
  open?: boolean;
  onSaved?: (path: string) => void;
  onStarted?: () => void;
}

export async function saveDownloadedFile(url: string, name: string, options: SaveOptions = {}): Promise<string> {
  const path = await chatDownloadWatcher.download(url, name, options.onStarted);
  try {
    options.onSaved?.(path);
  } catch {
    toast.warning(FILE_TEXTS.rememberFailed);
  }
  if (options.open && !(await openLocalFile(path))) {
    toast.error(FILE_TEXTS.savedOpenFailed, {
      description: name,
      action: { label: FILE_TEXTS.inFolder, onClick: () => void openOrRevealWithNotice(path, true) },
    });
    return path;
  }
  toast.success(options.open ? FILE_TEXTS.opened : FILE_TEXTS.saved, {
    description: name,
    duration: 10_000,
    action: { label: FILE_TEXTS.open, onClick: () => void openOrRevealWithNotice(path, false) },
    cancel: { label: FILE_TEXTS.inFolder, onClick: () => void openOrRevealWithNotice(path, true) },
  });
  return path;
}

const SIZE_UNITS = ['Б', 'КБ', 'МБ', 'ГБ'];

export function formatFileSize(bytes: unknown): string {
  if (bytes === null || bytes === undefined || bytes === '') return '';
  const value = Number(bytes);
  if (!Number.isFinite(value) || value < 0) return '';
  const unit = value === 0 ? 0 : Math.min(3, Math.max(0, Math.floor(Math.log(value) / Math.log(1024))));
  const number = value / 1024 ** unit;
  const text = new Intl.NumberFormat('ru-RU', { maximumFractionDigits: unit === 0 ? 0 : 1 }).format(number);
  return `${text} ${SIZE_UNITS[unit]}`;
}

export function pickFileByName(files: MessageFile[] | null | undefined, name: unknown): MessageFile | undefined {
  const list = Array.isArray(files) ? files : [];
  if (list.length === 1) return list[0];
  const found = list.filter((file) => file.name === name);
  return found.length === 1 ? found[0] : undefined;
}

export interface FileAccess {
  url: string;
  download_url: string;
  name?: string;
  size?: number;
  [key: string]: unknown;
}

export async function getMessageFileAccess(file: MessageFile, context: FileContext): Promise<FileAccess> {
  let target = file;
  if (file.storage_mode === 'remote_pending') {
    const answer = asRecord(
      await chatApiPost(
        chatApiUrl('messageFileMaterialize'),
        { session_id: context.sessionId, message_id: context.messageId },
        { suppressErrorAlert: true },
      ),
    );
    const data = asRecord(answer?.data);
    if (!data || !Array.isArray(data.files)) throw new Error(FILE_TEXTS.materializeFailed);
    const files = (data.files as unknown[]).filter((item): item is MessageFile => Boolean(asRecord(item)));
    appStore.dispatch(patchMessageFiles({ messageId: context.messageId, files, filesGroupId: data.files_group_id }));
    const picked = pickFileByName(files, file.name);
    if (!picked) throw new Error(FILE_TEXTS.pickAgain);
    target = picked;
  }
  const response = await apiClient.post<unknown>(
    '/api/Chat/messageFileAccess',
    { session_id: context.sessionId, message_id: context.messageId, file_id: Number(target.id) },
    { suppressErrorAlert: true, timeout: 30_000 },
  );
  const data = asRecord(asRecord(response.data)?.data);
  if (!data || !data.url || !data.download_url) throw new Error(FILE_TEXTS.accessFailed);
  const access: FileAccess = { ...data, url: resolveApiUrl(data.url), download_url: resolveApiUrl(data.download_url) };
  return access;
}

export async function imageBlobForClipboard(file: MessageFile, context: FileContext): Promise<Blob> {
  const access = await getMessageFileAccess(file, context);
  if (typeof access.size === 'number' && access.size > IMAGE_LIMIT_BYTES) throw new Error(FILE_TEXTS.imageTooLarge);
  const response = await fetch(access.url, { credentials: 'omit', referrerPolicy: 'no-referrer' });
  if (!response.ok) throw new Error(FILE_TEXTS.imageFetchFailed);
  const blob = await response.blob();
  if (blob.size > IMAGE_LIMIT_BYTES) throw new Error(FILE_TEXTS.imageTooLarge);
  if (!blob.type.startsWith('image/')) throw new Error(FILE_TEXTS.notImage);
  const bitmap = await createImageBitmap(blob);
  try {
    if (bitmap.width * bitmap.height > IMAGE_LIMIT_PIXELS) throw new Error(FILE_TEXTS.imageTooLarge);
    if (blob.type === 'image/png') return blob;
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context2d = canvas.getContext('2d');
    if (!context2d) throw new Error(FILE_TEXTS.copyImageUnavailable);
    context2d.drawImage(bitmap, 0, 0);
    const png = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!png) throw new Error(FILE_TEXTS.imageEncodeFailed);
    return png;
  } finally {
    bitmap.close();
  }
}

export async function copyTextToClipboard(text: unknown): Promise<boolean> {
  const value = String(text ?? '').trim();
  if (!value) return false;
  try {
    await navigator.clipboard.writeText(value);
    return true;
  } catch {
    try {
      const area = document.createElement('textarea');
      area.value = value;
      area.style.position = 'fixed';
      area.style.left = '-9999px';
      document.body.appendChild(area);
      area.focus();
      area.select();
      const done = document.execCommand('copy');
      area.remove();
      return done;
    } catch {
      return false;
    }
  }
}

export type FileAction = 'open' | 'download' | 'redownload' | 'reveal' | 'copyImage' | 'copyName';

const runningActions = new Set<string>();

export async function runFileAction(action: FileAction, file: MessageFile, context: FileContext): Promise<void> {
  const handle = action === 'copyImage' || action === 'copyName' ? null : getDownloadedFileStore(file);
  const runningKey = handle
    ? `${handle.scope}:${handle.key}`
    : [context.sessionId, context.messageId, String(file.id ?? ''), action].join(':');
  if (runningActions.has(runningKey)) return;
  runningActions.add(runningKey);
  let toastId: string | number | undefined;
  try {
    if (handle && action !== 'redownload') {
      const saved = await handle.registry.refresh(handle.key);
      if (saved) {
        await openOrRevealWithNotice(saved, action === 'reveal');
        return;
      }
      if (action === 'reveal') {
        toast.info(FILE_TEXTS.savedMissing);
        return;
      }
    }
    handle?.registry.setBusy(handle.key, true);
    toastId = toast.loading(action === 'copyImage' ? FILE_TEXTS.copyingImage : FILE_TEXTS.preparing);
    if (action === 'copyImage') {
      if (!navigator.clipboard?.write || typeof ClipboardItem === 'undefined') {
        throw new Error(FILE_TEXTS.clipboardRefused);
      }
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': imageBlobForClipboard(file, context) })]);
      const gif = /\.gif$/i.test(String(file.name ?? ''));
      toast.success(gif ? FILE_TEXTS.frameCopied : FILE_TEXTS.imageCopied, { id: toastId });
    } else if (action === 'copyName') {
      if (!(await copyTextToClipboard(file.name))) throw new Error(FILE_TEXTS.copyNameFailed);
      toast.success(FILE_TEXTS.nameCopied, { id: toastId });
    } else {
      const access = await getMessageFileAccess(file, context);
      const id = toastId;
      await saveDownloadedFile(access.download_url, String(savedFileNameOf(access, file) ?? ''), {
        open: action === 'open',
        onSaved: (path) => handle?.registry.remember(handle.key, path),
        onStarted: () => void toast.loading(FILE_TEXTS.downloading, { id }),
      });
      toast.dismiss(toastId);
    }
  } catch (error) {
    const text = error instanceof Error && error.message ? error.message : FILE_TEXTS.actionFailed;
    toast.error(text, { id: toastId });
  } finally {
    handle?.registry.setBusy(handle.key, false);
    runningActions.delete(runningKey);
  }
}
