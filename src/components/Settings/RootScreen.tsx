// The settings root: the profile head, the entries and the appearance choice.
import { ChevronRight, UserRound } from 'lucide-react';
import { useEffect, useState } from 'react';
import { channelsCache } from '../../api/settings';
import { useLeftScreens } from '../../tolvane/ui';
import { ThemeModePicker } from '../../tolvane/ui/theme/ThemeModePicker';
import { SETTINGS_TEXTS as T } from './texts';
import { useSettingsProfile } from './useSettingsProfile';

export function RootScreen() {
  const { push } = useLeftScreens();
  const { profile } = useSettingsProfile('');
  const [channelCount, setChannelCount] = useState(0);
  useEffect(() => {
    let alive = true;
    channelsCache.refresh().then(
      (rows) => alive && setChannelCount(rows.length),
      () => alive && setChannelCount(0),
    );
    return () => {
      alive = false;
    };
  }, []);
  const openProfile = () => push({ id: 'settings.profile' });
  const name = profile?.firstName || profile?.name || T.profileFallback;
  const second = profile?.roleName || (profile?.registered ? '' : T.notSignedIn);
  return (
    <div className="qz-settings-root">
      <button type="button" className="qz-settings-head" onClick={openProfile}>
        <span className="qz-settings-head__avatar" aria-hidden="true">
          {profile?.avatar ? <img src={profile.avatar} alt="" /> : <UserRound size={26} />}
        </span>
        <span className="qz-settings-head__text">
          <span className="qz-settings-head__name">{name}</span>
          {second ? <span className="qz-settings-head__role">{second}</span> : null}
        </span>
      </button>
      <div className="qz-settings-entries">
        <button type="button" className="qz-settings-entry" onClick={openProfile}>
          <span className="qz-settings-entry__label">{T.profileEntry}</span>
          <ChevronRight size={16} aria-hidden="true" />
        </button>
        {channelCount > 0 ? (
          <button type="button" className="qz-settings-entry" onClick={() => push({ id: 'settings.channels' })}>
            <span className="qz-settings-entry__label">{T.channelsEntry}</span>
            <span className="qz-settings-entry__value">{channelCount}</span>
            <ChevronRight size={16} aria-hidden="true" />
          </button>
        ) : null}
      </div>
      <div className="qz-settings-block">
        <ThemeModePicker />
      </div>
    </div>
  );
}
