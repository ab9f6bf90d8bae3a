// The sign-in API: form posts to the backend's account endpoints, each answering a sign-in API result.
import { authFieldOf, normalizeAuthAnswer, signInRedirectOf } from '../api/decoders/auth';
import { answerErrorTextAsGivenOf } from '../api/decoders/envelope';
import { isPlainObject } from '../lib/object';
import { postForm, trimSlashes, type AnyRecord, type FieldMap } from './formPost';
import { AUTH_TEXTS } from './texts';

export { normalizeAuthAnswer };

export type { AnyRecord, FieldMap } from './formPost';

export type AuthResult<T = AnyRecord> =
  { success: true; data: T; message?: unknown; redirect?: unknown } | { success: false; error: string };

export interface AuthApi {
  login(input: { login: string; password: string }): Promise<AuthResult>;
  register(fields: FieldMap): Promise<AuthResult>;
  sendEmailCode?(email: string): Promise<AuthResult>;
  confirmEmailCode?(email: string, code: string, sessionKey: string): Promise<AuthResult>;
  startPhoneVerification?(phone: string, method?: string | null): Promise<AuthResult>;
  getPhoneVerificationStatus?(phone: string, method: string | null, sessionKey: string): Promise<AuthResult>;
  confirmPhoneCode?(
    phone: string,
    code: string,
    method?: string | null,
    sessionKey?: string | null,
  ): Promise<AuthResult>;
  socialAuth(provider: string, payload?: unknown): Promise<AuthResult>;
  recoverySendCode(email: string): Promise<AuthResult>;
  recoveryConfirmCode(email: string, code: string, session: string): Promise<AuthResult>;
  recoverySetNewPassword(input: {
    email: string;
    session: string;
    password: string;
    confirm_password: string;
  }): Promise<AuthResult>;
}

export const SOCIAL_AUTH_PATHS: Record<string, string> = {
  telegram: '/api/user/tgauth',
  google: '/api/user/googleAuth',
  vk: '/api/user/vkAuth',
  yandex: '/api/user/yandexAuth',
  ok: '/api/user/okAuth',
  mailru: '/api/user/mailruAuth',
  max: '/api/user/maxAuth',
};

/** Where the account endpoints live: the given base, else what the page's globals or script tags name. */
export function resolveAuthBase(apiBase?: string | null): string {
  if (typeof apiBase === 'string' && apiBase.trim()) return trimSlashes(apiBase.trim());
  const globals = window as unknown as AnyRecord;
  for (const key of ['__QZ_AUTH_BASE', 'QZ_AUTH_HOST']) {
    const value = globals[key];
    if (typeof value === 'string' && value.trim()) return trimSlashes(value.trim());
  }
  const attributeOf = (element: Element | null | undefined) =>
    element?.getAttribute('data-api-base') || element?.getAttribute('data-host') || '';
  const running = attributeOf(document.currentScript);
  if (running) return trimSlashes(running);
  const tagged = document.querySelector('script[data-api-base], script[data-host], script[data-qz-auth-host]');
  const fromTag = attributeOf(tagged) || tagged?.getAttribute('data-qz-auth-host') || '';
  return fromTag ? trimSlashes(fromTag) : '';
}

export function isSuccessAnswer(answer: unknown): boolean {
  return isPlainObject(answer) && (answer.success === true || answer.success === 'ok');
}

function errorOf(answer: AnyRecord, fallback: string = AUTH_TEXTS.signInFailed): string {
  return answerErrorTextAsGivenOf(answer) ?? fallback;
}

export function plainResult(answer: AnyRecord): AuthResult {
  if (!isSuccessAnswer(answer)) return { success: false, error: errorOf(answer) };
  const data = isPlainObject(answer.data) ? answer.data : answer;
  return {
    success: true,
    data,
    message: authFieldOf(answer, 'message'),
    redirect: authFieldOf(answer, 'redirect'),
  };
}

/** A sign-in answer's result; `failed` is the error when the answer names none. */
export function signInResult(answer: AnyRecord, failed: string = AUTH_TEXTS.signInFailed): AuthResult {
  if (!isSuccessAnswer(answer)) return { success: false, error: errorOf(answer, failed) };
  const data = normalizeAuthAnswer(answer);
  return {
    success: true,
    data,
    message: authFieldOf(answer, 'message'),
    redirect: signInRedirectOf(answer, data),
  };
}

async function guarded(run: () => Promise<AuthResult>): Promise<AuthResult> {
  try {
    return await run();
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : AUTH_TEXTS.signInFailed;
    return { success: false, error: message };
  }
}

export function createAuthApi(base: string): AuthApi {
  const plain = (path: string, fields: FieldMap) =>
    guarded(async () => plainResult(await postForm(base, path, fields)));
  const signIn = (path: string, fields: FieldMap) =>
    guarded(async () => signInResult(await postForm(base, path, fields)));
  return {
    login: ({ login, password }) => signIn('/api/user/auth', { login, pass: password }),
    register: (fields) => signIn('/api/QzAuth/register', fields),
    sendEmailCode: (email) => plain('/api/QzAuth/emailVerificationStart', { email }),
    confirmEmailCode: (email, code, sessionKey) =>
      plain('/api/QzAuth/emailVerificationCode', { email, code, sessionKey }),
    startPhoneVerification: (phone, method) =>
      plain('/api/QzAuth/phoneVerificationStart', method ? { phone, verification_method: method } : { phone }),
    getPhoneVerificationStatus: (phone, method, sessionKey) =>
      plain('/api/QzAuth/phoneVerificationStatus', { phone, verification_method: method ?? '', sessionKey }),
    confirmPhoneCode: (phone, code, method, sessionKey) => {
      const fields: FieldMap = { phone, code };
      if (method) fields.verification_method = method;
      if (sessionKey) fields.sessionKey = sessionKey;
      return plain('/api/QzAuth/phoneVerificationCode', fields);
    },
    socialAuth: (provider, payload) => {
      const path = SOCIAL_AUTH_PATHS[provider];
      if (!path) return Promise.resolve({ success: false, error: AUTH_TEXTS.socialFailed });
      return signIn(path, isPlainObject(payload) ? payload : payload === undefined ? {} : { payload });
    },
    recoverySendCode: (email) =>
      guarded(async () => {
        const answer = await postForm(base, '/api/User/passwordRecovery/sendCode', { email });
        const result = plainResult(answer);
        if (!result.success) return result;
        return {
          ...result,
          data: {
            session: authFieldOf(answer, 'session'),
            timeoutPeriod: authFieldOf(answer, 'timeoutPeriod'),
          },
        };
      }),
    recoveryConfirmCode: (email, code, session) =>
      plain('/api/User/passwordRecovery/confirmCode', { email, code, session }),
    recoverySetNewPassword: (input) =>
      guarded(async () => {
        const answer = await postForm(base, '/api/User/passwordRecovery/setNewPassword', input);
        const result = plainResult(answer);
        return result.success ? { ...result, data: { message: result.message } } : result;
      }),
  };
}
