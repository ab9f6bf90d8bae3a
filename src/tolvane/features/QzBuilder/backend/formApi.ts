// The request helpers of builder forms: JSON requests to document-named backend paths and the form document
// loader with its page-wide cache. Paths resolve against the API base and go through the shared API client, which
// sends the session and cookies to the API origin only.
import type { AxiosResponse } from 'axios';
import { apiFiles } from '../../../../api/clients';
import { isCancellation, requestFailureText } from '../../../../api/client';
import { resolveApiUrl } from '../../../../api/runtimeAccess';
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { FORM_LIB_VERSION, readFormDocument, type FormDocument } from '../form/document';
import type { RuntimeAccessSession } from '../runtime/tableApi';
import { HOST_TEXTS } from './texts';

export type JsonResult =
  | { ok: true; data: unknown; status: number; json: AnyRecord }
  | { ok: false; error: string; status?: number; json?: unknown };

export interface RequestOptions {
  session?: RuntimeAccessSession | null;
  signal?: AbortSignal;
}

interface RawAnswer {
  text: string;
  status: number;
}

async function send(method: 'GET' | 'POST', url: string, body: unknown, options: RequestOptions): Promise<RawAnswer> {
  if (options.session?.fetch) {
    const response = await options.session.fetch(url, {
      method,
      headers:
        method === 'POST'
          ? { 'Content-Type': 'application/json', Accept: 'application/json' }
          : { Accept: 'application/json' },
      body: method === 'POST' ? JSON.stringify(body ?? {}) : undefined,
      signal: options.signal,
    });
    return { text: await response.text(), status: response.status };
  }
  const config = {
    signal: options.signal,
    responseType: 'text' as const,
    transformResponse: [(data: unknown) => data],
    validateStatus: () => true,
    suppressErrorAlert: true,
    headers: { Accept: 'application/json' },
  };
  const response: AxiosResponse<string> =
    method === 'POST' ? await apiFiles.post<string>(url, body ?? {}, config) : await apiFiles.get<string>(url, config);
  return { text: typeof response.data === 'string' ? response.data : '', status: response.status };
}

const firstText = (...values: unknown[]) =>
  values.map((value) => (typeof value === 'string' ? value.trim() : '')).find(Boolean) ?? '';

function failureOf(error: unknown): JsonResult {
  if (isCancellation(error) || (error instanceof DOMException && error.name === 'AbortError')) {
    return { ok: false, error: 'AbortError' };
  }
  if (error instanceof Error && error.message) return { ok: false, error: requestFailureText(error) || error.message };
  if (typeof error === 'string' && error) return { ok: false, error };
  return { ok: false, error: HOST_TEXTS.networkError };
}

/** Reads an answer of the builder endpoints: a JSON object with a boolean `success`. */
export function readJsonAnswer({ text, status }: RawAnswer): JsonResult {
  let body: unknown = null;
  if (text.trim() !== '') {
    try {
      body = JSON.parse(text);
    } catch {
      return { ok: false, error: HOST_TEXTS.invalidJson, status, json: { raw: text } };
    }
  }
  if (!isPlainObject(body) || typeof body.success !== 'boolean') {
    return { ok: false, error: HOST_TEXTS.missingSuccess, status, json: body };
  }
  if (!body.success) {
    return {
      ok: false,
      error: firstText(body.err, body.error, body.message) || HOST_TEXTS.unknownApiError,
      status,
      json: body,
    };
  }
  return { ok: true, data: body.data, status, json: body };
}

/** The query string of an object: keys in order, null/undefined and blank values left out. */
export function queryString(query: AnyRecord): string {
  const parts: string[] = [];
  for (const [key, value] of Object.entries(query)) {
    if (value === null || value === undefined) continue;
    const text = (typeof value === 'object' ? JSON.stringify(value) : String(value)).trim();
    if (text === '') continue;
    parts.push(`${encodeURIComponent(key)}=${encodeURIComponent(text)}`);
  }
  return parts.length ? `?${parts.join('&')}` : '';
}

function withQuery(path: string, query: AnyRecord): string {
  const qs = queryString(query);
  if (!qs) return path;
  return path.includes('?') ? `${path}&${qs.slice(1)}` : `${path}${qs}`;
}

export async function getJson(path: string, query: AnyRecord, options: RequestOptions = {}): Promise<JsonResult> {
  try {
    return readJsonAnswer(await send('GET', resolveApiUrl(withQuery(path, query)), undefined, options));
  } catch (error) {
    return failureOf(error);
  }
}

export async function postJson(path: string, body: unknown, options: RequestOptions = {}): Promise<JsonResult> {
  try {
    return readJsonAnswer(await send('POST', resolveApiUrl(path), body ?? {}, options));
  } catch (error) {
    return failureOf(error);
  }
}

/** The body of the builder endpoints: `params` (an object) and, when given, `data`. */
export function builderBody(params: unknown, data?: unknown): AnyRecord {
  const body: AnyRecord = { params: isPlainObject(params) ? params : {} };
  if (data !== undefined) body.data = data;
  return body;
}

// ---- form documents ------------------------------------------------------------------------------------------

export const FORM_API_GET = '/api/QzBuilderForm/get';

const schemaCache = new Map<string, FormDocument>();

