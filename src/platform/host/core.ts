// Page side of the command bridge.
import { failureText } from '../../lib/failure';
import { hostIpc } from './ipc';

export type InvokeArgs = Record<string, unknown> | Uint8Array | ArrayBuffer | null | undefined;

export interface InvokeOptions {
  headers?: Record<string, string>;
}

/** Calls a native command or a facility operation; rejects with the error text as a string. */
export async function invoke<T = unknown>(cmd: string, args?: InvokeArgs, options?: InvokeOptions): Promise<T> {
  try {
    return (await hostIpc().invoke(cmd, args ?? {}, options?.headers)) as T;
  } catch (error) {
    throw failureText(error);
  }
}

export function isDesktopHost(): boolean {
  return typeof window !== 'undefined' && Boolean(window.__DEZAVU_IPC__);
}
