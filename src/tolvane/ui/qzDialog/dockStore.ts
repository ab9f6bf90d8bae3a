// The dock of minimised dialog windows: one list per page, in the order the windows were minimised.
import type { ReactNode } from 'react';
import { Emitter } from '../../../lib/emitter';
import { QZ_DIALOG_TEXTS as T } from './texts';

export interface DockItem {
  /** The dialog id. */
  id: string;
  icon: ReactNode;
  title: string;
  onRestore: () => void;
  onClose: () => void;
  /** Grows each time the window is asked to open while docked. */
  attentionKey: number;
  attentionMessage: string | null;
}

export class DockStore {
  private items: DockItem[] = [];
  private readonly changes = new Emitter<{ change: [] }>();

  getItems = (): DockItem[] => this.items;

  subscribe = (listener: () => void): (() => void) => this.changes.on('change', listener);

  has(id: string): boolean {
    return this.items.some((item) => item.id === id);
  }

  put(item: Omit<DockItem, 'attentionKey' | 'attentionMessage'>): void {
    const rest = this.items.filter((held) => held.id !== item.id);
    this.items = [...rest, { ...item, attentionKey: 0, attentionMessage: null }];
    this.changes.emit('change');
  }

  remove(id: string): void {
    if (!this.has(id)) return;
    this.items = this.items.filter((item) => item.id !== id);
    this.changes.emit('change');
  }

  /** The docked window was asked to open again: its button calls for attention. */
  attention(id: string): void {
    if (!this.has(id)) return;
    this.items = this.items.map((item) =>
      item.id === id ? { ...item, attentionKey: item.attentionKey + 1, attentionMessage: T.alreadyOpen } : item,
    );
    this.changes.emit('change');
  }
}

export const dialogDock = new DockStore();

/** The hosts that could draw the dock; only the first one does. */
const hosts: symbol[] = [];
const hostChanges = new Emitter<{ change: [] }>();

export const dockHosts = {
  first: (): symbol | null => hosts[0] ?? null,
  subscribe: (listener: () => void): (() => void) => hostChanges.on('change', listener),
  join(token: symbol): () => void {
    hosts.push(token);
    hostChanges.emit('change');
    return () => {
      const at = hosts.indexOf(token);
      if (at >= 0) hosts.splice(at, 1);
      hostChanges.emit('change');
    };
  },
};

export const DOCK_ROOT_ID = 'qz-dialog-dock-root';

/** The dock's one element, at the end of the body. */
export function ensureDockRoot(): HTMLElement {
  let element = document.getElementById(DOCK_ROOT_ID);
  if (!element) {
    element = document.createElement('div');
    element.id = DOCK_ROOT_ID;
    document.body.appendChild(element);
  }
  return element;
}
