// The sign-in decoder: what the sign-in widget reads of the account endpoints' answers (messages, redirects,
// errors, the steps of e-mail and telephone verification) and of the branding in the server's sign-in settings.
// Texts of verification steps are the first non-blank string, as given (untrimmed), else null.
import { asRecord, isPlainObject, type AnyRecord } from '../../lib/object';
import { firstNonBlankString, firstPresent, nonBlankString, stringValue } from '../../lib/values';

/** A field of an auth answer: the answer's own, else its `data` record's; a null one is passed over (`answerFieldOf` stops). */
export function authFieldOf(answer: AnyRecord, key: string): unknown {
  return firstPresent(answer[key], asRecord(answer.data)?.[key]);
}

/** A provider sign-in answer's error as given: `error`, else `err` (the envelope reads `err` first). */
const CARRIED_KEYS = [
  'auth',
  'token',
  'token_key',
  'sessid',
  'qz_session',
  'session',
  'session_name',
  'authorization_token',
  'authorization_token_key',
  'authorization_token_type',
  'authorization_token_expires_at',
  'authorization_token_id',
  'refresh_token',
  'refresh_token_key',
  'refresh_token_type',
  'refresh_token_expires_at',
  'refresh_token_id',
  'redirect',
  'user',
];

/** The answer's `data` with the top-level token and user fields copied in where `data` lacks them. */
export function normalizeAuthAnswer(answer: unknown): AnyRecord {
  const root = isPlainObject(answer) ? answer : {};
  const copy: AnyRecord = isPlainObject(root.data) ? { ...root.data } : { ...root };
  for (const key of CARRIED_KEYS) {
    if ((copy[key] === null || copy[key] === undefined) && root[key] !== null && root[key] !== undefined) {
      copy[key] = root[key];
    }
  }
  return copy;
}

/** Where a sign-in sends the user: its answer's `data` (copied as `normalizeAuthAnswer` gives it), else the answer. */
export function signInRedirectOf(answer: AnyRecord, data: AnyRecord = normalizeAuthAnswer(answer)): unknown {
  return firstPresent(data.redirect, authFieldOf(answer, 'redirect'));
}

/** A provider sign-in answer's error as given: `error`, else `err` (the envelope reads `err` first). */
export function providerErrorOf(answer: AnyRecord): unknown {
  return answer.error ?? answer.err;
}

/** Why an auth info answer failed: its text (`error`, else `err`), code and what it says; strings, '' for none. */
export function authInfoFailureOf(answer: AnyRecord): { text: string; code: string; said: string } {
  const error = stringValue(answer.error);
  const err = stringValue(answer.err);
  return {
    text: error || err,
    code: stringValue(answer.err_code) || stringValue(answer.error_code) || stringValue(answer.code),
    said: error || err || stringValue(answer.message),
  };
}

// ---- verification steps (the payload of an answer) --------------------------------------------------------------

function firstTextOrNull(...values: unknown[]): string | null {
  return firstNonBlankString(...values) ?? null;
}

/** The e-mail verification session: `emailVerificationSession`, else `sessionKey`. */
export function emailSessionOf(data: AnyRecord): string | null {
  return firstTextOrNull(data.emailVerificationSession, data.sessionKey);
}

/** The session a confirmed telephone code gives: `phoneVerificationSession`, else `sessionKey`. */
export function phoneSessionOf(data: AnyRecord): string | null {
  return firstTextOrNull(data.phoneVerificationSession, data.sessionKey);
}

/** The session a telephone verification runs under: `sessionKey`, else `qzVerificationSessionKey`. */
export function phoneFlowSessionOf(data: AnyRecord): string | null {
  return firstTextOrNull(data.sessionKey, data.qzVerificationSessionKey);
}

/** A step's text: its `text`, else the answer's message. */
export function verificationTextOf(data: AnyRecord, message?: unknown): string | null {
  return firstTextOrNull(data.text, message);
}

/** A polled status's text: `text`, else `statusLabel`. */
export function verificationStatusTextOf(data: AnyRecord): string | null {
  return firstTextOrNull(data.text, data.statusLabel);
}

/** Where a messenger verification is confirmed: `openUrl`, `botUrl`, else `deepLink`. */
export function verificationLinkOf(data: AnyRecord): string | null {
  return firstTextOrNull(data.openUrl, data.botUrl, data.deepLink);
}

/** The verification method and code type the server chose. */
export function verificationMethodOf(data: AnyRecord): { method: string | null; type: string | null } {
  return { method: firstTextOrNull(data.method), type: firstTextOrNull(data.type) };
}

// ---- branding ------------------------------------------------------------------------------------------------------

function brandingOf(settings: AnyRecord): AnyRecord {
  return isPlainObject(settings.branding) ? settings.branding : {};
}

/** The sign-in theme record: the branding's, else the settings' own; null for none. */
export function brandingThemeOf(settings: AnyRecord): AnyRecord | null {
  const theme = brandingOf(settings).theme;
  return isPlainObject(theme) ? theme : isPlainObject(settings.theme) ? settings.theme : null;
}

/** The sign-in theme mode: the branding's `mode`, else `themeMode` (non-blank strings, trimmed). */
export function brandingModeOf(settings: AnyRecord): string | undefined {
  return nonBlankString(brandingOf(settings).mode) ?? nonBlankString(settings.themeMode);
}

/** The sign-in colour set as given: the branding's `colors`, else the settings' own. */
export function brandingColorsOf(settings: AnyRecord): unknown {
  return brandingOf(settings).colors ?? settings.colors;
}

// ---- registration settings -----------------------------------------------------------------------------------------

/** An extra field of the registration form: its label falls back to its id; its type to "text". */
export interface ExtraField {
  id: string;
  label: string;
  type: string;
  placeholder?: string;
  required: boolean;
}

/** The extra fields the server's registration settings ask for (records only; none when `fields` is no list). */
export function signupFieldsOf(signup: AnyRecord): ExtraField[] {
  if (!Array.isArray(signup.fields)) return [];
  return signup.fields.filter(isPlainObject).map((field) => ({
    id: String(field.id ?? ''),
    label: String(field.label ?? field.id ?? ''),
    type: typeof field.type === 'string' ? field.type : 'text',
    placeholder: typeof field.placeholder === 'string' ? field.placeholder : undefined,
    required: field.required === true,
  }));
}
