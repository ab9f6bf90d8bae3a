// The widget's sign-in roads: login and password, provider answers, popup and identity flows.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AnyRecord, AuthApi, AuthResult } from './authApi';
import { identitySignIn, popupSignIn } from './providers';
import { AUTH_TEXTS } from './texts';

export interface SignInActionsInput {
  api: AuthApi;
  base: string;
  suppressRedirect?: boolean;
  onSuccess?: (data: unknown) => void | Promise<void>;
  setError: (error: string | null) => void;
}

/** A redirect the server asks for, resolved against the page; only web addresses are followed. */
function pageRedirect(value: unknown): string | null {
  if (typeof value !== 'string' || !value.trim()) return null;
  try {
    const url = new URL(value.trim(), window.location.href);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.toString() : null;
  } catch {
    return null;
  }
}

function resultError(result: AuthResult, fallback: string): string {
  if (!result.success) return result.error || fallback;
  return typeof result.message === 'string' && result.message ? result.message : fallback;
}

export function useSignInActions({ api, base, suppressRedirect, onSuccess, setError }: SignInActionsInput) {
  const [loading, setLoading] = useState(false);
  const identityCancel = useRef<{ cancel?: () => void }>({});
  const identityRunning = useRef(false);

  useEffect(() => {
    const ref = identityCancel.current;
    return () => ref.cancel?.();
  }, []);

  const finish = useCallback(
    async (result: AuthResult, fallback: string) => {
      if (!result.success || (!result.data && !result.redirect)) {
        setError(resultError(result, fallback));
        return;
      }
      const redirect = suppressRedirect ? null : pageRedirect(result.redirect);
      if (redirect) {
        window.location.assign(redirect);
        return;
      }
      await onSuccess?.(result.data ?? result);
    },
    [onSuccess, suppressRedirect, setError],
  );

  const signIn = async (value: string, secret: string) => {
    setLoading(true);
    setError(null);
    try {
      await finish(await api.login({ login: value, password: secret }), AUTH_TEXTS.signInFailed);
    } finally {
      setLoading(false);
    }
  };

  const social = async (provider: string, payload?: unknown) => {
    setLoading(true);
    setError(null);
    try {
      await finish(await api.socialAuth(provider, payload), AUTH_TEXTS.socialFailed);
    } finally {
      setLoading(false);
    }
  };

  const popup = async (provider: string) => {
    setError(null);
    setLoading(true);
    const outcome = await popupSignIn(base, provider);
    if (outcome.error) setError(outcome.error);
    setLoading(false);
    if (outcome.user) await onSuccess?.({ user: outcome.user });
  };

  const identity = async (entry: AnyRecord) => {
    if (identityRunning.current) return;
    identityRunning.current = true;
    setError(null);
    setLoading(true);
    try {
      const outcome = await identitySignIn(base, entry, identityCancel.current);
      if (outcome.error) setError(outcome.error);
      else if (outcome.user) await onSuccess?.({ user: outcome.user, login_source: 'tolvane', login_type: 'identity' });
    } finally {
      identityRunning.current = false;
      setLoading(false);
    }
  };

  return { loading, setLoading, finish, signIn, social, popup, identity };
}
