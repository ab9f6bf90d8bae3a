// Connection links: `qzcfg://` (an encoded configuration) and "dezavu:" style links with an address and a code.
import { normalizeServerInput } from './discovery';

const LINK_PREFIXES = ['dezavu:', 'qzserver:', 'tolvane:'];

export interface ServerLink {
  origin: string;
  code: string | null;
}

/** Exactly 8 upper-case letters and digits after dropping every other character, else none. */
export function normalizePairCode(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const code = value.toUpperCase().replace(/[^A-Z0-9]/g, '');
  return code.length === 8 ? code : null;
}

function decodeBase64Url(text: string): string | null {
  try {
    let base64 = text.replace(/-/g, '+').replace(/_/g, '/');
    while (base64.length % 4) base64 += '=';
    const binary = atob(base64);
    const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

export function readConfigLinkHost(link: string): string | null {
  const encoded = link.slice(8).split('?')[0].replace(/\//g, '');
  if (!encoded) return null;
  const decoded = decodeBase64Url(encoded);
  if (decoded === null) return null;
  const match = /^[ \t]*host:[ \t]*(.*)$/m.exec(decoded);
  if (!match) return null;
  const host = match[1].trim().replace(/^["']/, '').replace(/["']$/, '');
  return host || null;
}

export function parseServerLink(input: string): ServerLink | null {
  const text = String(input ?? '').trim();
  if (!text) return null;
  if (text.toLowerCase().startsWith('qzcfg://')) {
    const host = readConfigLinkHost(text);
    return host ? { origin: normalizeServerInput(host), code: null } : null;
  }
  const lower = text.toLowerCase();
  if (!LINK_PREFIXES.some((prefix) => lower.startsWith(prefix))) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  const first = (...names: string[]) => {
    for (const name of names) {
      const value = url.searchParams.get(name);
      if (value && value.trim()) return value.trim();
    }
    return null;
  };
  const address = first('host', 'url', 'server', 'manifest');
  if (!address) return null;
  return { origin: normalizeServerInput(address), code: normalizePairCode(first('code', 'pair_code', 'pair')) };
}
