// The one place where the API layer reaches the desktop runtime and page storage.
export {
  adoptSessionToken,
  ensureSessionToken,
  getAuthorizationHeaders,
  getChatRuntime,
  getServerAccessHeaders,
  hasAuthorization,
  resolveApiUrl,
} from '../platform/runtime/chatRuntime';
export { normalizeSessionToken } from '../platform/runtime/tokens';
import { getChatRuntime } from '../platform/runtime/chatRuntime';
import { readProfileStorage as readIn, writeProfileStorage as writeIn } from '../platform/storage/profileStorage';

// Page storage of the active profile: the namespace comes from the runtime in force at the call.
function activeNamespace(): string | null {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
}

export function readProfileStorage(key: string): string | null {
  return readIn(activeNamespace(), key);
}

export function writeProfileStorage(key: string, value: string): void {
  writeIn(activeNamespace(), key, value);
}
