// Required-field tracking: which errors count as "required", and the index of missing fields.
import type { FieldError } from '../form/values';
import { pathKey } from './pathKey';

export function isRequiredError(error: FieldError): boolean {
  if (error.kind === 'files') return false;
  const text = error.message.trim().toLowerCase();
  return text.includes('обязател') || text.includes('required') || (text.includes('must') && text.includes('fill'));
}

/** The errors that are not required errors, by path key (the last one per key). */
export function nonRequiredByKey(errors: FieldError[]): Map<string, FieldError> {
  const map = new Map<string, FieldError>();
  for (const error of errors) if (!isRequiredError(error)) map.set(pathKey(error.path), error);
  return map;
}

export interface MissingEntry {
  nodeId: string;
  pathKey: string;
  path: FieldError['path'];
}

export interface MissingIndex {
  byPathKey: Map<string, MissingEntry>;
  /** Missing fields per node, its subtree included. */
  countByNode: Map<string, number>;
  first: MissingEntry | null;
}

export const EMPTY_MISSING: MissingIndex = { byPathKey: new Map(), countByNode: new Map(), first: null };

/** Errors are in document order; `parentOf` gives each node's parent id. */
export function buildMissingIndex(errors: FieldError[], parentOf: (id: string) => string | undefined): MissingIndex {
  const byPathKey = new Map<string, MissingEntry>();
  const countByNode = new Map<string, number>();
  for (const error of errors) {
    if (!isRequiredError(error)) continue;
    const key = pathKey(error.path);
    if (byPathKey.has(key)) continue;
    byPathKey.set(key, { nodeId: error.nodeId, pathKey: key, path: error.path });
    const seen = new Set<string>();
    for (let id: string | undefined = error.nodeId; id !== undefined && !seen.has(id); id = parentOf(id)) {
      seen.add(id);
      countByNode.set(id, (countByNode.get(id) ?? 0) + 1);
    }
  }
  const first = byPathKey.values().next();
  return { byPathKey, countByNode, first: first.done ? null : first.value };
}
