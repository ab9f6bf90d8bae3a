// The server profile screen: add a server, choose, refresh or delete profiles, continue into the chat.
// Its state lives in useProfileManager; the cards render it.
import { LoaderCircle, RefreshCw } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { markScreenVisible } from './screenMark';
import { PROFILE_TEXTS } from '../../platform/texts';
import type { DiZiritopProfile } from '../../platform/bridge/records';
import { useConfirmDialog } from '../../tolvane/ui/confirm';
import { AddServerCard, InsecureNotice, ProfileListCard } from './ProfileManagerCards';
import { useProfileManager, type ProfileManagerOptions } from './useProfileManager';
import './profiles.css';

export type { BusyState, BusyType } from './useProfileManager';
export type ProfileManagerScreenProps = ProfileManagerOptions;

export function ProfileManagerScreen(props: ProfileManagerScreenProps) {
  const { confirm, dialog } = useConfirmDialog();
  const confirmDelete = (profile: DiZiritopProfile) =>
    confirm({
      title: PROFILE_TEXTS.deleteConfirmTitle.replace('{name}', profile.title || profile.origin),
      description: PROFILE_TEXTS.deleteConfirmText,
      tone: 'danger',
      confirmLabel: PROFILE_TEXTS.deleteConfirm,
      cancelLabel: PROFILE_TEXTS.insecureCancel,
    });
  const state = useProfileManager({ confirmDelete, ...props });
  const { busy, isBusy, working, error, insecure } = state;
  const errorBox = useRef<HTMLDivElement>(null);

  useEffect(markScreenVisible, []);

  // The error box sits below the cards; on a short window it would otherwise stay out of sight.
  useEffect(() => {
    if (error) errorBox.current?.scrollIntoView?.({ block: 'nearest' });
  }, [error]);

  return (
    <div className="qz-profiles" data-qzchat-target="desktop-profile-bootstrap">
      <div className="qz-profiles__content">
        <header className="qz-profiles__header">
          <h1 className="qz-profiles__heading">{PROFILE_TEXTS.heading}</h1>
          <div className="qz-profiles__header-actions">
            {state.showContinue ? (
              <button
                type="button"
                className="qz-button qz-button--secondary"
                disabled={isBusy}
                onClick={() => void state.continueCurrent()}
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
              onClick={() => void state.refresh()}
            >
              {isBusy ? (
                <LoaderCircle className="qz-spin" size={16} aria-hidden="true" />
              ) : (
                <RefreshCw size={16} aria-hidden="true" />
              )}
            </button>
          </div>
        </header>

        {insecure ? <InsecureNotice prompt={insecure} /> : null}
        <div className={`qz-profiles__grid${working ? ' qz-profiles__grid--busy' : ''}`} aria-busy={working}>
          <AddServerCard {...state} />
          <ProfileListCard {...state} />
        </div>

        {error ? (
          <div className="qz-error" role="alert" ref={errorBox}>
            {error}
          </div>
        ) : null}
      </div>
      {dialog}
    </div>
  );
}
