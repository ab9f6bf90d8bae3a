// The message menu's entry: which bubble asked for the menu, where and with what. The menu itself renders from
// here; one entry at a time, so opening a menu closes the one before.
import { useSyncExternalStore } from 'react';
import type { AnyRecord } from '../../api/records';
import { Emitter } from '../../lib/emitter';

export interface MessageMenuContext {
  attachmentId?: string;
  onOpenAttachment?: () => void;
  selectedText?: string;
  linkUrl?: string;
}

export interface MessageMenuEntry {
  message: AnyRecord;
  sessionId: string;
  anchor: HTMLElement | null;
  container: HTMLElement | null;
  placement: 'left' | 'right';
  /** Pointer position for a menu opened by right click or touch. */
  point?: { x: number; y: number };
  context?: MessageMenuContext;
  onClose: () => void;
  onDeleteMessage: () => void;
}

let current: MessageMenuEntry | null = null;
const changes = new Emitter<{ change: [] }>();

// The menu's UI registers itself while mounted. Until one is, no bubble offers the menu: no button, and neither a
// right click nor a tap opens an empty one.
let hosts = 0;
const hostChanges = new Emitter<{ change: [] }>();

/** Called by the menu's UI on mount; answers the call that unregisters it. */
export function registerMessageMenuHost(): () => void {
  hosts += 1;
  hostChanges.emit('change');
  let registered = true;
  return () => {
    if (!registered) return;
    registered = false;
    hosts -= 1;
    hostChanges.emit('change');
  };
}

const hasHost = () => hosts > 0;
const subscribeHosts = (listener: () => void) => hostChanges.on('change', listener);

/** Whether a menu UI is mounted, so that opening the menu shows something. */
export function useMessageMenuAvailable(): boolean {
  return useSyncExternalStore(subscribeHosts, hasHost, hasHost);
}

function publish(): void {
  changes.emit('change');
}

export function openMessageMenu(entry: MessageMenuEntry): void {
  const previous = current;
  current = entry;
  if (previous && previous !== entry) previous.onClose();
  publish();
}

/** Closes the menu; with an entry, only when that entry is the open one. */
export function closeMessageMenu(entry?: MessageMenuEntry | null): void {
  if (!current || (entry && current !== entry)) return;
  const closing = current;
  current = null;
  closing.onClose();
  publish();
}

export function currentMessageMenu(): MessageMenuEntry | null {
  return current;
}

export function subscribeMessageMenu(listener: () => void): () => void {
  return changes.on('change', listener);
}

export function useMessageMenuEntry(): MessageMenuEntry | null {
  return useSyncExternalStore(subscribeMessageMenu, currentMessageMenu, currentMessageMenu);
}
