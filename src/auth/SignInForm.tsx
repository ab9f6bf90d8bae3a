// The sign-in form, with the card of an account the server already knows.
import { useRef, useState, type FormEvent } from 'react';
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
  const passwordRef = useRef<HTMLInputElement>(null);
  const [fieldError, setFieldError] = useState<{ login?: string; password?: string }>({});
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
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">{loginLabel(ids)}</span>
        <input
          className="qz-ui-input"
          name="login"
          autoComplete="username"
          placeholder={placeholderIds.join(' / ')}
          value={props.login}
          onChange={(event) => props.onLogin(event.target.value)}
        />
        {fieldError.login ? <span className="qz-auth-field__error">{fieldError.login}</span> : null}
      </label>
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">Пароль</span>
        <PasswordField
          ref={passwordRef}
          name="password"
          autoComplete="current-password"
          placeholder="••••••••"
          value={props.password}
          onChange={(event) => props.onPassword(event.target.value)}
        />
        {fieldError.password ? <span className="qz-auth-field__error">{fieldError.password}</span> : null}
      </label>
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
