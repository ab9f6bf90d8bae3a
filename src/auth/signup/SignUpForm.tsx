// The registration form: the fields the server asks for, inline e-mail and telephone confirmation, password
// policy, agreements.
import { Loader2 } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { isPlainObject } from '../../lib/object';
import { safeExternalUrl } from '../../lib/safeLink';
import { Button } from '../../tolvane/ui/buttons';
import type { AnyRecord, AuthApi, AuthResult } from '../authApi';
import { PasswordField } from '../PasswordField';
import { InlineVerifyField } from './InlineVerifyField';
import { checkPasswordPolicy, PASSWORD_TEXTS, readPolicy } from './password';
import { KeyboardLayoutHint, PasswordStrengthMeter } from './PasswordMeter';
import { useEmailVerification, usePhoneVerification } from './useVerification';
import {
  codeLengthOf,
  identifierPolicy,
  isValidEmail,
  isValidPhone,
  normalizePhoneMethods,
  type Identifier,
} from './verification';

export const SIGNUP_TEXTS = {
  identifierChoice: 'Способ регистрации',
  byEmail: 'Почта',
  byPhone: 'Телефон',
  email: 'E-mail',
  phone: 'Телефон',
  phonePlaceholder: '+7 (___) ___-__-__',
  emailPlaceholder: 'name@example.com',
  methodChoice: 'Способ подтверждения телефона',
  password: 'Пароль',
  invalidEmail: 'Введите корректный e-mail',
  invalidPhone: 'Введите корректный телефон',
  create: 'Создать аккаунт',
  haveAccount: 'У меня уже есть аккаунт',
  agreements: 'Подтвердите обязательные соглашения',
  confirmEmail: 'Подтвердите e-mail кодом',
  confirmPhone: 'Подтвердите телефон',
  registerFailed: 'Ошибка регистрации',
  registerThrown: 'Не удалось выполнить регистрацию. Попробуйте ещё раз.',
};

/** Keys the form sets itself; values typed under these names are never sent. */
const RESERVED_KEYS = [
  'identifier_type',
  'email_verification_session',
  'verification_method',
  'phone_verification_session',
];

interface ExtraField {
  id: string;
  label: string;
  type: string;
  placeholder?: string;
  required: boolean;
}

function extraFields(signup: AnyRecord): ExtraField[] {
  if (!Array.isArray(signup.fields)) return [];
  return signup.fields.filter(isPlainObject).map((field) => ({
    id: String(field.id ?? ''),
    label: String(field.label ?? field.id ?? ''),
    type: typeof field.type === 'string' ? field.type : 'text',
    placeholder: typeof field.placeholder === 'string' ? field.placeholder : undefined,
    required: field.required === true,
  }));
}

interface Agreement {
  id: string;
  label: string;
  url: string | null;
  required: boolean;
}

function agreementsOf(signup: AnyRecord): Agreement[] {
  if (!Array.isArray(signup.agreements)) return [];
  return signup.agreements.filter(isPlainObject).map((entry) => ({
    id: String(entry.id ?? ''),
    label: String(entry.label ?? ''),
    url: safeExternalUrl(entry.url),
    required: entry.required === true,
  }));
}

export interface SignUpFormProps {
  api: AuthApi;
  settings: AnyRecord;
  user: AnyRecord | null;
  loading: boolean;
  setLoading: (value: boolean) => void;
  setError: (value: string | null) => void;
  onRegistered: (result: AuthResult) => Promise<void>;
  onSignIn: () => void;
  className?: string;
}

