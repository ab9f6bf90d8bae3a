// The page's script policy: our own scripts, the backend's origin and the sign-in providers' widget files, nothing
// else. WebAssembly may be compiled (the upload's SHA-256 runs in it); code from strings may not. The backend is
// known only once the profile's runtime is resolved, so the policy is added then; a policy can only ever narrow
// what later loads, never widen it.
import { PROVIDER_SCRIPT_URLS } from '../../auth/providers';
import { originOf } from '../../platform/runtime/urls';

let installed = false;

/** A policy source for one file: its address without query or fragment, which a source cannot hold. */
function fileSource(address: string): string | null {
  try {
    const url = new URL(address);
    return url.protocol === 'https:' && url.pathname !== '/' ? url.origin + url.pathname : null;
  } catch {
    return null;
  }
}

export function scriptPolicyContent(backendBase: string): string {
  const backend = originOf(backendBase);
  const providers = PROVIDER_SCRIPT_URLS.map(fileSource).filter((source): source is string => source !== null);
  const sources = [
    "'self'",
    "'wasm-unsafe-eval'",
    ...(backend && backend.startsWith('https:') ? [backend] : []),
    ...providers,
  ];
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
