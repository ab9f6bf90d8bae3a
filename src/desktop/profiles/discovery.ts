// Finding a server's configuration from its address: the discovery manifest, the well-known files, qz.cfg.yaml.
import { manifestProfileOf, serverManifestOf } from '../../api/decoders/serverManifest';
import { trimTrailingSlashes } from '../../platform/runtime/urls';

export const DISCOVERY_PATH = '/qz/server?controller=Chat';
export const WELL_KNOWN_JSON = '/.well-known/dezavu-desktop.json';
export const WELL_KNOWN_YAML = '/.well-known/dezavu-desktop.yaml';
export const CONFIG_FILE_PATH = '/qz.cfg.yaml';
export const MAX_CONFIG_CHARS = 512 * 1024;
const CONFIG_ACCEPT = 'application/x-yaml,text/yaml,application/yaml,application/json,text/plain,*/*';

export interface DiscoveredConfig {
  sourceUrl: string;
  content: string;
}

export function normalizeServerInput(text: string): string {
  const value = String(text ?? '').trim();
  if (!value) return '';
  return /^https?:\/\//i.test(value) ? value : `https://${value}`;
}

export function serverConfigCandidates(input: string): string[] {
  const address = normalizeServerInput(input);
  if (!address) return [];
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return [];
  }
  const path = url.pathname.toLowerCase();
  if (/\.(ya?ml|json)$/.test(path) || path.includes('qz.cfg')) return [address];
  const origin = trimTrailingSlashes(url.origin);
  const list = [origin + DISCOVERY_PATH, origin + WELL_KNOWN_JSON, origin + WELL_KNOWN_YAML, origin + CONFIG_FILE_PATH];
  if (url.pathname && url.pathname !== '/') list.unshift(address);
  return [...new Set(list)];
}

function looksLikeHtml(body: string): boolean {
  const text = body.trim();
  return text.startsWith('<!') || /^<html(\s|>)/i.test(text);
}

export async function fetchServerConfig(candidate: string): Promise<DiscoveredConfig | null> {
  try {
    const response = await fetch(candidate, { credentials: 'omit', headers: { Accept: CONFIG_ACCEPT } });
    if (!response.ok) return null;
    if ((response.headers.get('content-type') ?? '').toLowerCase().includes('text/html')) return null;
    const body = await response.text();
    if (!body.trim() || looksLikeHtml(body) || body.length > MAX_CONFIG_CHARS) return null;
    return { sourceUrl: candidate, content: convertServerManifest(body) ?? body };
  } catch {
    return null;
  }
}

export async function discoverServerConfig(input: string): Promise<DiscoveredConfig | null> {
  for (const candidate of serverConfigCandidates(input)) {
    const found = await fetchServerConfig(candidate);
    if (found) return found;
  }
  return null;
}

/** Turns a discovery manifest into configuration text the shell can read (JSON is valid YAML). */
export function convertServerManifest(body: string): string | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return null;
  }
  const doc = serverManifestOf(parsed);
  if (!doc) return null;
  const manifest = manifestProfileOf(doc);
  const host = trimTrailingSlashes(manifest.host);
  if (!host) return null;
  const title = manifest.title || host;
  const config = {
    target: 'desktop',
    profile: { title, name: title },
    backend: { host, api_prefix: manifest.apiPrefix },
    ws: manifest.ws,
    access: { mode: manifest.accessMode },
  };
  return JSON.stringify(config);
}
