// The current native window, as the title bar uses it. Operations go through the host bridge by their
// facility names; a page outside the desktop window has no window (null) and the buttons do nothing.
import { hostIpc } from '../host/ipc';

export interface AppWindow {
  isMaximized(): Promise<boolean>;
  onResized(handler: () => void): Promise<() => void>;
  setTitle(title: string): Promise<void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
  startDragging(): Promise<void>;
  /** The drag region's double-click: maximise or restore as the platform does for a native title bar. */
  internalToggleMaximize(): Promise<void>;
}

export const RESIZED_EVENT = 'dezavu://resize';

function windowCall<T>(operation: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = hostIpc();
  return ipc.invoke(`plugin:window|${operation}`, { label: ipc.windowLabel, ...args }) as Promise<T>;
}

function createAppWindow(): AppWindow {
  return {
    isMaximized: () => windowCall<boolean>('is_maximized').then(Boolean),
    // The host reports every size or maximised-state change of the window, also those made outside the
    // page; the page's own resize event covers a host that cannot deliver events.
    onResized: async (handler) => {
      const ipc = hostIpc();
      const id = ipc.listen(RESIZED_EVENT, () => handler());
      window.addEventListener('resize', handler);
      return () => {
        ipc.unlisten(RESIZED_EVENT, id);
        window.removeEventListener('resize', handler);
      };
    },
    setTitle: (title) => windowCall<void>('set_title', { value: title }),
    minimize: () => windowCall<void>('minimize'),
    toggleMaximize: () => windowCall<void>('toggle_maximize'),
    close: () => windowCall<void>('close'),
    startDragging: () => windowCall<void>('start_dragging'),
    internalToggleMaximize: () => windowCall<void>('internal_toggle_maximize'),
  };
}

let current: AppWindow | null | undefined;

export async function getCurrentAppWindow(): Promise<AppWindow | null> {
  if (current !== undefined) return current;
  try {
    hostIpc();
    current = createAppWindow();
  } catch {
    current = null;
  }
  return current;
}
