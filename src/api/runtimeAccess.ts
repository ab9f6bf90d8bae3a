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
export { readProfileStorage, writeProfileStorage } from '../desktop/storage/profileStorage';
