// The sign-in API the desktop passes to the widget: sign-in, registration and provider sign-in succeed only
// when the answer carries a token the page can keep (cookies are not the desktop's session carrier).
import {
  createAuthApi,
  signInResult,
  SOCIAL_AUTH_PATHS,
  type AnyRecord,
  type AuthApi,
  type AuthResult,
  type FieldMap,
} from '../../auth/authApi';
import { postForm } from '../../auth/formPost';
import { isPlainObject } from '../../lib/object';
import { extractAuthCredentials } from '../../platform/runtime/credentials';
import { SHELL_TEXTS } from './texts';

export async function postAuthForm(apiBase: string, path: string, fields: FieldMap = {}): Promise<AuthResult> {
  let answer: AnyRecord;
  try {
    answer = await postForm(apiBase, path, fields, {
      credentials: 'omit',
      nullAsEmpty: true,
      checked: { badJson: SHELL_TEXTS.badAuthJson },
    });
  } catch (error) {
    return { success: false, error: (error instanceof Error && error.message) || SHELL_TEXTS.authUnavailable };
  }
  const result = signInResult(answer, SHELL_TEXTS.authFailed);
  if (!result.success) return result;
  const credentials = extractAuthCredentials(result.data);
  if (!credentials.authorizationToken && !credentials.sessionToken)
    return { success: false, error: SHELL_TEXTS.noToken };
  return result;
}

export function desktopAuthApi(apiBase: string): AuthApi {
  return {
    ...createAuthApi(apiBase),
    login: ({ login, password }) => postAuthForm(apiBase, '/api/user/auth', { login, pass: password }),
    register: (fields) => postAuthForm(apiBase, '/api/User/register', fields),
    socialAuth: (provider, payload) => {
      const path = SOCIAL_AUTH_PATHS[provider];
      if (!path) return Promise.resolve({ success: false, error: SHELL_TEXTS.authFailed });
      return postAuthForm(apiBase, path, isPlainObject(payload) ? payload : {});
    },
  };
}
