// The registration form's settings and checks, and the fields it sends.
import type { ExtraField } from '../../api/decoders/auth';
import { isPlainObject } from '../../lib/object';
import { safeExternalUrl } from '../../lib/safeLink';
import type { AnyRecord } from '../authApi';
import { checkPasswordPolicy, PASSWORD_TEXTS, type PasswordPolicy } from './password';
import { SIGNUP_TEXTS } from './signupTexts';
import { isValidEmail, isValidPhone, type Identifier } from './verification';

/** Keys the form sets itself; values typed under these names are never sent. */
const RESERVED_KEYS = [
  'identifier_type',
  'email_verification_session',
  'verification_method',
  'phone_verification_session',
];

export type { ExtraField };

export interface Agreement {
  id: string;
  label: string;
  url: string | null;
  required: boolean;
}

export function agreementsOf(signup: AnyRecord): Agreement[] {
  if (!Array.isArray(signup.agreements)) return [];
  return signup.agreements.filter(isPlainObject).map((entry) => ({
    id: String(entry.id ?? ''),
    label: String(entry.label ?? ''),
    url: safeExternalUrl(entry.url),
    required: entry.required === true,
  }));
}

/** What the user has entered, and which identifiers the form asks for. */
export interface RegistrationEntry {
  fields: ExtraField[];
  values: Record<string, string>;
  email: string;
  phone: string;
  password: string;
  passwordPolicy: PasswordPolicy;
  agreements: Agreement[];
  agreed: Record<string, boolean>;
  used: (id: Identifier) => boolean;
}

function policyFailure(password: string, policy: PasswordPolicy): string | null {
  const check = checkPasswordPolicy(password, policy);
  return check.ok ? null : (check.rules.find((rule) => !rule.ok)?.label ?? PASSWORD_TEXTS.notMet);
}

/** Errors shown under the fields: required and malformed values, a password that fails the policy. */
export function fieldErrorsOf(entry: RegistrationEntry): Record<string, string> {
  const { values, email, phone, password, used } = entry;
  const found: Record<string, string> = {};
  for (const field of entry.fields) {
    const value = (values[field.id] ?? '').trim();
    if (field.required && !value) found[field.id] = `Заполните поле «${field.label}»`;
    else if (value && field.type === 'email' && !isValidEmail(value)) found[field.id] = SIGNUP_TEXTS.invalidEmail;
    else if (value && field.type === 'tel' && !isValidPhone(value)) found[field.id] = SIGNUP_TEXTS.invalidPhone;
  }
  if (used('email') && email.trim() && !isValidEmail(email)) found.email = SIGNUP_TEXTS.invalidEmail;
  if (used('phone') && phone.trim() && !isValidPhone(phone)) found.phone = SIGNUP_TEXTS.invalidPhone;
  const failure = password ? policyFailure(password, entry.passwordPolicy) : null;
  if (failure) found.password = failure;
  return found;
}

/** The form-level checks, in order; the first failure is the widget's error. */
export function formErrorOf(
  entry: RegistrationEntry,
  confirmation: { emailMissing: boolean; phoneMissing: boolean },
): string | null {
  const { agreements, agreed, email, phone, used } = entry;
  if (agreements.some((agreement) => agreement.required && !agreed[agreement.id])) return SIGNUP_TEXTS.agreements;
  const failure = policyFailure(entry.password, entry.passwordPolicy);
  if (failure) return failure;
  if (used('email') && !isValidEmail(email)) return SIGNUP_TEXTS.invalidEmail;
  if (used('phone') && !isValidPhone(phone)) return SIGNUP_TEXTS.invalidPhone;
  if (used('email') && confirmation.emailMissing) return SIGNUP_TEXTS.confirmEmail;
  if (used('phone') && confirmation.phoneMissing) return SIGNUP_TEXTS.confirmPhone;
  return null;
}

export interface RegistrationSessions {
  /** The chosen identifier, sent when the form offers one of them. */
  identifierType: Identifier | null;
  emailSession: string | null;
  verificationMethod: string | null | undefined;
  phoneSession: string | null;
}

/** The fields sent to the register endpoint; typed values never take the form's own keys. */
export function registrationPayload(entry: RegistrationEntry, sessions: RegistrationSessions): AnyRecord {
  const { used, agreed } = entry;
  const payload: AnyRecord = { ...entry.values, password: entry.password };
  for (const key of RESERVED_KEYS) delete payload[key];
  for (const agreement of entry.agreements) payload[`__agree_${agreement.id}`] = agreed[agreement.id] === true;
  delete payload.email;
  delete payload.phone;
  if (used('email')) payload.email = entry.email.trim();
  if (used('phone')) payload.phone = entry.phone.trim();
  if (sessions.identifierType) payload.identifier_type = sessions.identifierType;
  if (used('email') && sessions.emailSession) payload.email_verification_session = sessions.emailSession;
  if (used('phone')) {
    if (sessions.verificationMethod) payload.verification_method = sessions.verificationMethod;
    if (sessions.phoneSession) payload.phone_verification_session = sessions.phoneSession;
  }
  return payload;
}