export function schemaCacheKey(module: string, version = '', libVersion = ''): string {
  return `${libVersion.trim() || FORM_LIB_VERSION}::${module.trim()}::${version.trim()}`;
}

export interface SchemaRequest {
  module: string;
  version?: string;
  libVersion?: string;
  useCache?: boolean;
  force?: boolean;
  signal?: AbortSignal;
  session?: RuntimeAccessSession | null;
}

export type SchemaResult =
  | { ok: true; schema: FormDocument; status: number; cached?: boolean; json?: unknown }
  | { ok: false; error: string; status?: number; json?: unknown };

function schemaFromBody(body: unknown, status: number): SchemaResult {
  if (isPlainObject(body) && typeof body.success === 'boolean') {
    if (!body.success) {
      return {
        ok: false,
        error: firstText(body.err, body.error, body.message) || HOST_TEXTS.schemaApiError,
        status,
        json: body,
      };
    }
    const payload = body.data ?? body.schema ?? body.form;
    const read = readFormDocument(payload);
    return read.ok
      ? { ok: true, schema: read.document, status, json: body }
      : { ok: false, error: HOST_TEXTS.invalidSchemaPayload, status, json: body };
  }
  const direct = readFormDocument(body);
  if (direct.ok) return { ok: true, schema: direct.document, status, json: body };
  if (status >= 200 && status < 300) return { ok: false, error: HOST_TEXTS.invalidSchemaResponse, status, json: body };
  const text = isPlainObject(body) ? firstText(body.err, body.error, body.message) : '';
  return { ok: false, error: text || `HTTP ${status}`, status, json: body };
}

export async function loadFormSchema(request: SchemaRequest): Promise<SchemaResult> {
  const module = request.module.trim();
  if (!module) return { ok: false, error: HOST_TEXTS.moduleRequired };
  const useCache = !request.session && request.useCache !== false;
  const key = schemaCacheKey(module, request.version, request.libVersion);
  const cached = useCache && !request.force ? schemaCache.get(key) : undefined;
  if (cached) return { ok: true, schema: cached, status: 0, cached: true, json: { cached: true } };
  const query: AnyRecord = { module, version: request.version?.trim(), lib_version: request.libVersion?.trim() };
  let answer: RawAnswer;
  try {
    answer = await send('GET', resolveApiUrl(withQuery(FORM_API_GET, query)), undefined, request);
  } catch (error) {
    const failure = failureOf(error);
    return failure.ok ? { ok: false, error: HOST_TEXTS.networkError } : failure;
  }
  let body: unknown;
  try {
    body = answer.text.trim() === '' ? null : JSON.parse(answer.text);
  } catch {
    return { ok: false, error: HOST_TEXTS.invalidJson, status: answer.status, json: { raw: answer.text } };
  }
  const result = schemaFromBody(body, answer.status);
  if (result.ok && useCache) schemaCache.set(key, result.schema);
  return result;
}

/** For tests: forgets the cached documents. */
export function clearSchemaCache(): void {
  schemaCache.clear();
}

// ---- tables --------------------------------------------------------------------------------------------------

export const TABLE_API_PATH = '/api/QzBuilderTable';

export type TableResult = { ok: true; data: unknown } | { ok: false; error: { message: string; code?: string } };

export const tableSuccess = (data: unknown): TableResult => ({ ok: true, data });
export const tableFailure = (message: string, code?: string): TableResult => ({
  ok: false,
  error: code ? { message, code } : { message },
});

/** GETs a path and parses the text; an unparsable text reads as a failure with `err_code` "invalid_json". */
export async function fetchRawJson(path: string, options: RequestOptions = {}): Promise<AnyRecord> {
  const answer = await send('GET', resolveApiUrl(path), undefined, options);
  try {
    const parsed: unknown = JSON.parse(answer.text);
    if (isPlainObject(parsed)) return parsed;
  } catch {
    // falls through
  }
  return { success: false, err: 'Invalid server response', err_code: 'invalid_json' };
}

export async function loadTableConfig(
  ref: { config_id?: number; module?: string; version?: string; lib_version?: string },
  options: RequestOptions = {},
): Promise<TableResult> {
  const configId =
    typeof ref.config_id === 'number' && Number.isFinite(ref.config_id) && ref.config_id > 0 ? ref.config_id : null;
  const module = (ref.module ?? '').trim();
  if (configId === null && !module) return tableFailure(HOST_TEXTS.tableConfigRequired, 'validation');
  const query: AnyRecord =
    configId !== null ? { config_id: configId } : { module, version: (ref.version ?? '').trim() || undefined };
  query.lib_version = (ref.lib_version ?? '').trim() || 'qz_table_v1';
  let body: AnyRecord;
  try {
    body = await fetchRawJson(withQuery(`${TABLE_API_PATH}/get`, query), options);
  } catch (error) {
    const failure = failureOf(error);
    return tableFailure(failure.ok ? HOST_TEXTS.networkError : failure.error);
  }
  if (body.success !== true) {
    return tableFailure(
      firstText(body.err) || HOST_TEXTS.requestFailed,
      typeof body.err_code === 'string' ? body.err_code : undefined,
    );
  }
  return tableSuccess({ data: body.data, meta: body.meta });
}
