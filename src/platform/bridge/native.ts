// The page's one way into native commands. The host's page API module is part of the entry script: a page opened
// outside the desktop window (a preview in a plain browser) still boots, since the module only looks for the host's
// bridge when it is called, and the first command goes out in the same task as the boot.
import * as hostCore from '../host/core';
import type { InvokeArgs, InvokeOptions } from '../host/core';
import { CONSOLE } from '../texts';

export type InvokeFn = <T = unknown>(cmd: string, args?: InvokeArgs, options?: InvokeOptions) => Promise<T>;

type HostCore = Partial<typeof hostCore> | null | undefined;

function bridgeOf(core: HostCore): InvokeFn | null {
  if (!core || typeof core.invoke !== 'function' || typeof core.isDesktopHost !== 'function') return null;
  return core.isDesktopHost() ? core.invoke : null;
}

/** Answers the host's invoke function, or null when the module has none or there is no host bridge. */
export async function loadInvokeBridge(): Promise<InvokeFn | null> {
  try {
    return bridgeOf(hostCore);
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
