// The sign-in form, with the card of an account the server already knows.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { accountCardOf } from '../api/decoders/account';
import { Button } from '../tolvane/ui/buttons';
import type { AnyRecord } from './authApi';
import { PasswordField } from './PasswordField';
import { AUTH_TEXTS } from './texts';

const IDENTIFIER_NAMES: Record<string, string> = { login: 'Логин', email: 'email', phone: 'телефон' };
const FIXED_ORDER = ['login', 'email', 'phone'];

export function allowedIdentifiers(settings: AnyRecord): string[] {
  const signin = settings.signin && typeof settings.signin === 'object' ? (settings.signin as AnyRecord) : {};
  const list = signin.allowIdentifiers;
  if (!Array.isArray(list)) return ['email', 'phone', 'login'];
  return list.filter((id): id is string => typeof id === 'string' && FIXED_ORDER.includes(id));
}

export function loginLabel(ids: string[]): string {
  const names = FIXED_ORDER.filter((id) => ids.includes(id)).map((id) => IDENTIFIER_NAMES[id]);
  if (names.length === 0) return 'Логин';
  if (names.length === 1) return names[0];
  if (names.length === 2) return `${names[0]} или ${names[1]}`;
  return `${names[0]}, ${names[1]} или ${names[2]}`;
}

export interface SignInFormProps {
  settings: AnyRecord;
  user: AnyRecord | null;
  onForgetUser: () => void;
  login: string;
  password: string;
  onLogin: (value: string) => void;
  onPassword: (value: string) => void;
  loading: boolean;
  onSubmit: (login: string, password: string) => void;
  onValidationError: (text: string) => void;
  onForgot: () => void;
  onRegister: () => void;
  className?: string;
  /** The widget's error text: after a failed sign-in the focus goes back to the login field. */
  error?: string | null;
  /** The id of the widget's error banner, read out with the fields while it shows. */
  errorId?: string;
}

const LOGIN_ID = 'qz-auth-login';
const PASSWORD_ID = 'qz-auth-password';
const LOGIN_ERROR_ID = 'qz-auth-login-error';
const PASSWORD_ERROR_ID = 'qz-auth-password-error';

function describedBy(...ids: Array<string | false | undefined>): string | undefined {
  const list = ids.filter(Boolean).join(' ');
  return list || undefined;
}

export function QuickAccountCard({
  user,
  onUse,
  onForget,
}: {
  user: AnyRecord;
  onUse: () => void;
  onForget: () => void;
}) {
  const card = accountCardOf(user);
  const name = card.name || AUTH_TEXTS.userFallback;
  const { contact, image } = card;
  const initial = (card.name.trim()[0] ?? 'U').toUpperCase();
  return (
    <div className="qz-auth-quick">
      {image ? (
        <img className="qz-auth-quick__avatar" src={image} alt="" />
      ) : (
        <span className="qz-auth-quick__avatar" aria-hidden="true">
          {initial}
        </span>
      )}
      <div className="qz-auth-quick__body">
        <strong>{name}</strong>
        {contact ? <span className="qz-auth-quick__contact">{contact}</span> : null}
        <Button type="button" size="sm" onClick={onUse}>
          {AUTH_TEXTS.signInAs} {name}
        </Button>
        <span className="qz-auth-quick__other">
          {AUTH_TEXTS.notYou}{' '}
          <button type="button" className="qz-auth-link" onClick={onForget}>
            {AUTH_TEXTS.switchAccount}
          </button>
        </span>
      </div>
    </div>
  );
}

export function SignInForm(props: SignInFormProps) {
  const loginRef = useRef<HTMLInputElement>(null);
  const passwordRef = useRef<HTMLInputElement>(null);
  const [fieldError, setFieldError] = useState<{ login?: string; password?: string }>({});
  const { error, loading } = props;

  // The form opens on the login field, and a failed sign-in brings the focus back to it (the disabled button
  // would otherwise leave it on the page).
  useEffect(() => {
    loginRef.current?.focus();
  }, []);
  useEffect(() => {
    if (error && !loading) loginRef.current?.focus();
  }, [error, loading]);
  const ids = allowedIdentifiers(props.settings);
  const signin =
    props.settings.signin && typeof props.settings.signin === 'object' ? (props.settings.signin as AnyRecord) : {};
  const placeholderIds = Array.isArray(signin.allowIdentifiers) ? ids : ['email', 'phone', 'login'];

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const errors: { login?: string; password?: string } = {};
    if (!props.login.trim()) errors.login = AUTH_TEXTS.loginEmpty;
    if (!props.password) errors.password = AUTH_TEXTS.passwordEmpty;
    setFieldError(errors);
    if (errors.login) loginRef.current?.focus();
    else if (errors.password) passwordRef.current?.focus();
    if (errors.login || errors.password) return;
    props.onSubmit(props.login, props.password);
  };

  return (
    <form className={`qz-auth-form ${props.className ?? ''}`} onSubmit={submit} noValidate>
      {props.user ? (
        <QuickAccountCard
          user={props.user}
          onUse={() => {
            props.onLogin(accountCardOf(props.user ?? {}).contact);
            passwordRef.current?.focus();
          }}
          onForget={() => {
            props.onForgetUser();
            props.onLogin('');
          }}
        />
      ) : null}
      <div className="qz-auth-field">
        <label className="qz-auth-field__label" htmlFor={LOGIN_ID}>
          {loginLabel(ids)}
        </label>
        <input
          ref={loginRef}
          id={LOGIN_ID}
          className="qz-ui-input"
          name="login"
          autoComplete="username"
          placeholder={placeholderIds.join(' / ')}
          value={props.login}
          aria-invalid={fieldError.login ? true : undefined}
          aria-describedby={describedBy(fieldError.login && LOGIN_ERROR_ID, error ? props.errorId : undefined)}
          onChange={(event) => props.onLogin(event.target.value)}
        />
        {fieldError.login ? (
          <span className="qz-auth-field__error" id={LOGIN_ERROR_ID}>
            {fieldError.login}
          </span>
        ) : null}
      </div>
      <div className="qz-auth-field">
        <label className="qz-auth-field__label" htmlFor={PASSWORD_ID}>
          Пароль
        </label>
        <PasswordField
          ref={passwordRef}
          id={PASSWORD_ID}
          name="password"
          autoComplete="current-password"
          placeholder="••••••••"
          value={props.password}
          aria-invalid={fieldError.password ? true : undefined}
          aria-describedby={describedBy(fieldError.password && PASSWORD_ERROR_ID)}
          onChange={(event) => props.onPassword(event.target.value)}
        />
        {fieldError.password ? (
          <span className="qz-auth-field__error" id={PASSWORD_ERROR_ID}>
            {fieldError.password}
          </span>
        ) : null}
      </div>
      <button type="button" className="qz-auth-link qz-auth-form__forgot" onClick={props.onForgot}>
        {AUTH_TEXTS.forgot}
      </button>
      <Button type="submit" size="lg" disabled={props.loading} className="qz-auth-form__primary">
        {AUTH_TEXTS.signIn}
      </Button>
      <p className="qz-auth-form__switch">
        {AUTH_TEXTS.noAccount}{' '}
        <button type="button" className="qz-auth-link" onClick={props.onRegister}>
          {AUTH_TEXTS.register}
        </button>
      </p>
    </form>
  );
}
