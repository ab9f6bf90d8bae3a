// The one open mini app of the page: the launch puts its host record here, the layer in the chat window draws it.
import { useSyncExternalStore } from 'react';
import type { AnyRecord } from '../../lib/object';
import type { QuickFormSchema } from './quickFormSchema';

export interface MiniAppHost {
  sessionUuid: string;
  sessionId: string;
  launchKey: string;
  launchUrl: string;
  frameUrl: string;
  /** The origin every message to and from the frame is checked against. */
  frameOrigin: string;
  initData: string;
  initDataUnsafe: AnyRecord;
  miniApp: AnyRecord;
  buttonText: string;
  originMessageId: number;
  clientInstanceId: string;
  openedAt: string;
  /** A quick form drawn in the panel instead of the frame (no frame address then). */
  quickForm: QuickFormSchema | null;
}

let current: MiniAppHost | null = null;
const listeners = new Set<() => void>();

function set(next: MiniAppHost | null): void {
  current = next;
  listeners.forEach((listener) => listener());
}

export const miniAppHosts = {
  open: (host: MiniAppHost) => set(host),
  close: (sessionUuid?: string) => {
    if (!sessionUuid || current?.sessionUuid === sessionUuid) set(null);
  },
  current: () => current,
  subscribe: (listener: () => void): (() => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
};

export function useMiniAppHost(): MiniAppHost | null {
  return useSyncExternalStore(miniAppHosts.subscribe, miniAppHosts.current, miniAppHosts.current);
}
