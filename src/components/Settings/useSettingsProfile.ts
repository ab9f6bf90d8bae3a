// The profile for the settings screens: loaded on mount and when asked again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { decodeSettingsProfile, type SettingsProfile } from '../../api/decoders/settingsProfile';
import { getChatProfile } from '../../api/settings/chatProfile';

export interface ProfileLoad {
  loading: boolean;
  error: string;
  profile: SettingsProfile | null;
  reload: () => void;
}

export function useSettingsProfile(fallbackError: string): ProfileLoad {
  const [state, setState] = useState<Omit<ProfileLoad, 'reload'>>({ loading: true, error: '', profile: null });
  const alive = useRef(true);
  const reload = useCallback(() => {
    setState((current) => ({ ...current, loading: true, error: '' }));
    getChatProfile({ suppressErrorAlert: true }).then(
      (answer) => alive.current && setState({ loading: false, error: '', profile: decodeSettingsProfile(answer) }),
      (error: unknown) =>
        alive.current &&
        setState({
          loading: false,
          error: error instanceof Error && error.message ? error.message : fallbackError,
          profile: null,
        }),
    );
  }, [fallbackError]);
  useEffect(() => {
    alive.current = true;
    reload();
    return () => {
      alive.current = false;
    };
  }, [reload]);
  return { ...state, reload };
}
