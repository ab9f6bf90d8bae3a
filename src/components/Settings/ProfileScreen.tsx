// The profile screen: the profile card, the link name, the notification channels and the search privacy. The side
// panel's profile tab shows the same content.
import { useEffect, useState } from 'react';
import { chatSettingsApi } from '../../api/settings';
import { asRecord } from '../../api/records';
import { toast } from '../../tolvane/ui';
import { LinkNameCard } from './LinkNameCard';
import { NotifyChannelsCard } from './NotifyChannelsCard';
import { AUTH_EVENTS, PRIVACY_OPTIONS, PROFILE_SCREEN_TEXTS as T, SETTINGS_TEXTS } from './texts';
import { useSettingsProfile } from './useSettingsProfile';
import './settings.css';

function ProfileSection() {
  const { loading, error, profile, reload } = useSettingsProfile(T.loadFailed);
  useEffect(() => {
    window.addEventListener(AUTH_EVENTS.success, reload);
    return () => window.removeEventListener(AUTH_EVENTS.success, reload);
  }, [reload]);
  if (loading && !profile) return <p className="qz-settings-note">{T.loading}</p>;
  if (error) return <p className="qz-settings-error">{error}</p>;
  if (!profile) return <p className="qz-settings-note">{T.noData}</p>;
  return (
    <>
      {profile.registered ? (
        <section className="qz-settings-card qz-settings-profile">
          {profile.avatar ? (
            <img className="qz-settings-profile__avatar" src={profile.avatar} alt={profile.avatarAlt} />
          ) : null}
          <div className="qz-settings-profile__text">
            <span className="qz-settings-profile__name">{profile.firstName || profile.name || T.myProfile}</span>
            {profile.roleName ? <span className="qz-settings-tag">{profile.roleName}</span> : null}
          </div>
        </section>
      ) : (
        <section className="qz-settings-card">
          <h3 className="qz-settings-card__title">{T.signInTitle}</h3>
          <p className="qz-settings-card__hint">{T.signInLine}</p>
        </section>
      )}
      <LinkNameCard />
      {profile.missingCount > 0 ? <NotifyChannelsCard endpoints={profile.endpoints} onReload={reload} /> : null}
    </>
  );
}

function PrivacyBlock() {
  const [value, setValue] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  useEffect(() => {
    let alive = true;
    chatSettingsApi.generalSettingsGet().then(
      (data) => {
        const stated = asRecord(data)?.user_search_visibility;
        if (alive) setValue(typeof stated === 'string' && stated ? stated : 'staff_only');
      },
      () => alive && setValue('staff_only'),
    );
    return () => {
      alive = false;
    };
  }, []);
  if (value === null) return null;
  const choose = (next: string) => {
    if (saving || next === value) return;
    const previous = value;
    setValue(next);
    setSaving(true);
    chatSettingsApi
      .generalSettingsSave({ user_search_visibility: next })
      .catch((error: unknown) => {
        setValue(previous);
        toast.error(error instanceof Error && error.message ? error.message : SETTINGS_TEXTS.saveFailed);
      })
      .finally(() => setSaving(false));
  };
  return (
    <section className="qz-settings-card" aria-label={T.privacyTitle}>
      <h3 className="qz-settings-card__title">{T.privacyTitle}</h3>
      <p className="qz-settings-card__hint">{T.privacyHint}</p>
      <div className="qz-settings-radios" role="radiogroup" aria-label={T.privacyHint}>
        {PRIVACY_OPTIONS.map(([option, label]) => (
          <label key={option} className="qz-settings-radio">
            <input
              type="radio"
              name="qz-user-search-visibility"
              checked={value === option}
              onChange={() => choose(option)}
            />
            {label}
          </label>
        ))}
      </div>
    </section>
  );
}

export function ProfileScreen() {
  return (
    <div className="qz-settings-profile-screen">
      <ProfileSection />
      <PrivacyBlock />
    </div>
  );
}
