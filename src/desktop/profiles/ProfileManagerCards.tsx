// The parts of the profile screen: the warning before a pairing code goes out in clear, the card that adds a
// server, and the card that lists the profiles. Each renders the screen's state and reports the user's choices.
import { LoaderCircle, Plus, Server, ShieldAlert, Upload } from 'lucide-react';
import { useEffect, useRef, type ChangeEvent, type FormEvent, type ReactNode } from 'react';
import { PROFILE_TEXTS } from '../../platform/texts';
import { ProfileCard } from './ProfileCard';
import { readServerProblem } from './serverProblem';
import type { InsecurePrompt, ProfileManagerState } from './useProfileManager';

const FILE_ACCEPT = '.yaml,.yml,.json,application/json,text/yaml,application/x-yaml,text/plain';

function Spinner() {
  return <LoaderCircle className="qz-spin" size={16} aria-hidden="true" />;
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

export function InsecureNotice({ prompt }: { prompt: InsecurePrompt }) {
  return (
    <div className="qz-notice qz-notice--warning" role="alertdialog" aria-labelledby="qz-insecure-title">
      <ShieldAlert size={18} aria-hidden="true" className="qz-notice__icon" />
      <div className="qz-notice__body">
        <p className="qz-notice__title" id="qz-insecure-title">
          {PROFILE_TEXTS.insecureTitle}
        </p>
        <p className="qz-notice__text">{PROFILE_TEXTS.insecureText.replace('{origin}', prompt.origin)}</p>
        <div className="qz-notice__actions">
          <button
            type="button"
            className="qz-button qz-button--secondary"
            // The warning takes the focus on its safe choice, so Enter does not send the code by accident.
            // eslint-disable-next-line jsx-a11y/no-autofocus
            autoFocus
            onClick={() => prompt.resolve(false)}
          >
            {PROFILE_TEXTS.insecureCancel}
          </button>
          <button type="button" className="qz-button qz-button--warning" onClick={() => prompt.resolve(true)}>
            {PROFILE_TEXTS.insecureProceed}
          </button>
        </div>
      </div>
    </div>
  );
}

type AddServerState = Pick<
  ProfileManagerState,
  'input' | 'setInput' | 'busy' | 'isBusy' | 'submit' | 'importFile' | 'replacing' | 'cancelAddressChange'
>;

export function AddServerCard(props: AddServerState) {
  const { input, setInput, busy, isBusy, submit, importFile, replacing } = props;
  const fileInput = useRef<HTMLInputElement>(null);
  const addressInput = useRef<HTMLInputElement>(null);
  // Changing a profile's address starts in the address field.
  useEffect(() => {
    if (replacing) addressInput.current?.focus();
  }, [replacing]);
  // The page can show this card prerendered, before its script runs: what was typed there by then is kept.
  useEffect(() => {
    const typed = addressInput.current?.value ?? '';
    if (typed && !input) setInput(typed);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- once, when the card takes over its markup
  }, []);
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    void submit();
  };
  const onFile = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Cleared so that choosing the same file again is reported again.
    event.target.value = '';
    void importFile(file);
  };
  return (
    <section className="qz-card" aria-labelledby="qz-profiles-add">
      <CardHeader id="qz-profiles-add" icon={<Plus size={18} />} title={PROFILE_TEXTS.addCardTitle} hint={null} />
      <form className="qz-profiles__form" onSubmit={onSubmit}>
        <input
          ref={addressInput}
          className="qz-input"
          type="text"
          value={input}
          aria-label={PROFILE_TEXTS.addressLabel}
          placeholder={PROFILE_TEXTS.inputPlaceholder}
          autoCapitalize="off"
          autoCorrect="off"
          spellCheck={false}
          disabled={isBusy}
          onChange={(event) => setInput(event.target.value)}
        />
        <button type="submit" className="qz-button qz-button--primary" disabled={isBusy || !input.trim()}>
          {busy.type === 'url' ? <Spinner /> : <Server size={16} aria-hidden="true" />}
          {PROFILE_TEXTS.connect}
        </button>
      </form>
      {replacing ? (
        <p className="qz-profiles__change-note">
          {PROFILE_TEXTS.changeAddressNote.replace('{name}', replacing.title || replacing.origin)}{' '}
          <button type="button" className="qz-link-button" disabled={isBusy} onClick={props.cancelAddressChange}>
            {PROFILE_TEXTS.insecureCancel}
          </button>
        </p>
      ) : null}
      <details className="qz-profiles__more">
        <summary>{PROFILE_TEXTS.more}</summary>
        <p className="qz-card__hint">{PROFILE_TEXTS.addCardHint}</p>
        <div className="qz-divider" role="separator">
          <span>{PROFILE_TEXTS.or}</span>
        </div>
        <button
          type="button"
          className="qz-button qz-button--secondary qz-button--block"
          disabled={isBusy}
          onClick={() => fileInput.current?.click()}
        >
          {busy.type === 'file' ? <Spinner /> : <Upload size={16} aria-hidden="true" />}
          {PROFILE_TEXTS.chooseFile}
        </button>
      </details>
      <input ref={fileInput} type="file" accept={FILE_ACCEPT} hidden onChange={onFile} />
    </section>
  );
}

type ProfileListState = Pick<
  ProfileManagerState,
  'record' | 'profiles' | 'isBusy' | 'rowBusy' | 'select' | 'refreshProfile' | 'remove' | 'startAddressChange'
>;

export function ProfileListCard({
  record,
  profiles,
  isBusy,
  rowBusy,
  select,
  refreshProfile,
  remove,
  startAddressChange,
}: ProfileListState) {
  return (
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
              problem={readServerProblem(profile.id)}
              onSelect={() => void select(profile)}
              onRefresh={() => void refreshProfile(profile)}
              onDelete={() => void remove(profile)}
              onChangeAddress={() => startAddressChange(profile)}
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
  );
}
