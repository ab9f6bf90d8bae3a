// Whether the page is shown and focused, and the host-embedding hooks, which are inert in the desktop window.
import { Emitter } from '../../lib/emitter';

type Listener = () => void;

let shown = true;
let installed = false;
const activity = new Emitter<{ change: [] }>();

function documentVisible(): boolean {
  try {
    return document.visibilityState !== 'hidden';
  } catch {
    return true;
  }
}

export function isPageActive(): boolean {
  if (typeof document === 'undefined') return false;
  install();
  return documentVisible() && shown;
}

function install(): void {
  if (installed || typeof window === 'undefined') return;
  installed = true;
  let last = isPageActive();
  const check = () => {
    const now = isPageActive();
    if (now === last) return;
    last = now;
    activity.emit('change');
  };
  document.addEventListener('visibilitychange', check);
  window.addEventListener('pagehide', () => {
    shown = false;
    check();
  });
  window.addEventListener('pageshow', () => {
    shown = true;
    check();
  });
  // Host messages need a host context, which the desktop window never has.
  window.addEventListener('message', () => undefined);
}

export function subscribePageActivity(listener: Listener): () => void {
  install();
  return activity.on('change', listener);
}

function topWindow(): Window {
  try {
    return window.top && window.top.document ? window.top : window;
  } catch {
    return window;
  }
}

export function hasPageFocus(): boolean {
  if (!isPageActive()) return false;
  try {
    return topWindow().document.hasFocus();
  } catch {
    return document.hasFocus();
  }
}

export function subscribePageFocus(listener: Listener): () => void {
  const target = topWindow();
  target.addEventListener('focus', listener);
  target.addEventListener('blur', listener);
  const stopActivity = subscribePageActivity(listener);
  return () => {
    target.removeEventListener('focus', listener);
    target.removeEventListener('blur', listener);
    stopActivity();
  };
}

export const isEmbeddedInHost = (): boolean => false;
export const requestHostSnapshot = async (): Promise<null> => null;
export const openMediaInHost = async (): Promise<boolean> => false;
export const closeHostMedia = (): void => undefined;
export const getHostVisit = (): null => null;
export const onHostConversationOpen = (listener: (...args: unknown[]) => void): (() => void) => {
  void listener;
  return () => undefined;
};
