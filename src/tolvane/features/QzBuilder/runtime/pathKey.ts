// Stable text keys of value paths and the keys built from them.
import type { ValuePath } from '../form/values';

/** "p" + 32-bit FNV-1a (over UTF-16 code units) of the path's JSON in hex + "_" + the JSON's length. */
export function pathKey(path: unknown): string {
  const json = JSON.stringify(Array.isArray(path) ? path : []);
  let hash = 2166136261;
  for (let i = 0; i < json.length; i += 1) {
    hash ^= json.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return `p${hash.toString(16)}_${json.length}`;
}

export function tabStateKey(instanceId: string, tabsId: string, tabsPath: ValuePath): string {
  return `${instanceId}|${tabsId}|${pathKey(tabsPath)}`;
}

export function draftScopeKey(instanceId: string, nodeId: string, key: string): string {
  return `${instanceId}::${nodeId}::${key}`;
}

const idPart = (text: string, fallback: string) =>
  (text || fallback).replace(/[^A-Za-z0-9_-]/g, '_').replace(/^_+|_+$/g, '');

/** An element id made unique per form and path. */
export function fieldElementId(id: string, instanceId: string, nodeId: string, key: string): string {
  return [idPart(id, ''), idPart(instanceId, 'form'), idPart(nodeId, 'node'), idPart(key, 'root')].join('_');
}

let counter = 0;
/** A row or instance key: the platform's UUID, else the time and random hex digits. */
export function randomKey(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  counter += 1;
  return `${Date.now()}_${Math.floor(Math.random() * 0xffffffff).toString(16)}${counter.toString(16)}`;
}
