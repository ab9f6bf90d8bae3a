// State of the profile screen: the shell's record, the address input, the running action and its error, and
// the question asked before a pairing code goes out over plain http. The screen only renders it.
import { useEffect, useState } from 'react';
import { isNetworkFailure } from '../../lib/failure';
import { activateProfile } from '../../platform/bridge/profiles';
import type { DesktopBootstrapResult, DiZiritopProfile, ProfileRecord } from '../../platform/bridge/records';
import { PROFILE_TEXTS } from '../../platform/texts';
import { ActionCancelled, addServerFromLink, deleteProfile, importConfigFile, refreshProfileConfig } from './actions';
import { loadDesktopBootstrap } from './bootstrap';
import { clearProfileManagerRequest, takeAddressChangeRequest } from './flag';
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
  /** Told whenever the screen's record changes (the title bar follows the active profile). */
  onRecordChange?: (record: ProfileRecord) => void;
  /** Asked before a profile is deleted (it drops the saved session); false keeps it. */
  confirmDelete?: (profile: DiZiritopProfile) => Promise<boolean>;
}

/** A page error's own message, unless it is the browser's text for a failed request. */
function errorOf(error: unknown, fixed: string): string {
  return error instanceof Error && error.message && !isNetworkFailure(error) ? error.message : fixed;
}

function profileOf(record: ProfileRecord, id: string | null): DiZiritopProfile | null {
  return (id && record.profiles?.find((profile) => profile.id === id)) || null;
}

function initialError(record: DesktopBootstrapResult): string | null {
  return record.bootstrapError ? PROFILE_TEXTS.bootstrapFailed + record.bootstrapError : null;
}

function rowBusyOf(busy: BusyState, profile: DiZiritopProfile): RowBusy {
  return busy.profileId === profile.id &&
    (busy.type === 'select' || busy.type === 'refreshProfile' || busy.type === 'delete')
    ? busy.type
    : null;
}

/** The question asked before a pairing code goes out over plain http, as a promise. */
function useInsecurePrompt() {
  const [insecure, setInsecure] = useState<InsecurePrompt | null>(null);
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
  return { insecure, confirmInsecure };
}

/** The address input, and the profile whose address is being changed (the next added server replaces it). */
function useAddressInput(initialBootstrap: ProfileRecord) {
  const [replacing, setReplacing] = useState<DiZiritopProfile | null>(() =>
    profileOf(initialBootstrap, takeAddressChangeRequest()),
  );
  const [input, setInput] = useState(() => replacing?.origin ?? '');
  const startAddressChange = (profile: DiZiritopProfile) => {
    setReplacing(profile);
    setInput(profile.origin);
  };
  const cancelAddressChange = () => {
    setReplacing(null);
    setInput('');
  };
  return { input, setInput, replacing, setReplacing, startAddressChange, cancelAddressChange };
}

export function useProfileManager({
  initialBootstrap,
  allowContinue = false,
  onProfileReady,
  onRecordChange,
  confirmDelete,
}: ProfileManagerOptions) {
  const [record, setRecord] = useState<ProfileRecord>(initialBootstrap);
  const address = useAddressInput(initialBootstrap);
  const { input, replacing, setReplacing } = address;
  const [busy, setBusy] = useState<BusyState>({ type: 'idle' });
  const [error, setError] = useState<string | null>(() => initialError(initialBootstrap));
  const { insecure, confirmInsecure } = useInsecurePrompt();

  const isBusy = busy.type !== 'idle';
  // While the plain-http question waits for its answer nothing runs: the controls stay off, but the screen is not
  // dimmed as working (it stays readable, like the page behind the question asked before a deletion).
  const working = isBusy && insecure === null;
  const profiles = record.profiles ?? [];

  useEffect(() => {
    onRecordChange?.(record);
  }, [record, onRecordChange]);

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
      const createdId = result?.profile?.id;
      // The new profile is saved and active; the one it replaces goes (a failed deletion keeps both).
      const next =
        replacing && createdId && createdId !== replacing.id
          ? await deleteProfile(replacing.id).catch(() => result)
          : result;
      setReplacing(null);
      await handOver(next);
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

  const remove = async (profile: DiZiritopProfile): Promise<void> => {
    if (isBusy || (confirmDelete && !(await confirmDelete(profile)))) return;
    if (replacing?.id === profile.id) setReplacing(null);
    await run(
      { type: 'delete', profileId: profile.id },
      PROFILE_TEXTS.deleteFailed,
      async () => setRecord(await deleteProfile(profile.id)),
      true,
    );
  };

  const continueCurrent = () => run({ type: 'continue' }, PROFILE_TEXTS.continueFailed, () => handOver(record));

  const rowBusy = (profile: DiZiritopProfile): RowBusy => rowBusyOf(busy, profile);

  const showContinue = allowContinue && Boolean(record.activeRuntime) && Boolean(record.activeProfile);

  return {
    record,
    profiles,
    input,
    setInput: address.setInput,
    busy,
    isBusy,
    working,
    error,
    insecure,
    replacing,
    startAddressChange: address.startAddressChange,
    cancelAddressChange: address.cancelAddressChange,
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
