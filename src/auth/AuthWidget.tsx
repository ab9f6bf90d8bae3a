// The sign-in widget: settings, sign-in, providers, registration and recovery. It keeps no credentials; the
// host receives a successful sign-in through `onSuccess`.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { applyThemeVariables, clearTheme } from '../tolvane/ui/theme/theme';
import { Button } from '../tolvane/ui/buttons';
import { createAuthApi, resolveAuthBase, type AnyRecord, type AuthApi, type AuthResult } from './authApi';
import { loadAuthInfo, type AuthInfo } from './authInfo';
import { authThemeInput } from './authTheme';
import { identitySignIn, popupSignIn } from './providers';
import { PasswordRecoveryScreen } from './recovery/PasswordRecoveryScreen';
import { SignInForm } from './SignInForm';
import { SIGNUP_TEXTS, SignUpForm } from './signup/SignUpForm';
import { SocialBlock } from './SocialBlock';
import { AUTH_TEXTS } from './texts';
import '../tolvane/ui/fields.css';
import './auth.css';

export type AuthMode = 'signin' | 'signup' | 'recovery';

export interface AuthWidgetProps {
  open: boolean;
  standalone?: boolean;
  suppressRedirect?: boolean;
  forceReauth?: boolean;
  api?: AuthApi;
  apiBase?: string;
  initialError?: string;
  onSuccess?: (data: unknown) => void | Promise<void>;
  className?: string;
  classNames?: Partial<Record<string, string>>;
}

export function AuthBootMock() {
  return (
    <div className="qz-auth-boot" aria-hidden="true">
      <div className="qz-auth-skeleton qz-auth-skeleton--title" />
      <div className="qz-auth-skeleton qz-auth-skeleton--line" />
      <div className="qz-auth-skeleton qz-auth-skeleton--field" />
      <div className="qz-auth-skeleton qz-auth-skeleton--field" />
      <div className="qz-auth-skeleton qz-auth-skeleton--button" />
    </div>
  );
}

