import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DesktopBootstrapResult, DiZiritopProfile } from '../../platform/bridge/records';
import { STORAGE_KEYS } from '../../platform/texts';
import { previewBootstrap } from './bootstrap';
import { useProfileManager } from './useProfileManager';

const profile: DiZiritopProfile = {
  id: 'p-hook0001',
  title: 'Офис',
  origin: 'https://office.example',
  source: { type: 'url', url: 'https://office.example', fileName: null, lastHash: null },
  createdAt: '1',
  updatedAt: null,
  lastUser: null,
};

function record(patch: Partial<DesktopBootstrapResult>): DesktopBootstrapResult {
  return { ...previewBootstrap(), profiles: [profile], needsProfile: false, ...patch };
}

let calls: string[];

function host(answer: (name: string) => unknown) {
  calls = [];
  window.__DEZAVU_IPC__ = {
    windowLabel: 'main',
    invoke: (name) => {
      calls.push(name);
      return Promise.resolve(answer(name));
    },
    listen: () => 0,
    unlisten: () => undefined,
  };
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  delete window.__DEZAVU_IPC__;
  vi.restoreAllMocks();
});

describe('useProfileManager', () => {
  it('hands a usable selection over, clearing the request to show the screen', async () => {
    const usable = { ...record({}), profile, activeProfileId: profile.id, activeRuntime: { profileId: profile.id } };
    host(() => usable);
    localStorage.setItem(STORAGE_KEYS.profileManagerRequested, '1');
    const ready = vi.fn();
    const { result } = renderHook(() => useProfileManager({ initialBootstrap: record({}), onProfileReady: ready }));
    await act(() => result.current.select(profile));
    expect(calls).toEqual(['qz_profile_set_active']);
    expect(ready).toHaveBeenCalledWith(usable);
    expect(localStorage.getItem(STORAGE_KEYS.profileManagerRequested)).toBeNull();
    // The screen is about to be replaced: it stays busy on the chosen row.
    expect(result.current.rowBusy(profile)).toBe('select');
  });

  it('deleting replaces the record, forgets the profile page storage and ends idle', async () => {
    const after = record({ profiles: [] });
    host(() => after);
    localStorage.setItem(`dezavu.profile.profile.${profile.id}.drafts`, 'x');
    localStorage.setItem(STORAGE_KEYS.redeemedPairCodePrefix + profile.id, 'marker');
    const { result } = renderHook(() => useProfileManager({ initialBootstrap: record({}) }));
    await act(() => result.current.remove(profile));
    expect(calls).toEqual(['qz_profile_delete']);
    expect(result.current.profiles).toEqual([]);
    expect(result.current.isBusy).toBe(false);
    expect(Object.keys(localStorage)).toEqual([]);
  });

  it('asks before a pairing code goes out over plain http; declining sends nothing and shows no error', async () => {
    host(() => null);
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const { result } = renderHook(() => useProfileManager({ initialBootstrap: record({}) }));
    act(() => result.current.setInput('dezavu:connect?url=http://chat.example.org&code=AB12CD34'));
    let submitted!: Promise<void>;
    act(() => {
      submitted = result.current.submit();
    });
    await waitFor(() => expect(result.current.insecure?.origin).toBe('http://chat.example.org'));
    expect(result.current.busy.type).toBe('url');
    // The controls are off while the question waits, but the screen is not shown as working.
    expect(result.current.isBusy).toBe(true);
    expect(result.current.working).toBe(false);
    await act(async () => {
      result.current.insecure?.resolve(false);
      await submitted;
    });
    expect(result.current.insecure).toBeNull();
    expect(result.current.error).toBeNull();
    expect(result.current.isBusy).toBe(false);
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(calls).toEqual([]);
  });

  it('deleting asks first; a "no" sends nothing', async () => {
    host(() => record({ profiles: [] }));
    const confirmDelete = vi.fn(async () => false);
    const { result } = renderHook(() => useProfileManager({ initialBootstrap: record({}), confirmDelete }));
    await act(() => result.current.remove(profile));
    expect(confirmDelete).toHaveBeenCalledWith(profile);
    expect(calls).toEqual([]);
    expect(result.current.profiles).toEqual([profile]);
  });

  it('changing an address asked for in the application: the new server replaces the profile', async () => {
    const created = { ...profile, id: 'p-hook0002', origin: 'https://chat.office.example' };
    const afterCreate = { ...record({ profiles: [profile, created] }), profile: created, activeProfileId: created.id };
    const afterDelete = { ...record({ profiles: [created] }), activeProfileId: created.id, activeRuntime: {} };
    host((name) => (name === 'qz_profile_delete' ? afterDelete : afterCreate));
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('Failed to fetch'));
    localStorage.setItem(STORAGE_KEYS.profileAddressChange, profile.id);
    const ready = vi.fn();
    const { result } = renderHook(() => useProfileManager({ initialBootstrap: record({}), onProfileReady: ready }));
    expect(result.current.replacing).toBe(profile);
    expect(result.current.input).toBe(profile.origin);
    expect(localStorage.getItem(STORAGE_KEYS.profileAddressChange)).toBeNull();
    act(() => result.current.setInput('chat.office.example'));
    await act(() => result.current.submit());
    expect(calls).toEqual(['qz_profile_create_from_url', 'qz_profile_delete']);
    expect(ready).toHaveBeenCalledWith(afterDelete);
    expect(result.current.replacing).toBeNull();
  });
});
