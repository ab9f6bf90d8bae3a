// The file service client (`/api/VaRavoz/<path>`): multipart POSTs resolved against the backend, with the shared
// client's request rules (credentials and the session only to the backend's origin, redirects refused). Uploads go
// through a request object that reports progress, prepared by the same rules.
import { apiFiles } from '../../../api/clients';
import { guardDesktopApiRequest } from '../../../api/desktopGuard';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { attachSessionToRequest, isForeignRequest, stripSessionCarriers } from '../../../api/session';
import { asRecord, type AnyRecord } from '../../../lib/object';
import { REDIRECT_REFUSED_TEXT } from '../../../lib/noRedirect';
import { joinApiUrl } from '../../../platform/runtime/urls';
import { VARAVOZ_TEXTS as T } from './texts';

export const VARAVOZ_BASE = '/api/VaRavoz/';

export type FieldValue = string | number | Blob | null | undefined;
export type Fields = Record<string, FieldValue | FieldValue[]>;

/** A failure of the file service: `code` is the body's `err_code`, `payload` the body. */
export class VaRavozError extends Error {
  constructor(
    message: string,
    readonly code: string,
    readonly payload: AnyRecord | null,
    readonly status: number,
  ) {
    super(message);
    this.name = 'VaRavozError';
  }
}

/** The form of a call: absent values are left out, a list becomes repeated "<key>[]" fields. */
export function formOf(fields: Fields): FormData {
  const form = new FormData();
  const put = (name: string, value: FieldValue) => {
    if (value === null || value === undefined) return;
    if (value instanceof Blob) form.append(name, value, value instanceof File ? value.name : 'blob');
    else form.append(name, String(value));
  };
  for (const [key, value] of Object.entries(fields)) {
    if (Array.isArray(value)) value.forEach((item) => put(`${key}[]`, item));
    else put(key, value);
  }
  return form;
}

function parseBody(text: string): AnyRecord | null {
  if (!text) return null;
  try {
    return asRecord(JSON.parse(text));
  } catch {
    return null;
  }
}

function bodyText(body: AnyRecord | null): string {
  for (const key of ['err', 'error', 'message']) {
    const value = body?.[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return '';
}

/** Reads an answer: a failed status or `success` false, 0 or "0" throws `VaRavozError`. */
export function readAnswer(status: number, text: string): AnyRecord {
  const body = parseBody(text);
  const code = typeof body?.err_code === 'string' ? body.err_code : '';
  if (status < 200 || status >= 300) {
    if (!bodyText(body)) console.warn('VaRavoz: HTTP', status);
    throw new VaRavozError(bodyText(body) || `${T.httpFailed} (HTTP ${status})`, code, body, status);
  }
  const success = body?.success;
  if (success === false || success === 0 || success === '0') {
    throw new VaRavozError(bodyText(body) || T.requestFailed, code, body, status);
  }
  return body ?? {};
}

export interface RawAnswer {
  status: number;
  text: string;
}

/** What sends the calls; tests put their own. */
export interface VaRavozTransport {
  post(path: string, form: FormData): Promise<RawAnswer>;
  upload(path: string, form: FormData, onProgress: (percent: number) => void): Promise<RawAnswer>;
}

async function postWithClient(path: string, form: FormData): Promise<RawAnswer> {
  const response = await apiFiles.post<string>(resolveApiUrl(VARAVOZ_BASE + path), form, {
    suppressErrorAlert: true,
    responseType: 'text',
    transformResponse: (data: unknown) => data,
    validateStatus: () => true,
  });
  return { status: response.status, text: typeof response.data === 'string' ? response.data : '' };
}

interface PreparedRequest {
  url: string;
  headers: Record<string, string>;
  form: FormData;
  withCredentials: boolean;
}

/** The shared client's request rules, applied to a request sent by hand. */
export function prepareRequest(path: string, form: FormData): PreparedRequest {
  const config: { url: string; baseURL?: string; method: string; headers: Record<string, string>; data: FormData } = {
    url: resolveApiUrl(VARAVOZ_BASE + path),
    method: 'post',
    headers: {},
    data: form,
  };
  guardDesktopApiRequest(config);
  const foreign = isForeignRequest(config);
  if (foreign) stripSessionCarriers(config);
  else attachSessionToRequest(config);
  const url = /^https?:\/\//i.test(config.url) ? config.url : joinApiUrl(config.baseURL ?? '', config.url);
  return { url, headers: config.headers, form: config.data, withCredentials: !foreign };
}

function sameAddress(a: string, b: string): boolean {
  try {
    return new URL(a).href.split('#')[0] === new URL(b).href.split('#')[0];
  } catch {
    return false;
  }
}

function uploadWithRequest(path: string, form: FormData, onProgress: (percent: number) => void): Promise<RawAnswer> {
  const prepared = prepareRequest(path, form);
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open('POST', prepared.url);
    request.withCredentials = prepared.withCredentials;
    for (const [name, value] of Object.entries(prepared.headers)) request.setRequestHeader(name, value);
    request.upload.onprogress = (event) => {
      if (event.lengthComputable && event.total > 0) onProgress(Math.floor((event.loaded / event.total) * 100));
    };
    request.onerror = () => reject(new VaRavozError(T.networkError, '', null, 0));
    request.onload = () => {
      // A followed redirect has already happened here; its answer is not taken.
      if (request.responseURL && sameAddress(request.responseURL, prepared.url) === false) {
        reject(new VaRavozError(REDIRECT_REFUSED_TEXT, '', null, request.status));
        return;
      }
      resolve({ status: request.status, text: request.responseText });
    };
    request.send(prepared.form);
  });
}

export const pageTransport: VaRavozTransport = { post: postWithClient, upload: uploadWithRequest };

/** The file service's calls; each answers the parsed body or throws `VaRavozError`. */
export function createVaRavozClient(transport: VaRavozTransport = pageTransport) {
  const call = async (path: string, fields: Fields) => {
    const answer = await transport.post(path, formOf(fields));
    return readAnswer(answer.status, answer.text);
  };
  return {
    call,
    async upload(fields: Fields, onProgress: (percent: number) => void): Promise<AnyRecord> {
      const answer = await transport.upload('draft/load', formOf(fields), onProgress);
      const body = readAnswer(answer.status, answer.text);
      if (!body.success) throw new VaRavozError(bodyText(body) || T.uploadFailed, '', body, answer.status);
      return body;
    },
  };
}

export type VaRavozClient = ReturnType<typeof createVaRavozClient>;