function uiText(settings: AnyRecord, key: string, fallback: string): string {
  const ui = settings.ui && typeof settings.ui === 'object' ? (settings.ui as AnyRecord) : {};
  const value = ui[key];
  return typeof value === 'string' && value.trim() ? value : fallback;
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

export function AuthWidget(props: AuthWidgetProps) {
  const { open, standalone, suppressRedirect, forceReauth, initialError, onSuccess, classNames = {} } = props;
  const base = resolveAuthBase(props.apiBase);
  const [api] = useState<AuthApi>(() => props.api ?? createAuthApi(base));
  const [info, setInfo] = useState<AuthInfo | null>(null);
  const [loadFailed, setLoadFailed] = useState(false);
  const [mode, setMode] = useState<AuthMode>('signin');
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [knownUser, setKnownUser] = useState<AnyRecord | null>(null);
  const [login, setLogin] = useState('');
  const [password, setPassword] = useState('');
  const [formGeneration, setFormGeneration] = useState(0);
  const identityCancel = useRef<{ cancel?: () => void }>({});
  const identityRunning = useRef(false);
  const rootRef = useRef<HTMLDivElement>(null);

  // The server's branding themes the widget's own root while it is open.
  useLayoutEffect(() => {
    const element = rootRef.current;
    const input = open && info ? authThemeInput(info.settings) : null;
    if (!element || !input) return undefined;
    applyThemeVariables(input, element, { module: 'auth' });
    return () => {
      clearTheme(element);
    };
  }, [open, info]);

  useEffect(() => {
    if (initialError) setError(initialError);
  }, [initialError]);

  const load = useCallback(async () => {
    setLoadFailed(false);
    try {
      const loaded = await loadAuthInfo(base);
      setInfo(loaded);
      if (loaded.user) {
        setKnownUser(loaded.user);
        const contact = String(loaded.user.email ?? '') || String(loaded.user.phone ?? '');
        setLogin((current) => current || contact);
      }
    } catch (failure) {
      setError((failure instanceof Error && failure.message) || AUTH_TEXTS.settingsFailed);
      setLoadFailed(true);
    }
  }, [base]);

  useEffect(() => {
    if (open && !info) void load();
  }, [open, info, load]);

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
    [onSuccess, suppressRedirect],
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

  const switchMode = (next: AuthMode) => {
    setMode(next);
    setError(null);
    if (next !== 'recovery') {
      setLogin('');
      setPassword('');
      setFormGeneration((value) => value + 1);
    }
  };

  if (!open) return null;
  const settings = info?.settings ?? {};
  const rootClass = `qz-auth-widget ${standalone ? 'qz-auth-widget--standalone' : ''} ${props.className ?? ''}`;
  void forceReauth;

  if (!info) {
    return (
      <div className={rootClass} data-qzchat-target="auth-widget">
        <div className={`qz-auth-widget__content ${classNames.content ?? ''}`}>
          {loadFailed ? (
            <div className="qz-auth-widget__failed">
              {error ? (
                <div className={`qz-auth-error ${classNames.errorBanner ?? ''}`} role="alert">
                  {error}
                </div>
              ) : null}
              <p className="qz-auth-widget__note">{AUTH_TEXTS.settingsRetryNote}</p>
              <Button
                type="button"
                variant="outline"
                onClick={() => {
                  setError(null);
                  void load();
                }}
              >
                {AUTH_TEXTS.retryCheck}
              </Button>
            </div>
          ) : (
            <AuthBootMock />
          )}
        </div>
      </div>
    );
  }

  const titles =
    mode === 'signin'
      ? [
          uiText(settings, 'titleSignIn', AUTH_TEXTS.signInTitle),
          uiText(settings, 'subtitleSignIn', AUTH_TEXTS.signInSubtitle),
        ]
      : mode === 'signup'
        ? [
            uiText(settings, 'titleSignUp', AUTH_TEXTS.signUpTitle),
            uiText(settings, 'subtitleSignUp', AUTH_TEXTS.signUpSubtitle),
          ]
        : [AUTH_TEXTS.recoveryTitle, AUTH_TEXTS.recoverySubtitle];

  return (
    <div ref={rootRef} className={rootClass} data-qzchat-target="auth-widget" data-auth-mode={mode}>
      <div className={`qz-auth-widget__content ${classNames.content ?? ''}`}>
        {error ? (
          <div className={`qz-auth-error ${classNames.errorBanner ?? ''}`} role="alert">
            {error}
          </div>
        ) : null}
        {mode === 'recovery' ? (
          <button type="button" className="qz-auth-link qz-auth-widget__back" onClick={() => switchMode('signin')}>
            ← {AUTH_TEXTS.backToSignIn}
          </button>
        ) : null}
        <div className={`qz-auth-title ${classNames.titleBlock ?? ''}`}>
          <h1 className="qz-auth-title__main">{titles[0]}</h1>
          <p className="qz-auth-title__sub">{titles[1]}</p>
        </div>
        {settings.providers && mode !== 'recovery' ? (
          <SocialBlock
            settings={settings}
            authBase={base}
            loading={loading}
            onSignIn={(provider, payload) => void social(provider, payload)}
            onPopup={(provider) => void popup(provider)}
            onIdentity={(entry) => void identity(entry)}
            className={classNames.socialBlock}
          />
        ) : null}
        {mode === 'signin' ? (
          <SignInForm
            key={formGeneration}
            settings={settings}
            user={knownUser}
            onForgetUser={() => setKnownUser(null)}
            login={login}
            password={password}
            onLogin={setLogin}
            onPassword={setPassword}
            loading={loading}
            onSubmit={(value, secret) => void signIn(value, secret)}
            onValidationError={setError}
            onForgot={() => switchMode('recovery')}
            onRegister={() => switchMode('signup')}
            className={classNames.signInForm}
          />
        ) : mode === 'signup' ? (
          <SignUpForm
            key={formGeneration}
            api={api}
            settings={settings}
            user={info.registered ? null : knownUser}
            loading={loading}
            setLoading={setLoading}
            setError={setError}
            onRegistered={(result) => finish(result, SIGNUP_TEXTS.registerFailed)}
            onSignIn={() => switchMode('signin')}
            className={classNames.signUpForm}
          />
        ) : (
          <PasswordRecoveryScreen
            api={api}
            onBack={() => switchMode('signin')}
            onDone={(email, secret) => {
              setMode('signin');
              setError(null);
              setLogin(email);
              setPassword(secret);
            }}
          />
        )}
      </div>
    </div>
  );
}
