// The server profile screen: add a server, choose, refresh or delete profiles, continue into the chat.
import { LoaderCircle, Plus, RefreshCw, Server, ShieldAlert, Upload } from 'lucide-react';
import { useEffect, useRef, useState, type ChangeEvent, type FormEvent, type ReactNode } from 'react';
import { loadDesktopBootstrap } from './bootstrap';
import { PROFILE_TEXTS } from '../texts';
import { activateProfile } from '../bridge/profiles';
import { ActionCancelled, addServerFromLink, deleteProfile, importConfigFile, refreshProfileConfig } from './actions';
import { clearProfileManagerRequest } from './flag';
import { ProfileCard, type RowBusy } from './ProfileCard';
import type { DesktopBootstrapResult, DiZiritopProfile, ProfileRecord } from '../bridge/records';
import './profiles.css';

export type BusyType = 'idle' | 'refresh' | 'url' | 'file' | 'select' | 'refreshProfile' | 'delete' | 'continue';

export interface BusyState {
  type: BusyType;
  profileId?: string;
}

export interface ProfileManagerScreenProps {
  initialBootstrap: DesktopBootstrapResult;
  allowContinue?: boolean;
  onProfileReady?: (record: DesktopBootstrapResult) => Promise<void> | void;
}

const FILE_ACCEPT = '.yaml,.yml,.json,application/json,text/yaml,application/x-yaml,text/plain';

function errorOf(error: unknown, fixed: string): string {
  return error instanceof Error && error.message ? error.message : fixed;
}

function initialError(record: DesktopBootstrapResult): string | null {
  return record.bootstrapError ? PROFILE_TEXTS.bootstrapFailed + record.bootstrapError : null;
}

function CardHeader({ id, icon, title, hint }: { id: string; icon: ReactNode; title: string; hint: string | null }) {
  return (
    <div className="qz-card__header">
      <span className="qz-card__icon" aria-hidden="true">
        {icon}
      </span>
      <div>
        <h2 className="qz-card__title" id={id}>
          {title}
        </h2>
        {hint ? <p className="qz-card__hint">{hint}</p> : null}
      </div>
    </div>
  );
}

interface InsecurePrompt {
  origin: string;
  resolve: (proceed: boolean) => void;
}

