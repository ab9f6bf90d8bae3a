// Where the desktop records name the backend: the one list of paths in the published configuration and the
// bootstrap record. The runtime resolver and the API client's desktop guard each take these groups in their
// own order.
import { isPlainObject } from '../../lib/object';

export type RecordPath = readonly string[];

/** `QZ_DESKTOP_CONFIG`: the resolved runtime. */
export const CONFIG_RUNTIME_PATHS: readonly RecordPath[] = [
  ['runtime', 'apiBaseUrl'],
  ['runtime', 'locationOrigin'],
];

/** `QZ_DESKTOP_CONFIG`: the active profile's runtime. */
export const CONFIG_ACTIVE_RUNTIME_PATHS: readonly RecordPath[] = [
  ['activeRuntime', 'apiBaseUrl'],
  ['activeRuntime', 'locationOrigin'],
];

/** `QZ_DESKTOP_CONFIG`: the backend section of the raw configuration. */
export const CONFIG_RAW_BACKEND_PATHS: readonly RecordPath[] = [
  ['raw', 'backend', 'host'],
  ['raw', 'backend', 'api_base_url'],
  ['raw', 'backend', 'apiBaseUrl'],
];

/** `QZ_DESKTOP_CONFIG`: the chat section of the raw configuration, then a backend section at the top. */
export const CONFIG_RAW_CHAT_AND_BACKEND_PATHS: readonly RecordPath[] = [
  ['raw', 'chat', 'api_base_url'],
  ['raw', 'chat', 'apiBaseUrl'],
  ['backend', 'host'],
  ['backend', 'api_base_url'],
  ['backend', 'apiBaseUrl'],
];

/** `QZ_DESKTOP_BOOTSTRAP`: the active runtime, profile and configuration. */
export const BOOTSTRAP_PATHS: readonly RecordPath[] = [
  ['activeRuntime', 'apiBaseUrl'],
  ['activeRuntime', 'locationOrigin'],
  ['activeProfile', 'origin'],
  ['activeConfig', 'runtime', 'apiBaseUrl'],
  ['activeConfig', 'runtime', 'locationOrigin'],
  ['activeConfig', 'raw', 'backend', 'host'],
  ['activeConfig', 'raw', 'backend', 'api_base_url'],
];

/** The value at a path of plain objects; undefined when a step is missing. */
export function valueAtPath(root: unknown, path: RecordPath): unknown {
  let node = root;
  for (const key of path) {
    if (!isPlainObject(node)) return undefined;
    node = node[key];
  }
  return node;
}
