// The widget's sign-in settings: loaded while the widget is open, with the known user they name.
import { useCallback, useEffect, useState } from 'react';
import { loginContactOf } from '../api/decoders/account';
import type { AnyRecord } from './authApi';
import { loadAuthInfo, type AuthInfo } from './authInfo';
import { AUTH_TEXTS } from './texts';

export interface AuthSettingsState {
  info: AuthInfo | null;
  loadFailed: boolean;
  load: () => Promise<void>;
  knownUser: AnyRecord | null;
  setKnownUser: (user: AnyRecord | null) => void;
}

/** A known user's e-mail or phone prefills an empty login; a failure goes to `setError`. */
export function useAuthSettings(
  open: boolean,
  base: string,
  setError: (error: string | null) => void,
  setLogin: (update: (current: string) => string) => void,
): AuthSettingsState {
  const [info, setInfo] = useState<AuthInfo | null>(null);
  const [loadFailed, setLoadFailed] = useState(false);
  const [knownUser, setKnownUser] = useState<AnyRecord | null>(null);

  const load = useCallback(async () => {
    setLoadFailed(false);
    try {
      const loaded = await loadAuthInfo(base);
      setInfo(loaded);
      if (loaded.user) {
        setKnownUser(loaded.user);
        const contact = loginContactOf(loaded.user);
        setLogin((current) => current || contact);
      }
    } catch (failure) {
      setError((failure instanceof Error && failure.message) || AUTH_TEXTS.settingsFailed);
      setLoadFailed(true);
    }
  }, [base, setError, setLogin]);

  useEffect(() => {
    if (open && !info) void load();
  }, [open, info, load]);

  return { info, loadFailed, load, knownUser, setKnownUser };
}
