// Pictures of the inline panels: only from the backend's own origin (root-relative paths resolve against it).
import { getApiBaseUrl, resolveApiUrl } from '../../platform/runtime/chatRuntime';

export function backendImage(value: string): string {
  if (!value) return '';
  try {
    const address = new URL(resolveApiUrl(value));
    const backend = new URL(getApiBaseUrl());
    if (!/^https?:$/.test(address.protocol) || address.origin !== backend.origin) return '';
    return address.href;
  } catch {
    return '';
  }
}