export function ProfileManagerScreen({
  initialBootstrap,
  allowContinue = false,
  onProfileReady,
}: ProfileManagerScreenProps) {
  const [record, setRecord] = useState<ProfileRecord>(initialBootstrap);
  const [input, setInput] = useState('');
  const [busy, setBusy] = useState<BusyState>({ type: 'idle' });
  const [error, setError] = useState<string | null>(() => initialError(initialBootstrap));
  const [insecure, setInsecure] = useState<InsecurePrompt | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const errorBox = useRef<HTMLDivElement>(null);

  // The error box sits below the cards; on a short window it would otherwise stay out of sight.
  useEffect(() => {
    if (error) errorBox.current?.scrollIntoView?.({ block: 'nearest' });
  }, [error]);

  const isBusy = busy.type !== 'idle';
  const profiles = record.profiles ?? [];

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

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (isBusy) return;
    if (!input.trim()) {
      setError(PROFILE_TEXTS.emptyInput);
      return;
    }
    void run({ type: 'url' }, PROFILE_TEXTS.urlFailed, async () => {
      const result = await addServerFromLink(input.trim(), { confirmInsecure });
      await handOver(result);
    });
  };

  const chooseFile = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = '';
    if (!file || isBusy) return;
    void run({ type: 'file' }, PROFILE_TEXTS.fileFailed, async () => {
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

  const continueCurrent = () => run({ type: 'continue' }, PROFILE_TEXTS.continueFailed, async () => handOver(record));

  const rowBusy = (profile: DiZiritopProfile): RowBusy =>
    busy.profileId === profile.id &&
    (busy.type === 'select' || busy.type === 'refreshProfile' || busy.type === 'delete')
      ? busy.type
      : null;

  const showContinue = allowContinue && Boolean(record.activeRuntime) && Boolean(record.activeProfile);

  return (
    <div className="qz-profiles" data-qzchat-target="desktop-profile-bootstrap">
      <div className="qz-profiles__content">
        <header className="qz-profiles__header">
          <h1 className="qz-profiles__heading">{PROFILE_TEXTS.heading}</h1>
          <div className="qz-profiles__header-actions">
            {showContinue ? (
              <button
                type="button"
                className="qz-button qz-button--secondary"
                disabled={isBusy}
                onClick={continueCurrent}
              >
                {busy.type === 'continue' ? <LoaderCircle className="qz-spin" size={16} aria-hidden="true" /> : null}
                {PROFILE_TEXTS.continueCurrent}
              </button>
            ) : null}
            <button
              type="button"
              className="qz-icon-button qz-icon-button--bordered"
              title={PROFILE_TEXTS.refreshListTitle}
              aria-label={PROFILE_TEXTS.refreshListLabel}
              disabled={isBusy}
              onClick={refresh}
            >
              {isBusy ? (
                <LoaderCircle className="qz-spin" size={16} aria-hidden="true" />
              ) : (
                <RefreshCw size={16} aria-hidden="true" />
              )}
            </button>
          </div>
        </header>

        {insecure ? (
          <div className="qz-notice qz-notice--warning" role="alertdialog" aria-labelledby="qz-insecure-title">
            <ShieldAlert size={18} aria-hidden="true" className="qz-notice__icon" />
            <div className="qz-notice__body">
              <p className="qz-notice__title" id="qz-insecure-title">
                {PROFILE_TEXTS.insecureTitle}
              </p>
              <p className="qz-notice__text">{PROFILE_TEXTS.insecureText.replace('{origin}', insecure.origin)}</p>
              <div className="qz-notice__actions">
                <button
                  type="button"
                  className="qz-button qz-button--secondary"
                  autoFocus
                  onClick={() => insecure.resolve(false)}
                >
                  {PROFILE_TEXTS.insecureCancel}
                </button>
                <button type="button" className="qz-button qz-button--warning" onClick={() => insecure.resolve(true)}>
                  {PROFILE_TEXTS.insecureProceed}
                </button>
              </div>
            </div>
          </div>
        ) : null}
        <div className={`qz-profiles__grid${isBusy ? ' qz-profiles__grid--busy' : ''}`} aria-busy={isBusy}>
          <section className="qz-card" aria-labelledby="qz-profiles-add">
            <CardHeader
              id="qz-profiles-add"
              icon={<Plus size={18} />}
              title={PROFILE_TEXTS.addCardTitle}
              hint={PROFILE_TEXTS.addCardHint}
            />
            <form className="qz-profiles__form" onSubmit={submit}>
              <input
                className="qz-input"
                type="text"
                value={input}
                placeholder={PROFILE_TEXTS.inputPlaceholder}
                autoCapitalize="off"
                autoCorrect="off"
                spellCheck={false}
                disabled={isBusy}
                onChange={(event) => setInput(event.target.value)}
              />
              <button type="submit" className="qz-button qz-button--primary" disabled={isBusy || !input.trim()}>
                {busy.type === 'url' ? (
                  <LoaderCircle className="qz-spin" size={16} aria-hidden="true" />
                ) : (
                  <Server size={16} aria-hidden="true" />
                )}
                {PROFILE_TEXTS.connect}
              </button>
            </form>
            <div className="qz-divider" role="separator">
              <span>{PROFILE_TEXTS.or}</span>
            </div>
            <button
              type="button"
              className="qz-button qz-button--secondary qz-button--block"
              disabled={isBusy}
              onClick={() => fileInput.current?.click()}
            >
              {busy.type === 'file' ? (
                <LoaderCircle className="qz-spin" size={16} aria-hidden="true" />
              ) : (
                <Upload size={16} aria-hidden="true" />
              )}
              {PROFILE_TEXTS.chooseFile}
            </button>
            <input ref={fileInput} type="file" accept={FILE_ACCEPT} hidden onChange={chooseFile} />
          </section>

          <section className="qz-card" aria-labelledby="qz-profiles-list">
            <CardHeader
              id="qz-profiles-list"
              icon={<Server size={18} />}
              title={profiles.length ? PROFILE_TEXTS.listTitle : PROFILE_TEXTS.emptyTitle}
              hint={profiles.length ? null : PROFILE_TEXTS.emptyHint}
            />
            {profiles.length ? (
              <ul className="qz-profiles__list">
                {profiles.map((profile) => (
                  <ProfileCard
                    key={profile.id}
                    profile={profile}
                    active={profile.id === record.activeProfileId}
                    busy={rowBusy(profile)}
                    disabled={isBusy}
                    onSelect={() => void select(profile)}
                    onRefresh={() => void refreshProfile(profile)}
                    onDelete={() => void remove(profile)}
                  />
                ))}
              </ul>
            ) : (
              <div className="qz-empty">
                <span className="qz-empty__icon" aria-hidden="true">
                  <Server size={22} />
                </span>
                <p className="qz-empty__title">{PROFILE_TEXTS.emptyStateTitle}</p>
                <p className="qz-empty__hint">{PROFILE_TEXTS.emptyStateHint}</p>
              </div>
            )}
          </section>
        </div>

        {error ? (
          <div className="qz-error" role="alert" ref={errorBox}>
            {error}
          </div>
        ) : null}
      </div>
    </div>
  );
}
