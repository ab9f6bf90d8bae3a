// The one place where the API layer reaches the desktop runtime and page storage.
export {
  adoptSessionToken,
  ensureSessionToken,
  getAuthorizationHeaders,
  getChatRuntime,
  getServerAccessHeaders,
  hasAuthorization,
} from '../desktop/runtime/chatRuntime';
export { normalizeSessionToken } from '../desktop/runtime/tokens';
import { getChatRuntime } from '../desktop/runtime/chatRuntime';
import { readProfileStorage as readIn, writeProfileStorage as writeIn } from '../desktop/storage/profileStorage';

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
