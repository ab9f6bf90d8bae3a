// The registration form's state: the server's settings read once, the values typed, both confirmation flows,
// the prefill from a known user, and the submit.
import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { rawUserNameOf } from '../../api/decoders/account';
import { signupFieldsOf } from '../../api/decoders/auth';
import { isPlainObject } from '../../lib/object';
import type { AnyRecord, AuthApi, AuthResult } from '../authApi';
import { readPolicy } from './password';
import {
  agreementsOf,
  fieldErrorsOf,
  formErrorOf,
  registrationPayload,
  type ExtraField,
  type RegistrationEntry,
} from './registrationForm';
import { SIGNUP_TEXTS } from './signupTexts';
import { useEmailVerification, usePhoneVerification } from './useVerification';
import { identifierPolicy, isValidPhone, normalizePhoneMethods, type Identifier } from './verification';

export interface SignUpFormInput {
  api: AuthApi;
  settings: AnyRecord;
  user: AnyRecord | null;
  setLoading: (value: boolean) => void;
  setError: (value: string | null) => void;
  onRegistered: (result: AuthResult) => Promise<void>;
}

function useSignUpSettings(settings: AnyRecord) {
  const signup = useMemo(() => (isPlainObject(settings.signup) ? settings.signup : {}), [settings.signup]);
  const policy = identifierPolicy(signup);
  const passwordPolicy = readPolicy(signup.passwordPolicy);
  const fields = useMemo(() => signupFieldsOf(signup), [signup]);
  const agreements = useMemo(() => agreementsOf(signup), [signup]);
  const emailSettings = isPlainObject(signup.email) ? signup.email : {};
  const phoneSettings = isPlainObject(signup.phone) ? signup.phone : {};
  const methods = useMemo(
    () => normalizePhoneMethods(phoneSettings.verificationMethods),
    [phoneSettings.verificationMethods],
  );
  return { policy, passwordPolicy, fields, agreements, emailSettings, phoneSettings, methods };
}

/** Prefills from a user the server already knows, keeping what the user changed. */
function usePrefill(
  user: AnyRecord | null,
  fields: ExtraField[],
  touched: Set<string>,
  setters: {
    setValues: (update: (current: Record<string, string>) => Record<string, string>) => void;
    setEmail: (update: (current: string) => string) => void;
    setPhone: (update: (current: string) => string) => void;
  },
) {
  const { setValues, setEmail, setPhone } = setters;
  useEffect(() => {
    if (!user) return;
    const firstName = String(rawUserNameOf(user) ?? '');
    if (fields.some((field) => field.id === 'name') && !touched.has('name') && firstName) {
      setValues((current) => (current.name ? current : { ...current, name: firstName }));
    }
    if (typeof user.email === 'string' && !touched.has('email')) setEmail((current) => current || String(user.email));
    if (typeof user.phone === 'string' && !touched.has('phone')) setPhone((current) => current || String(user.phone));
  }, [user, fields, touched, setValues, setEmail, setPhone]);
}

export function useSignUpForm({ api, settings, user, setLoading, setError, onRegistered }: SignUpFormInput) {
  const config = useSignUpSettings(settings);
  const { policy, passwordPolicy, fields, agreements, emailSettings, phoneSettings, methods } = config;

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
  usePrefill(user, fields, touched.current, { setValues, setEmail, setPhone });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const entry: RegistrationEntry = {
      fields,
      values,
      email,
      phone,
      password,
      passwordPolicy,
      agreements,
      agreed,
      used,
    };
    const found = fieldErrorsOf(entry);
    setErrors(found);
    if (Object.keys(found).length) return;
    const failed = formErrorOf(entry, {
      emailMissing: emailSettings.confirmation === true && !emailFlow.verified,
      phoneMissing: phoneSettings.confirmation === true && !phoneFlow.verified,
    });
    if (failed) {
      setError(failed);
      return;
    }
    const payload = registrationPayload(entry, {
      identifierType: policy.mode === 'one_of' ? active : null,
      emailSession: emailFlow.session,
      verificationMethod: phoneFlow.serverMethod ?? chosenMethod?.id,
      phoneSession: phoneFlow.session,
    });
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

  const chooseMethod = (id: string) => {
    setMethodChoice(id);
    phoneFlow.edit();
    setError(null);
  };

  /** A typed value of a field the prefill must leave alone from now on. */
  const typed = (id: string) => touched.current.add(id);

  const showMethodChoice =
    used('phone') &&
    phoneSettings.confirmation === true &&
    isValidPhone(phone) &&
    methods.length > 1 &&
    !phoneFlow.sent &&
    !phoneFlow.pending &&
    !phoneFlow.verified;

  return {
    ...config,
    active,
    used,
    values,
    setValues,
    email,
    setEmail,
    phone,
    setPhone,
    password,
    setPassword,
    agreed,
    setAgreed,
    errors,
    chosenMethod,
    emailFlow,
    phoneFlow,
    submit,
    switchIdentifier,
    chooseMethod,
    typed,
    showMethodChoice,
  };
}

export type SignUpFormState = ReturnType<typeof useSignUpForm>;
