// The settings service's form encoding: null and absent fields are left out, a list repeats its key with "[]"
// appended (recursively), an object travels as its JSON text, anything else as its text.

function appendValue(params: URLSearchParams, key: string, value: unknown): void {
  if (value === null || value === undefined) return;
  if (Array.isArray(value)) {
    for (const item of value) appendValue(params, `${key}[]`, item);
    return;
  }
  if (typeof value === 'object') {
    params.append(key, JSON.stringify(value));
    return;
  }
  params.append(key, String(value));
}

export function encodeSettingsForm(body: Record<string, unknown>): URLSearchParams {
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(body)) appendValue(params, key, value);
  return params;
}

export const FORM_CONTENT_TYPE = 'application/x-www-form-urlencoded; charset=UTF-8';
