// Server branding for the title bar: the discovery manifest's title and icon, cached per origin.
import { useEffect, useState } from 'react';
import { isPlainObject } from '../../lib/object';
import { localStore } from '../../lib/storage';
import { manifestBrandingOf, serverManifestOf } from '../../api/decoders/serverManifest';
import { DISCOVERY_PATH } from '../profiles/discovery';
import { STORAGE_KEYS, TITLEBAR_TEXTS } from '../../platform/texts';

export interface ServerBranding {
  title: string;
  iconUrl: string | null;
}

export function originOfAddress(address: string | null | undefined): string | null {
  if (!address || !String(address).trim()) return null;
  try {
    const origin = new URL(String(address).trim()).origin;
    return origin && origin !== 'null' ? origin : null;
  } catch {
    return null;
  }
}

export function readCachedBranding(origin: string | null): ServerBranding | null {
  if (!origin) return null;
  try {
    const parsed: unknown = JSON.parse(localStore.get(STORAGE_KEYS.brandingPrefix + origin) ?? 'null');
    if (!isPlainObject(parsed)) return null;
    const title = typeof parsed.title === 'string' ? parsed.title.trim() : '';
    const iconUrl = typeof parsed.iconUrl === 'string' ? parsed.iconUrl : null;
    if (!title && !iconUrl) return null;
    return { title: title || TITLEBAR_TEXTS.defaultTitle, iconUrl };
  } catch {
    return null;
  }
}

function resolveAgainst(origin: string, value: string): string | null {
  try {
    return new URL(value, origin).href;
  } catch {
    return null;
  }
}

export async function fetchServerBranding(origin: string): Promise<ServerBranding | null> {
  try {
    const response = await fetch(origin + DISCOVERY_PATH, {
      credentials: 'omit',
      headers: { Accept: 'application/json' },
    });
    if (!response.ok) return null;
    const doc: unknown = await response.json();
    const manifest = serverManifestOf(doc);
    if (!manifest) return null;
    const read = manifestBrandingOf(manifest);
    const title = read.title || TITLEBAR_TEXTS.defaultTitle;
    const iconUrl = read.icon ? resolveAgainst(origin, read.icon) : null;
    const branding = { title, iconUrl };
    localStore.set(STORAGE_KEYS.brandingPrefix + origin, JSON.stringify(branding));
    return branding;
  } catch {
    return null;
  }
}

export function useServerBranding(
  address: string | null | undefined,
  fallbackTitle: string | null | undefined,
): ServerBranding {
  const origin = originOfAddress(address);
  const [branding, setBranding] = useState<ServerBranding | null>(() => readCachedBranding(origin));

  useEffect(() => {
    let current = true;
    setBranding(readCachedBranding(origin));
    if (origin) {
      void fetchServerBranding(origin).then((fetched) => {
        if (current && fetched) setBranding(fetched);
      });
    }
    return () => {
      current = false;
    };
  }, [origin]);

  const fallback = typeof fallbackTitle === 'string' ? fallbackTitle.trim() : '';
  return { title: branding?.title || fallback || TITLEBAR_TEXTS.defaultTitle, iconUrl: branding?.iconUrl ?? null };
}
