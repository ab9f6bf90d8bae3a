// The one form poster of the account endpoints: the widget's cookie posts and the desktop's token sign-in.
import { isPlainObject } from '../lib/object';
import { fetchWithoutRedirect } from '../lib/noRedirect';
import { AUTH_TEXTS } from './texts';

export type AnyRecord = Record<string, unknown>;

export type FieldMap = Record<string, unknown>;

export interface FormPostOptions {
  /** 'include' for the widget's cookie session; the desktop's sign-in carries tokens and sends none. */
  credentials: RequestCredentials;
  /** Null fields as empty values instead of JSON `null`. */
  nullAsEmpty?: boolean;
  /**
   * The desktop's reading: a status outside 2xx is a failure, an empty or non-object body an empty answer, a
   * body that is not JSON a failure with `badJson`. Without it any body but a JSON object is a failure naming
   * the body.
   */
  checked?: { badJson: string };
}

const WIDGET_POST: FormPostOptions = { credentials: 'include' };

export function trimSlashes(text: string): string {
  return text.replace(/\/+$/, '');
}

export function authUrl(base: string, path: string): string {
  return /^https?:\/\//i.test(path) ? path : trimSlashes(base) + path;
}

/** Each field as one form value: objects (null included) as JSON text, other values as text, absent as empty. */
export function encodeForm(fields: FieldMap): string {
  const form = new URLSearchParams();
  for (const [key, value] of Object.entries(fields)) {
    if (value === undefined) form.append(key, '');
    else if (typeof value === 'object') form.append(key, JSON.stringify(value));
    else form.append(key, String(value));
  }
  return form.toString();
}

function checkedAnswer(response: Response, text: string, badJson: string): AnyRecord {
  let answer: AnyRecord = {};
  if (text) {
    try {
      const parsed: unknown = JSON.parse(text);
      answer = isPlainObject(parsed) ? parsed : {};
    } catch {
      return { success: false, error: badJson };
    }
  }
  return response.ok ? answer : { ...answer, success: false };
}

function widgetAnswer(text: string): AnyRecord {
  try {
    const parsed: unknown = JSON.parse(text);
    return isPlainObject(parsed) ? parsed : { success: false, error: AUTH_TEXTS.badJsonPrefix + text };
  } catch {
    return { success: false, error: AUTH_TEXTS.badJsonPrefix + text };
  }
}

/**
 * Posts the fields URL-encoded and answers the server's JSON object; a body it cannot read becomes a failure
 * answer (`success: false`, `error`). A request that fails to reach the server throws.
 */
export async function postForm(
  base: string,
  path: string,
  fields: FieldMap,
  options: FormPostOptions = WIDGET_POST,
): Promise<AnyRecord> {
  const sent = options.nullAsEmpty
    ? Object.fromEntries(Object.entries(fields).map(([key, value]) => [key, value ?? '']))
    : fields;
  const response = await fetchWithoutRedirect(authUrl(base, path), {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: encodeForm(sent),
    credentials: options.credentials,
  });
  const text = await response.text();
  return options.checked ? checkedAnswer(response, text, options.checked.badJson) : widgetAnswer(text);
}
