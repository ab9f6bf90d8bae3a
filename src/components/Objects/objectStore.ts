// The page-wide object cache: resolved objects by reference, their subscribers, and batched resolving. Cached
// objects are never refreshed by `resolveObjects`; clearing is the way to drop them.
import { postObjectResolve } from '../../api/objectApi';
import { notFoundObject, resolvedObjectOf, type ResolvedObject } from '../../api/decoders/objects';
import { normalizeObjectViewMode, type ObjectViewMode } from '../../api/decoders/objectReference';

export interface ObjectServiceConfig {
  resolvePath: string;
  defaultViewMode: ObjectViewMode;
}

export type ObjectListener = (object: ResolvedObject) => void;

const config: ObjectServiceConfig = { resolvePath: '/QzObject/public/resolve', defaultViewMode: 'compact' };
const cache = new Map<string, ResolvedObject>();
const listeners = new Map<string, Set<ObjectListener>>();
// References being asked for, with the request's settling: a second caller waits instead of asking again.
const inflight = new Map<string, Promise<void>>();

export function configureObjects(options: Partial<Record<keyof ObjectServiceConfig, unknown>>): void {
  const path = typeof options.resolvePath === 'string' ? options.resolvePath.trim() : '';
  if (path) config.resolvePath = path;
  if (typeof options.defaultViewMode === 'string' && options.defaultViewMode.trim())
    config.defaultViewMode = normalizeObjectViewMode(options.defaultViewMode);
}

export function objectConfig(): ObjectServiceConfig {
  return { ...config };
}

export function cachedObject(reference: unknown): ResolvedObject | undefined {
  return typeof reference === 'string' ? cache.get(reference.trim()) : undefined;
}

function announce(object: ResolvedObject): void {
  for (const listener of [...(listeners.get(object.uuid) ?? [])]) {
    try {
      listener(object);
    } catch (error) {
      console.warn('[DeZavuObjectService] subscriber failed', error);
    }
  }
}

export function putResolved(value: unknown): ResolvedObject | null {
  const object = resolvedObjectOf(value, config.defaultViewMode);
  if (!object) return null;
  cache.set(object.uuid, object);
  announce(object);
  return object;
}

export function subscribeObject(reference: string, listener: ObjectListener): () => void {
  const key = reference.trim();
  let set = listeners.get(key);
  if (!set) listeners.set(key, (set = new Set()));
  set.add(listener);
  const cached = cache.get(key);
  if (cached) listener(cached);
  return () => {
    set.delete(listener);
    if (set.size === 0 && listeners.get(key) === set) listeners.delete(key);
  };
}

function distinctReferences(references: readonly unknown[]): string[] {
  const seen = new Set<string>();
  for (const value of references) {
    const text = typeof value === 'string' ? value.trim() : '';
    if (text) seen.add(text);
  }
  return [...seen];
}

async function requestMissing(missing: string[], mode: ObjectViewMode, answered: Map<string, ResolvedObject>) {
  const objects = await postObjectResolve(config.resolvePath, missing, mode);
  for (const object of objects) {
    answered.set(object.uuid, object);
    cache.set(object.uuid, object);
    announce(object);
  }
  for (const reference of missing) {
    if (answered.has(reference) || cache.has(reference)) continue;
    const object = notFoundObject(reference, mode);
    cache.set(reference, object);
    announce(object);
  }
}

/**
 * The objects for the distinct trimmed references, in order. The ones neither cached nor already asked for go in
 * one request; a failing request rejects the call.
 */
export async function resolveObjects(references: readonly unknown[], viewMode?: unknown): Promise<ResolvedObject[]> {
  const wanted = distinctReferences(references);
  if (wanted.length === 0) return [];
  const mode =
    viewMode === undefined || viewMode === null || viewMode === ''
      ? config.defaultViewMode
      : normalizeObjectViewMode(viewMode);
  const missing = wanted.filter((reference) => !cache.has(reference) && !inflight.has(reference));
  const waits = new Set(wanted.flatMap((reference) => inflight.get(reference) ?? []));
  const answered = new Map<string, ResolvedObject>();
  if (missing.length > 0) {
    const request = requestMissing(missing, mode, answered);
    const settled = request.catch(() => undefined);
    for (const reference of missing) inflight.set(reference, settled);
    void settled.then(() => {
      for (const reference of missing) if (inflight.get(reference) === settled) inflight.delete(reference);
    });
    waits.add(request);
  }
  await Promise.all(waits);
  return wanted.flatMap((reference) => answered.get(reference) ?? cache.get(reference) ?? []);
}

/** Forgets every object; answers the references that were cached. */
export function clearObjectCache(): string[] {
  const references = [...cache.keys()];
  cache.clear();
  inflight.clear();
  return references;
}
