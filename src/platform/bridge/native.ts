// The page's one way into native commands. The host's page API module is part of the entry script: a page opened
// outside the desktop window (a preview in a plain browser) still boots, since the module only looks for the host's
// bridge when it is called, and the first command goes out in the same task as the boot.
import { invoke, isDesktopHost, type InvokeArgs, type InvokeOptions } from '../host/core';
import { CONSOLE } from '../texts';

export type InvokeFn = <T = unknown>(cmd: string, args?: InvokeArgs, options?: InvokeOptions) => Promise<T>;

/** Answers the host's invoke function, or null when there is no host bridge. */
export async function loadInvokeBridge(): Promise<InvokeFn | null> {
  return isDesktopHost() ? invoke : null;
}

/** Calls a native command; a rejection is the command's error text (a string). */
export async function invokeNative<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = await loadInvokeBridge();
  if (!bridge) throw new Error(CONSOLE.invokeBridgeMissing);
  return bridge<T>(cmd, args ?? {});
}
