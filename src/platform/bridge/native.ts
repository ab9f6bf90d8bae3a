// The page's one way into native commands. The host's page API module is loaded on first use so that
// a page opened outside the desktop window (a preview in a plain browser) still boots.
import type { InvokeArgs, InvokeOptions } from '../host/core';
import { CONSOLE } from '../texts';

export type InvokeFn = <T = unknown>(cmd: string, args?: InvokeArgs, options?: InvokeOptions) => Promise<T>;

/** Answers the host's invoke function, or null when the module cannot be loaded or there is no host bridge. */
export async function loadInvokeBridge(): Promise<InvokeFn | null> {
  try {
    const core = await import('../host/core');
    if (!core || typeof core.invoke !== 'function' || !core.isDesktopHost()) return null;
    return core.invoke;
  } catch {
    return null;
  }
}

/** Calls a native command; a rejection is the command's error text (a string). */
export async function invokeNative<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const invoke = await loadInvokeBridge();
  if (!invoke) throw new Error(CONSOLE.invokeBridgeMissing);
  return invoke<T>(cmd, args ?? {});
}
