// The draft registry: fields that keep drafts (the file field) register how to commit and drop them.
import { createContext, useContext } from 'react';
import type { PathSegment, ValuePath } from '../form/values';

export interface DraftPatch {
  nodeId: string;
  path: PathSegment[];
  value: unknown;
}

export interface DraftEntry {
  nodeId: string;
  path: ValuePath;
  /** Commits the draft; the patches are written into the values before validation. */
  getPatches?: () => Promise<DraftPatch[]>;
  discard?: () => Promise<void>;
}

export interface DraftRegistry {
  register: (key: string, entry: DraftEntry) => void;
  unregister: (key: string) => void;
}

/** Registration order is the order of commits. */
export function createDraftStore(): DraftRegistry & { entries(): DraftEntry[] } {
  const map = new Map<string, DraftEntry>();
  return {
    register: (key, entry) => {
      map.set(key, entry);
    },
    unregister: (key) => {
      map.delete(key);
    },
    entries: () => [...map.values()],
  };
}

export const DraftRegistryContext = createContext<DraftRegistry | null>(null);

/** The form's draft registry (null outside a form). */
export function useDraftRegistry(): DraftRegistry | null {
  return useContext(DraftRegistryContext);
}
