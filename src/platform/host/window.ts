// Window operations of the page's own window (title bar, call alerts).
import { invoke } from './core';
import { listen, type UnlistenFn } from './event';
import { hostIpc } from './ipc';

export interface PhysicalSize {
  width: number;
  height: number;
}

/** Emitted by the host whenever the window's inner size or its maximised state changes. */
export const RESIZED_EVENT = 'dezavu://resize';

export class HostWindow {
  constructor(readonly label: string) {}

  private call<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:window|${op}`, { label: this.label, ...args });
  }

  title(): Promise<string> {
    return this.call('title');
  }
  setTitle(value: string): Promise<void> {
    return this.call('set_title', { value });
  }
  isMaximized(): Promise<boolean> {
    return this.call('is_maximized');
  }
  isMinimized(): Promise<boolean> {
    return this.call('is_minimized');
  }
  isVisible(): Promise<boolean> {
    return this.call('is_visible');
  }
  innerSize(): Promise<PhysicalSize> {
    return this.call('inner_size');
  }
  minimize(): Promise<void> {
    return this.call('minimize');
  }
  unminimize(): Promise<void> {
    return this.call('unminimize');
  }
  toggleMaximize(): Promise<void> {
    return this.call('toggle_maximize');
  }
  /** The title bar's double click. */
  internalToggleMaximize(): Promise<void> {
    return this.call('internal_toggle_maximize');
  }
  /** Goes through the shell's close handling: with a tray the window only hides. */
  close(): Promise<void> {
    return this.call('close');
  }
  show(): Promise<void> {
    return this.call('show');
  }
  setFocus(): Promise<void> {
    return this.call('set_focus');
  }
  /** Call on a primary-button press in the drag region. */
  startDragging(): Promise<void> {
    return this.call('start_dragging');
  }
  onResized(handler: (size: PhysicalSize) => void): Promise<UnlistenFn> {
    return listen<PhysicalSize>(RESIZED_EVENT, (event) => handler(event.payload));
  }
}

export function getCurrentWindow(): HostWindow {
  return new HostWindow(hostIpc().windowLabel);
}

/**
 * Makes `element` the window's drag region: a primary-button press starts a native window move and a
 * double click toggles the maximised state. Presses on buttons and links inside it are left alone.
 * Answers the function that removes the handlers.
 */
export function attachDragRegion(element: HTMLElement, win: HostWindow = getCurrentWindow()): () => void {
  const interactive = (target: EventTarget | null) =>
    target instanceof Element && target.closest('button, a, input, select, textarea, [data-no-drag]') !== null;
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || interactive(event.target)) return;
    if (event.detail === 2) {
      win.internalToggleMaximize().catch(() => {});
    } else {
      win.startDragging().catch(() => {});
    }
  };
  element.addEventListener('mousedown', onMouseDown);
  return () => element.removeEventListener('mousedown', onMouseDown);
}
