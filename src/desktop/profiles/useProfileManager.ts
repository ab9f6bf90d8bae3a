// State of the profile screen: the shell's record, the address input, the running action and its error, and
// the question asked before a pairing code goes out over plain http. The screen only renders it.
import { useState } from 'react';
import { activateProfile } from '../../platform/bridge/profiles';
import type { DesktopBootstrapResult, DiZiritopProfile, ProfileRecord } from '../../platform/bridge/records';
import { PROFILE_TEXTS } from '../../platform/texts';
import { ActionCancelled, addServerFromLink, deleteProfile, importConfigFile, refreshProfileConfig } from './actions';
import { loadDesktopBootstrap } from './bootstrap';
import { clearProfileManagerRequest } from './flag';
import type { RowBusy } from './ProfileCard';

export type BusyType = 'idle' | 'refresh' | 'url' | 'file' | 'select' | 'refreshProfile' | 'delete' | 'continue';

export interface BusyState {
  type: BusyType;
  profileId?: string;
}

export interface InsecurePrompt {
  origin: string;
  resolve: (proceed: boolean) => void;
}

export interface ProfileManagerOptions {
  initialBootstrap: DesktopBootstrapResult;
  allowContinue?: boolean;
  /** Receives a record with a usable runtime; without it the page reloads into the application. */
  onProfileReady?: (record: DesktopBootstrapResult) => Promise<void> | void;
}

function errorOf(error: unknown, fixed: string): string {
  return error instanceof Error && error.message ? error.message : fixed;
}

function initialError(record: DesktopBootstrapResult): string | null {
  return record.bootstrapError ? PROFILE_TEXTS.bootstrapFailed + record.bootstrapError : null;
}

export function useProfileManager({ initialBootstrap, allowContinue = false, onProfileReady }: ProfileManagerOptions) {
  const [record, setRecord] = useState<ProfileRecord>(initialBootstrap);
  const [input, setInput] = useState('');
  const [busy, setBusy] = useState<BusyState>({ type: 'idle' });
  const [error, setError] = useState<string | null>(() => initialError(initialBootstrap));
  const [insecure, setInsecure] = useState<InsecurePrompt | null>(null);

  const isBusy = busy.type !== 'idle';
  const profiles = record.profiles ?? [];

  /** Opens the application with a usable record; with an unusable one the screen stays, idle. */
  async function handOver(given?: ProfileRecord): Promise<void> {
    const next = given ?? (await loadDesktopBootstrap());
    setRecord(next);
    if (!next.activeRuntime || next.needsProfile) {
      setBusy({ type: 'idle' });
      return;
    }
    clearProfileManagerRequest();
    if (onProfileReady) await onProfileReady(next as DesktopBootstrapResult);
    else window.location.reload();
  }

  /** A failure shows its message (or the fixed text) and ends the action; a hand-over keeps the busy state. */
  async function run(state: BusyState, fixed: string, action: () => Promise<void>, alwaysIdle = false): Promise<void> {
    setBusy(state);
    setError(null);
    try {
      await action();
    } catch (failure) {
      if (!(failure instanceof ActionCancelled)) setError(errorOf(failure, fixed));
      setBusy({ type: 'idle' });
      return;
    }
    if (alwaysIdle) setBusy({ type: 'idle' });
  }

  const confirmInsecure = (origin: string) =>
    new Promise<boolean>((resolve) => {
      setInsecure({
        origin,
        resolve: (proceed) => {
          setInsecure(null);
          resolve(proceed);
        },
      });
    });

  const refresh = () =>
    run(
      { type: 'refresh' },
      PROFILE_TEXTS.refreshFailed,
      async () => {
        const next = await loadDesktopBootstrap();
        setRecord(next);
        if (next.bootstrapError) setError(PROFILE_TEXTS.bootstrapFailed + next.bootstrapError);
      },
      true,
    );

  const submit = async (): Promise<void> => {
    if (isBusy) return;
    if (!input.trim()) {
      setError(PROFILE_TEXTS.emptyInput);
      return;
    }
    await run({ type: 'url' }, PROFILE_TEXTS.urlFailed, async () => {
      const result = await addServerFromLink(input.trim(), { confirmInsecure });
      await handOver(result);
    });
  };

  const importFile = async (file: File | undefined): Promise<void> => {
    if (!file || isBusy) return;
    await run({ type: 'file' }, PROFILE_TEXTS.fileFailed, async () => {
      await handOver(await importConfigFile(file));
    });
  };

  const select = (profile: DiZiritopProfile) =>
    run({ type: 'select', profileId: profile.id }, PROFILE_TEXTS.selectFailed, async () => {
      if (profile.id !== record.activeProfileId || !record.activeRuntime) {
        await handOver(await activateProfile(profile.id));
      } else {
        await handOver(record);
      }
    });

  const refreshProfile = (profile: DiZiritopProfile) =>
    run({ type: 'refreshProfile', profileId: profile.id }, PROFILE_TEXTS.refreshProfileFailed, async () => {
      await handOver(await refreshProfileConfig(profile));
    });

  const remove = (profile: DiZiritopProfile) =>
    run(
      { type: 'delete', profileId: profile.id },
      PROFILE_TEXTS.deleteFailed,
      async () => setRecord(await deleteProfile(profile.id)),
      true,
    );

  const continueCurrent = () => run({ type: 'continue' }, PROFILE_TEXTS.continueFailed, () => handOver(record));

  const rowBusy = (profile: DiZiritopProfile): RowBusy =>
    busy.profileId === profile.id &&
    (busy.type === 'select' || busy.type === 'refreshProfile' || busy.type === 'delete')
      ? busy.type
      : null;

  const showContinue = allowContinue && Boolean(record.activeRuntime) && Boolean(record.activeProfile);

  return {
    record,
    profiles,
    input,
    setInput,
    busy,
    isBusy,
    error,
    insecure,
    showContinue,
    rowBusy,
    refresh,
    submit,
    importFile,
    select,
    refreshProfile,
    remove,
    continueCurrent,
  };
}

export type ProfileManagerState = ReturnType<typeof useProfileManager>;
