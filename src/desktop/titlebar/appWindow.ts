// The current native window, as the title bar uses it: the host's window module, loaded on first use.
// A page outside the desktop window has no window (null) and the title bar's buttons then do nothing.
import type { HostWindow } from '../../platform/host/window';

export type AppWindow = Pick<
  HostWindow,
  | 'isMaximized'
  | 'onResized'
  | 'setTitle'
  | 'minimize'
  | 'toggleMaximize'
  | 'close'
  | 'startDragging'
  | 'internalToggleMaximize'
>;

let current: Promise<AppWindow | null> | null = null;

export function getCurrentAppWindow(): Promise<AppWindow | null> {
  current ??= import('../../platform/host/window')
    .then((module) => (window.__DEZAVU_IPC__ ? module.getCurrentWindow() : null))
    .catch(() => null);
  return current;
}

/** Makes the element the window's drag region (move on press, maximise or restore on double click). */
export async function attachWindowDragRegion(element: HTMLElement): Promise<(() => void) | null> {
  const win = await getCurrentAppWindow();
  if (!win) return null;
  try {
    const module = await import('../../platform/host/window');
    return module.attachDragRegion(element, win as HostWindow);
  } catch {
    return null;
  }
}
