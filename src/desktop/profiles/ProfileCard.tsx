// One server profile in the list: choose it, refresh its configuration, delete it; what went wrong with its
// server, with the offer to change the address; where its configuration came from, behind "Дополнительно".
import { AlertTriangle, CircleCheck, LoaderCircle, RefreshCw, Server, Trash2 } from 'lucide-react';
import { PROFILE_TEXTS } from '../../platform/texts';
import { canRefreshProfile, formatProfileTime, profileSourceText } from './actions';
import { serverProblemText, type ServerProblem } from './serverProblem';
import type { DiZiritopProfile } from '../../platform/bridge/records';

export type RowBusy = 'select' | 'refreshProfile' | 'delete' | null;

export interface ProfileCardProps {
  profile: DiZiritopProfile;
  active: boolean;
  busy: RowBusy;
  disabled: boolean;
  /** The last failed check of this profile's server, when the address was the likely cause. */
  problem?: ServerProblem | null;
  onSelect: () => void;
  onRefresh: () => void;
  onDelete: () => void;
  onChangeAddress?: () => void;
}

function Spinner({ size = 16 }: { size?: number }) {
  return <LoaderCircle className="qz-spin" size={size} aria-hidden="true" />;
}

function ProblemRow({
  problem,
  disabled,
  onChangeAddress,
}: {
  problem: ServerProblem;
  disabled: boolean;
  onChangeAddress?: () => void;
}) {
  return (
    <div className="qz-profile-card__problem">
      <AlertTriangle size={16} aria-hidden="true" className="qz-profile-card__problem-icon" />
      <span className="qz-profile-card__problem-text">{serverProblemText(problem)}</span>
      {onChangeAddress ? (
        <button
          type="button"
          className="qz-button qz-button--secondary qz-button--small"
          disabled={disabled}
          onClick={onChangeAddress}
        >
          {PROFILE_TEXTS.changeAddress}
        </button>
      ) : null}
    </div>
  );
}

export function ProfileCard(props: ProfileCardProps) {
  const { profile, active, busy, disabled, problem = null, onSelect, onRefresh, onDelete } = props;
  const name = profile.title || profile.origin;
  const refreshable = canRefreshProfile(profile);
  const rowBusy = busy !== null;
  const lastUser = profile.lastUser?.name
    ? PROFILE_TEXTS.lastLogin + profile.lastUser.name + (profile.lastUser.role ? ` · ${profile.lastUser.role}` : '')
    : null;
  return (
    <li
      className={`qz-profile-card${active ? ' qz-profile-card--active' : ''}${problem ? ' qz-profile-card--problem' : ''}`}
      data-profile-id={profile.id}
    >
      <div className="qz-profile-card__column">
        <button type="button" className="qz-profile-card__main" disabled={rowBusy || disabled} onClick={onSelect}>
          <span className="qz-profile-card__icon" aria-hidden="true">
            {active ? <CircleCheck size={20} /> : <Server size={20} />}
          </span>
          <span className="qz-profile-card__body">
            <span className="qz-profile-card__title">{name}</span>
            <span className="qz-profile-card__origin">{profile.origin}</span>
            {lastUser ? <span className="qz-profile-card__meta">{lastUser}</span> : null}
            {profile.updatedAt ? (
              <span className="qz-profile-card__meta">
                {PROFILE_TEXTS.updated + formatProfileTime(profile.updatedAt)}
              </span>
            ) : null}
          </span>
          <span className={`qz-profile-card__action${active ? ' qz-profile-card__action--active' : ''}`}>
            {busy === 'select' ? <Spinner size={14} /> : null}
            {active ? PROFILE_TEXTS.active : PROFILE_TEXTS.select}
          </span>
        </button>
        {problem ? (
          <ProblemRow problem={problem} disabled={rowBusy || disabled} onChangeAddress={props.onChangeAddress} />
        ) : null}
        <details className="qz-profile-card__more">
          <summary>{PROFILE_TEXTS.more}</summary>
          <span className="qz-profile-card__meta qz-profile-card__source">
            {PROFILE_TEXTS.sourceLabel}
            <span>{profileSourceText(profile)}</span>
          </span>
        </details>
      </div>
      <div className="qz-profile-card__side">
        <button
          type="button"
          className="qz-icon-button"
          title={refreshable ? PROFILE_TEXTS.refreshProfileTitle : PROFILE_TEXTS.refreshFileProfileTitle}
          aria-label={PROFILE_TEXTS.refreshProfileLabel + name}
          disabled={rowBusy || disabled || !refreshable}
          onClick={onRefresh}
        >
          {busy === 'refreshProfile' ? <Spinner /> : <RefreshCw size={16} aria-hidden="true" />}
        </button>
        <button
          type="button"
          className="qz-icon-button qz-icon-button--danger"
          title={PROFILE_TEXTS.deleteProfileTitle}
          aria-label={PROFILE_TEXTS.deleteProfileLabel + name}
          disabled={rowBusy || disabled}
          onClick={onDelete}
        >
          {busy === 'delete' ? <Spinner /> : <Trash2 size={16} aria-hidden="true" />}
        </button>
      </div>
    </li>
  );
}
