import { renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fetchServerBranding, readCachedBranding, useServerBranding } from './branding';

const manifest = (server: unknown) =>
  vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response(JSON.stringify({ schema: 'qz.server.v1', server })));

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('server branding', () => {
  it('a manifest without title or name gives the default title, even when the profile has one', async () => {
    manifest({});
    const { result } = renderHook(() => useServerBranding('https://h.example/path', 'Профиль'));
    await waitFor(() => expect(result.current.title).toBe('Корпоративный чат'));
  });

  it('without manifest or cache the profile title is shown', async () => {
    const spy = vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('no', { status: 404 }));
    const { result } = renderHook(() => useServerBranding('https://h.example', ' Профиль '));
    await waitFor(() => expect(spy).toHaveBeenCalled());
    expect(result.current).toEqual({ title: 'Профиль', iconUrl: null });
  });

  it.each([
    [
      { title: ' T ', icon: { url: '/i.png' } },
      { title: 'T', iconUrl: 'https://h.example/i.png' },
    ],
    [
      { name: 'N', icon: { small: 'https://cdn.example/s.png', url: '/u.png' } },
      { title: 'N', iconUrl: 'https://cdn.example/s.png' },
    ],
    [
      { title: 'T', icon: 'logo.svg' },
      { title: 'T', iconUrl: 'https://h.example/logo.svg' },
    ],
    [
      { title: 'T', icon: 5 },
      { title: 'T', iconUrl: null },
    ],
  ])('reads %j and caches it', async (server, expected) => {
    manifest(server);
    expect(await fetchServerBranding('https://h.example')).toEqual(expected);
    expect(readCachedBranding('https://h.example')).toEqual(expected);
  });
});
