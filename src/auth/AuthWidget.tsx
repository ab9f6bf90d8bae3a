// The sign-in widget: settings, sign-in, providers, registration and recovery. It keeps no credentials; the
// host receives a successful sign-in through `onSuccess`.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { applyThemeVariables, clearTheme } from '../tolvane/ui/theme/theme';
import { Button } from '../tolvane/ui/buttons';
import { createAuthApi, resolveAuthBase, type AnyRecord, type AuthApi } from './authApi';
import type { AuthInfo } from './authInfo';
import { userFacingAuthError } from './errorText';
import { authThemeInput } from './authTheme';
import { PasswordRecoveryScreen } from './recovery/PasswordRecoveryScreen';
import { SignInForm } from './SignInForm';
import { SIGNUP_TEXTS, SignUpForm } from './signup/SignUpForm';
import { SocialBlock } from './SocialBlock';
import { AUTH_TEXTS } from './texts';
import { useAuthSettings } from './useAuthSettings';
import { useSignInActions } from './useSignInActions';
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

function modeTitles(mode: AuthMode, settings: AnyRecord): [string, string] {
  if (mode === 'signin') {
    return [
      uiText(settings, 'titleSignIn', AUTH_TEXTS.signInTitle),
      uiText(settings, 'subtitleSignIn', AUTH_TEXTS.signInSubtitle),
    ];
  }
  if (mode === 'signup') {
    return [
      uiText(settings, 'titleSignUp', AUTH_TEXTS.signUpTitle),
      uiText(settings, 'subtitleSignUp', AUTH_TEXTS.signUpSubtitle),
    ];
  }
  return [AUTH_TEXTS.recoveryTitle, AUTH_TEXTS.recoverySubtitle];
}

/** The server's branding themes the widget's own root while it is open. */
function useAuthTheme(rootRef: RefObject<HTMLDivElement>, open: boolean, info: AuthInfo | null) {
  useLayoutEffect(() => {
    const element = rootRef.current;
    const input = open && info ? authThemeInput(info.settings) : null;
    if (!element || !input) return undefined;
    applyThemeVariables(input, element, { module: 'auth' });
    return () => {
      clearTheme(element);
    };
  }, [rootRef, open, info]);
}

const ERROR_BANNER_ID = 'qz-auth-error';

function ErrorBanner({ error, className }: { error: string | null; className?: string }) {
  if (!error) return null;
  return (
    <div className={`qz-auth-error ${className ?? ''}`} role="alert" id={ERROR_BANNER_ID}>
      {error}
    </div>
  );
}

interface PendingProps {
  rootClass: string;
  classNames: Partial<Record<string, string>>;
  loadFailed: boolean;
  error: string | null;
  onRetry: () => void;
}

/** Until the settings arrive: the skeleton, or the failure with its retry. */
function AuthSettingsPending({ rootClass, classNames, loadFailed, error, onRetry }: PendingProps) {
  return (
    <div className={rootClass} data-qzchat-target="auth-widget">
      <div className={`qz-auth-widget__content ${classNames.content ?? ''}`}>
        {loadFailed ? (
          <div className="qz-auth-widget__failed">
            <ErrorBanner error={error} className={classNames.errorBanner} />
            <p className="qz-auth-widget__note">{AUTH_TEXTS.settingsRetryNote}</p>
            <Button type="button" variant="outline" onClick={onRetry}>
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

export function AuthWidget(props: AuthWidgetProps) {
  const { open, standalone, suppressRedirect, forceReauth, initialError, onSuccess, classNames = {} } = props;
  const base = resolveAuthBase(props.apiBase);
  const [api] = useState<AuthApi>(() => props.api ?? createAuthApi(base));
  const [mode, setMode] = useState<AuthMode>('signin');
  const [error, setShownError] = useState<string | null>(null);
  const setError = useCallback((value: string | null) => setShownError(userFacingAuthError(value, base)), [base]);
  const [login, setLogin] = useState('');
  const [password, setPassword] = useState('');
  const [formGeneration, setFormGeneration] = useState(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const { info, loadFailed, load, knownUser, setKnownUser } = useAuthSettings(open, base, setError, setLogin);
  const actions = useSignInActions({ api, base, suppressRedirect, onSuccess, setError });
  const { loading } = actions;

  useAuthTheme(rootRef, open, info);

  useEffect(() => {
    if (initialError) setError(initialError);
  }, [initialError, setError]);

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
    const retry = () => {
      setError(null);
      void load();
    };
    return (
      <AuthSettingsPending
        rootClass={rootClass}
        classNames={classNames}
        loadFailed={loadFailed}
        error={error}
        onRetry={retry}
      />
    );
  }

  const titles = modeTitles(mode, settings);

  return (
    <div ref={rootRef} className={rootClass} data-qzchat-target="auth-widget" data-auth-mode={mode}>
      <div className={`qz-auth-widget__content ${classNames.content ?? ''}`}>
        <ErrorBanner error={error} className={classNames.errorBanner} />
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
            onSignIn={(provider, payload) => void actions.social(provider, payload)}
            onPopup={(provider) => void actions.popup(provider)}
            onIdentity={(entry) => void actions.identity(entry)}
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
            onSubmit={(value, secret) => void actions.signIn(value, secret)}
            onValidationError={setError}
            onForgot={() => switchMode('recovery')}
            onRegister={() => switchMode('signup')}
            className={classNames.signInForm}
            error={error}
            errorId={ERROR_BANNER_ID}
          />
        ) : mode === 'signup' ? (
          <SignUpForm
            key={formGeneration}
            api={api}
            settings={settings}
            user={info.registered ? null : knownUser}
            loading={loading}
            setLoading={actions.setLoading}
            setError={setError}
            onRegistered={(result) => actions.finish(result, SIGNUP_TEXTS.registerFailed)}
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
