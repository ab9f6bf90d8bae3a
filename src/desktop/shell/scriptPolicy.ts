// The page's script policy: our own scripts, the backend's origin and the sign-in providers' origins, nothing
// else. The backend is known only once the profile's runtime is resolved, so the policy is added then; a policy
// can only ever narrow what later loads, never widen it.
import { PROVIDER_SCRIPT_ORIGINS } from '../../auth/providers';
import { originOf } from '../../platform/runtime/urls';

let installed = false;

export function scriptPolicyContent(backendBase: string): string {
  const backend = originOf(backendBase);
  const sources = ["'self'", ...(backend && backend.startsWith('https:') ? [backend] : []), ...PROVIDER_SCRIPT_ORIGINS];
  return `script-src ${sources.join(' ')}; object-src 'none'; base-uri 'self'`;
}

export function installScriptPolicy(backendBase: string): void {
  if (installed || typeof document === 'undefined') return;
  installed = true;
  const meta = document.createElement('meta');
  meta.httpEquiv = 'Content-Security-Policy';
  meta.content = scriptPolicyContent(backendBase);
  document.head.prepend(meta);
}