export function SignUpForm({
  api,
  settings,
  user,
  loading,
  setLoading,
  setError,
  onRegistered,
  onSignIn,
  className,
}: SignUpFormProps) {
  const signup = useMemo(() => (isPlainObject(settings.signup) ? settings.signup : {}), [settings.signup]);
  const policy = identifierPolicy(signup);
  const passwordPolicy = readPolicy(signup.passwordPolicy);
  const fields = useMemo(() => extraFields(signup), [signup]);
  const agreements = useMemo(() => agreementsOf(signup), [signup]);
  const emailSettings = isPlainObject(signup.email) ? signup.email : {};
  const phoneSettings = isPlainObject(signup.phone) ? signup.phone : {};
  const methods = useMemo(
    () => normalizePhoneMethods(phoneSettings.verificationMethods),
    [phoneSettings.verificationMethods],
  );

  const [choice, setChoice] = useState<Identifier | null>(null);
  const active: Identifier = choice && policy.identifiers.includes(choice) ? choice : policy.default;
  const used = (id: Identifier) => policy.identifiers.includes(id) && (policy.mode !== 'one_of' || active === id);
  const [values, setValues] = useState<Record<string, string>>({});
  const [email, setEmail] = useState('');
  const [phone, setPhone] = useState('');
  const [password, setPassword] = useState('');
  const [agreed, setAgreed] = useState<Record<string, boolean>>({});
  const [errors, setErrors] = useState<Record<string, string>>({});
  const [methodChoice, setMethodChoice] = useState<string | null>(null);
  const touched = useRef<Set<string>>(new Set());

  const chosenMethod =
    methods.find((method) => method.id === methodChoice) ??
    methods.find((method) => method.id === phoneSettings.defaultVerificationMethod) ??
    methods[0] ??
    null;
  const emailFlow = useEmailVerification(api, email, setError);
  const phoneFlow = usePhoneVerification(api, phone, chosenMethod, setError);

  // Prefill from a user the server already knows, keeping what the user changed.
  useEffect(() => {
    if (!user) return;
    const firstName = String(user.first_name ?? user.name ?? '');
    if (fields.some((field) => field.id === 'name') && !touched.current.has('name') && firstName) {
      setValues((current) => (current.name ? current : { ...current, name: firstName }));
    }
    if (typeof user.email === 'string' && !touched.current.has('email'))
      setEmail((current) => current || String(user.email));
    if (typeof user.phone === 'string' && !touched.current.has('phone'))
      setPhone((current) => current || String(user.phone));
  }, [user, fields]);

  const fieldErrors = (): Record<string, string> => {
    const found: Record<string, string> = {};
    for (const field of fields) {
      const value = (values[field.id] ?? '').trim();
      if (field.required && !value) found[field.id] = `Заполните поле «${field.label}»`;
      else if (value && field.type === 'email' && !isValidEmail(value)) found[field.id] = SIGNUP_TEXTS.invalidEmail;
      else if (value && field.type === 'tel' && !isValidPhone(value)) found[field.id] = SIGNUP_TEXTS.invalidPhone;
    }
    if (used('email') && email.trim() && !isValidEmail(email)) found.email = SIGNUP_TEXTS.invalidEmail;
    if (used('phone') && phone.trim() && !isValidPhone(phone)) found.phone = SIGNUP_TEXTS.invalidPhone;
    const check = checkPasswordPolicy(password, passwordPolicy);
    if (password && !check.ok) found.password = check.rules.find((rule) => !rule.ok)?.label ?? PASSWORD_TEXTS.notMet;
    return found;
  };

  /** The form-level checks, in order; the first failure is the widget's error. */
  const formError = (): string | null => {
    if (agreements.some((agreement) => agreement.required && !agreed[agreement.id])) return SIGNUP_TEXTS.agreements;
    const check = checkPasswordPolicy(password, passwordPolicy);
    if (!check.ok) return check.rules.find((rule) => !rule.ok)?.label ?? PASSWORD_TEXTS.notMet;
    if (used('email') && !isValidEmail(email)) return SIGNUP_TEXTS.invalidEmail;
    if (used('phone') && !isValidPhone(phone)) return SIGNUP_TEXTS.invalidPhone;
    if (used('email') && emailSettings.confirmation === true && !emailFlow.verified) return SIGNUP_TEXTS.confirmEmail;
    if (used('phone') && phoneSettings.confirmation === true && !phoneFlow.verified) return SIGNUP_TEXTS.confirmPhone;
    return null;
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const found = fieldErrors();
    setErrors(found);
    if (Object.keys(found).length) return;
    const failed = formError();
    if (failed) {
      setError(failed);
      return;
    }
    const payload: Record<string, unknown> = { ...values, password };
    for (const key of RESERVED_KEYS) delete payload[key];
    for (const agreement of agreements) payload[`__agree_${agreement.id}`] = agreed[agreement.id] === true;
    delete payload.email;
    delete payload.phone;
    if (used('email')) payload.email = email.trim();
    if (used('phone')) payload.phone = phone.trim();
    if (policy.mode === 'one_of') payload.identifier_type = active;
    if (used('email') && emailFlow.session) payload.email_verification_session = emailFlow.session;
    if (used('phone')) {
      const methodId = phoneFlow.serverMethod ?? chosenMethod?.id;
      if (methodId) payload.verification_method = methodId;
      if (phoneFlow.session) payload.phone_verification_session = phoneFlow.session;
    }
    setLoading(true);
    setError(null);
    try {
      await onRegistered(await api.register(payload));
    } catch (failure) {
      setError((failure instanceof Error && failure.message) || SIGNUP_TEXTS.registerThrown);
    } finally {
      setLoading(false);
    }
  };

  const switchIdentifier = (next: Identifier) => {
    if (next === active) return;
    if (next === 'email') setPhone('');
    else setEmail('');
    setErrors((current) => ({ ...current, email: '', phone: '' }));
    emailFlow.edit();
    phoneFlow.edit();
    setChoice(next);
    setError(null);
  };

  const phoneMustConfirm = phoneSettings.confirmation === true;
  const showMethodChoice =
    used('phone') &&
    phoneMustConfirm &&
    isValidPhone(phone) &&
    methods.length > 1 &&
    !phoneFlow.sent &&
    !phoneFlow.pending &&
    !phoneFlow.verified;

  return (
    <form className={`qz-auth-form ${className ?? ''}`} onSubmit={(event) => void submit(event)} noValidate>
      {policy.mode === 'one_of' && policy.identifiers.length > 1 ? (
        <fieldset className="qz-auth-choice">
          <legend className="qz-auth-field__label">{SIGNUP_TEXTS.identifierChoice}</legend>
          {(['email', 'phone'] as const).map((id) => (
            <button
              key={id}
              type="button"
              aria-pressed={active === id}
              className={`qz-auth-choice__option ${active === id ? 'is-active' : ''}`}
              disabled={emailFlow.starting || phoneFlow.starting}
              onClick={() => switchIdentifier(id)}
            >
              {id === 'email' ? SIGNUP_TEXTS.byEmail : SIGNUP_TEXTS.byPhone}
            </button>
          ))}
        </fieldset>
      ) : null}
      {fields.map((field) => (
        <label key={field.id} className="qz-auth-field">
          <span className="qz-auth-field__label">
            {field.label}
            {field.required ? <span className="qz-auth-required">*</span> : null}
          </span>
          <input
            className="qz-ui-input"
            name={field.id}
            type={['email', 'tel', 'password'].includes(field.type) ? field.type : 'text'}
            placeholder={field.placeholder}
            value={values[field.id] ?? ''}
            onChange={(event) => {
              touched.current.add(field.id);
              setValues((current) => ({ ...current, [field.id]: event.target.value }));
            }}
          />
          {errors[field.id] ? <span className="qz-auth-field__error">{errors[field.id]}</span> : null}
        </label>
      ))}
      {used('email') ? (
        emailSettings.confirmation === true ? (
          <InlineVerifyField
            type="email"
            codeLength={6}
            label={SIGNUP_TEXTS.email}
            required
            placeholder={SIGNUP_TEXTS.emailPlaceholder}
            value={email}
            onValue={(value) => {
              touched.current.add('email');
              setEmail(value);
            }}
            sent={emailFlow.sent}
            verified={emailFlow.verified}
            starting={emailFlow.starting}
            hint={emailFlow.hint?.text}
            hintKind={emailFlow.hint?.kind}
            error={errors.email || null}
            onAsk={emailFlow.send}
            onConfirm={emailFlow.confirm}
            onEdit={emailFlow.edit}
          />
        ) : (
          <label className="qz-auth-field">
            <span className="qz-auth-field__label">{SIGNUP_TEXTS.email}</span>
            <input
              className="qz-ui-input"
              type="email"
              name="email"
              placeholder={SIGNUP_TEXTS.emailPlaceholder}
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
            {errors.email ? <span className="qz-auth-field__error">{errors.email}</span> : null}
          </label>
        )
      ) : null}
      {used('phone') ? (
        phoneMustConfirm ? (
          <InlineVerifyField
            type="tel"
            codeLength={phoneFlow.codeLength ?? codeLengthOf(chosenMethod?.type)}
            label={SIGNUP_TEXTS.phone}
            placeholder={SIGNUP_TEXTS.phonePlaceholder}
            value={phone}
            onValue={(value) => {
              touched.current.add('phone');
              setPhone(value);
            }}
            valueValidator={isValidPhone}
            verificationFlow={chosenMethod?.flow ?? 'code'}
            actionLabel={chosenMethod?.flow === 'messenger' ? chosenMethod.title : undefined}
            sent={phoneFlow.sent}
            verified={phoneFlow.verified}
            starting={phoneFlow.starting}
            pending={phoneFlow.pending}
            pendingUrl={phoneFlow.pendingUrl}
            cooldown={phoneFlow.cooldown}
            hint={phoneFlow.hint?.text}
            hintKind={phoneFlow.hint?.kind}
            error={errors.phone || null}
            onOpenPending={phoneFlow.openPending}
            onAsk={phoneFlow.send}
            onConfirm={phoneFlow.confirm}
            onEdit={phoneFlow.edit}
          />
        ) : (
          <label className="qz-auth-field">
            <span className="qz-auth-field__label">{SIGNUP_TEXTS.phone}</span>
            <input
              className="qz-ui-input"
              type="tel"
              name="phone"
              placeholder={SIGNUP_TEXTS.phonePlaceholder}
              value={phone}
              onChange={(event) => setPhone(event.target.value)}
            />
            {errors.phone ? <span className="qz-auth-field__error">{errors.phone}</span> : null}
          </label>
        )
      ) : null}
      {showMethodChoice ? (
        <label className="qz-auth-field">
          <span className="qz-auth-field__label">{SIGNUP_TEXTS.methodChoice}</span>
          <select
            className="qz-ui-input"
            value={chosenMethod?.id ?? ''}
            disabled={phoneFlow.starting}
            onChange={(event) => {
              setMethodChoice(event.target.value);
              phoneFlow.edit();
              setError(null);
            }}
          >
            {methods.map((method) => (
              <option key={method.id} value={method.id}>
                {method.title}
              </option>
            ))}
          </select>
        </label>
      ) : null}
      <label className="qz-auth-field">
        <span className="qz-auth-field__label">{SIGNUP_TEXTS.password}</span>
        <PasswordField
          name="new-password"
          data-lpignore="true"
          data-1p-ignore="true"
          autoComplete={password ? 'off' : 'new-password'}
          placeholder={`минимум ${passwordPolicy.minLength ?? 6} символов`}
          value={password}
          onChange={(event) => setPassword(event.target.value)}
          adornment={
            <>
              <KeyboardLayoutHint password={password} onFix={setPassword} />
              <PasswordStrengthMeter password={password} policy={passwordPolicy} />
            </>
          }
        />
        {errors.password ? <span className="qz-auth-field__error">{errors.password}</span> : null}
      </label>
      {agreements.map((agreement) => (
        <label key={agreement.id} className="qz-auth-agreement">
          <input
            type="checkbox"
            name={`__agree_${agreement.id}`}
            checked={agreed[agreement.id] ?? false}
            onChange={(event) => setAgreed((current) => ({ ...current, [agreement.id]: event.target.checked }))}
          />
          <span
            className={
              errors[`__agree_${agreement.id}`] ? 'qz-auth-agreement__text is-missing' : 'qz-auth-agreement__text'
            }
          >
            {agreement.url ? (
              <a href={agreement.url} target="_blank" rel="noopener noreferrer">
                {agreement.label}
              </a>
            ) : (
              agreement.label
            )}
            {agreement.required ? ' *' : ''}
          </span>
        </label>
      ))}
      <Button type="submit" size="lg" disabled={loading} className="qz-auth-form__primary">
        {loading ? <Loader2 size={16} className="qz-auth-spin" aria-hidden="true" /> : null}
        {SIGNUP_TEXTS.create}
      </Button>
      <button type="button" className="qz-auth-link qz-auth-form__switch" onClick={onSignIn}>
        {SIGNUP_TEXTS.haveAccount}
      </button>
    </form>
  );
}
