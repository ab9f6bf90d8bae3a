// The object API (/api/QzObject on the backend): resolving references and the object directory. No global
// alert: callers show failures where the object is.
import { apiClient } from './client';
import {
  directoryGroupsOf,
  directoryItemsOf,
  resolveAnswerOf,
  type DirectoryGroup,
  type DirectoryItem,
  type ResolvedObject,
} from './decoders/objects';
import type { ObjectViewMode } from './decoders/objectReference';
import { resolveApiUrl } from './runtimeAccess';

export const OBJECT_RESOLVE_PATH = '/QzObject/public/resolve';
export const OBJECT_TYPES_PATH = '/QzObject/directory/types';
export const OBJECT_SEARCH_PATH = '/QzObject/directory/objects/search';

const MODULE_PREFIX = '/api';

// Paths resolve against the backend's module base only; an absolute or host-relative path is never followed.
function backendPath(path: string): string {
  const clean = path.startsWith('/') && !path.startsWith('//') && !path.startsWith('/\\') ? path : OBJECT_RESOLVE_PATH;
  return resolveApiUrl(MODULE_PREFIX + clean);
}

/** Resolves the references in one request; rejects when the request fails. */
export async function postObjectResolve(
  path: string,
  uuids: readonly string[],
  view: ObjectViewMode,
): Promise<ResolvedObject[]> {
  const body = { uuid: uuids[0], uuids, view };
  const response = await apiClient.post(backendPath(path), body, { suppressErrorAlert: true });
  return resolveAnswerOf(response.data, view);
}

/** The directory's type groups for a query; null on any failure. */
export async function fetchObjectTypes(query: string): Promise<DirectoryGroup[] | null> {
  const params: Record<string, string> = { context: 'inline-input', limit_per_group: '20' };
  if (query) params.q = query;
  try {
    const response = await apiClient.get(backendPath(OBJECT_TYPES_PATH), { params, suppressErrorAlert: true });
    return directoryGroupsOf(response.data);
  } catch {
    return null;
  }
}

/** Objects of one type matching a query; null on any failure. */
export async function searchDirectoryObjects(typeCode: string, query: string): Promise<DirectoryItem[] | null> {
  const body = {
    q: query,
    type_codes: [typeCode],
    limit: 20,
    cursor: null,
    context: 'inline-input',
    view_mode: 'compact',
    sort: query.trim() ? { key: 'relevance', direction: 'desc' } : { key: 'recent', direction: 'desc' },
  };
  try {
    const response = await apiClient.post(backendPath(OBJECT_SEARCH_PATH), body, { suppressErrorAlert: true });
    return directoryItemsOf(response.data);
  } catch {
    return null;
  }
}
