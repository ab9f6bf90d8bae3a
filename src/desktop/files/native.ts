// The shell's local-file commands and the tests of command and method failures shared by the file, LAN and
// drag-out services.
import { getApiErrorCode, getApiErrorMessage } from '../../api/errors';
import { loadInvokeBridge } from '../../platform/bridge/native';
import { toast } from '../../tolvane/ui/toast';
import { FILE_TEXTS } from './texts';

/** True inside the desktop window: the host bridge marker is on the window. */
export function isNativeShell(): boolean {
  return typeof window !== 'undefined' && Boolean(window.__DEZAVU_IPC__);
}

function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  return getApiErrorMessage(error, '');
}

export function isCommandMissingError(error: unknown, name: string): boolean {
  const text = errorText(error);
  if (text.toLowerCase().includes(`command ${name.toLowerCase()} not found`)) return true;
  if (/command\s+[A-Za-z0-9_-]+\s+not found/i.test(text)) return true;
  return /unknown command|not allowed|invoke key/i.test(text);
}

export function isMethodMissingError(error: unknown): boolean {
  if (getApiErrorCode(error) === '10404') return true;
  return /method not found|dezavu_method_not_found/i.test(errorText(error));
}

/** Opens the file, or shows it in its folder; rejects when the bridge or the command fails. */
export async function openOrRevealLocalFile(path: string, reveal: boolean): Promise<void> {
  const invoke = await loadInvokeBridge();
  if (!invoke) throw new Error(FILE_TEXTS.openFailed);
  await invoke(reveal ? 'qz_reveal_local_file' : 'qz_open_local_file', { path });
}

export async function openOrRevealWithNotice(path: string, reveal: boolean): Promise<void> {
  try {
    await openOrRevealLocalFile(path, reveal);
  } catch {
    toast.error(reveal ? FILE_TEXTS.revealFailed : FILE_TEXTS.openFailed);
  }
}

export async function openLocalFile(path: string): Promise<boolean> {
  try {
    await openOrRevealLocalFile(path, false);
    return true;
  } catch {
    return false;
  }
}

/** Whether the file still exists; rejects when the check itself fails. Without a bridge: false. */
export async function localFileExists(path: string): Promise<boolean> {
  const invoke = await loadInvokeBridge();
  if (!invoke) return false;
  return Boolean(await invoke<boolean>('qz_local_file_exists', { path }));
}
