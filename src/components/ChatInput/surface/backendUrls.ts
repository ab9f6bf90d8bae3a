// Addresses the backend hands the composer: root-relative paths resolve against the backend, never the page, and
// only web addresses are used.
import { safeExternalUrl, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';

export function backendUrl(value: string): string {
  if (!value) return '';
  let resolved = value;
  try {
    resolved = resolveApiUrl(value);
  } catch {
    // No runtime yet: only absolute addresses can pass below.
  }
  // A base that resolves nothing: a path the backend could not take stays unused rather than the page's.
  return safeExternalUrl(resolved, { schemes: WEB_LINK_SCHEMES, base: 'about:blank' }) ?? '';
}
