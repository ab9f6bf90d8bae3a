// Transports of table actions: API calls, record copy seeds and page addresses with parameters.
import type { AxiosResponse } from 'axios';
import { apiFiles } from '../../../../api/clients';
import { isCancellation, requestFailureText } from '../../../../api/client';
import { resolveApiUrl } from '../../../../api/runtimeAccess';
import { apiOrigins } from '../../../../api/session';
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import type { TableActionSpec } from './tableActionEntries';
import { isCopyAction } from './tableActionEntries';
import {
  addressTemplate,
  evaluateParams,
  mergeWhenLocked,
  plainTemplate,
  type TableCallContext,
} from './tableConditions';
import { postTableJson, TABLE_API, type RuntimeAccessSession } from './tableApi';
import { TABLE_TEXTS } from './tableTexts';
import { firstKey, recordOf, textOf } from './tableValues';

export class TableActionError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'TableActionError';
  }
}

const FORM_ENCODINGS = new Set(['form', 'urlencoded', 'form-urlencoded', 'x-www-form-urlencoded']);

/**
 * The absolute address of an action on the backend: a path resolves against the API base; an absolute address is
 * taken only on the API origin, so row data and the user's credentials never leave for another server.
 */
export function actionAddress(address: string): string | null {
  const text = address.trim();
  if (!text) return null;
  const absolute = /^[a-z][a-z0-9+.-]*:/i.test(text) || text.startsWith('//');
  const resolved = absolute ? text : resolveApiUrl(text.startsWith('/') ? text : `/${text}`);
  let url: URL;
  try {
    url = new URL(resolved);
  } catch {
    return null;
  }
  if (!/^https?:$/.test(url.protocol) || !apiOrigins().has(url.origin)) return null;
  return url.href;
}

export interface ApiCallInput {
  /** The action, or an effect, whose keys name the call. */
  source: AnyRecord;
  row: AnyRecord;
  context?: TableCallContext;
  screenParams: AnyRecord;
  lockedKeys: readonly string[];
}

function formBody(body: AnyRecord): string {
  const pairs = new URLSearchParams();
  for (const [key, value] of Object.entries(body)) {
    if (value === null || value === undefined) continue;
    pairs.append(key, typeof value === 'object' ? JSON.stringify(value) : String(value));
  }
  return pairs.toString();
}

function bodyOf(input: ApiCallInput, form: boolean): { data: string; type: string } {
  const source = input.source;
  const given = isPlainObject(source.bodyParams)
    ? source.bodyParams
    : isPlainObject(source.data)
      ? source.data
      : source.body;
  const type = form ? 'application/x-www-form-urlencoded; charset=UTF-8' : 'application/json';
  if (typeof given === 'string') return { data: plainTemplate(given, input.row, input.context), type };
  const evaluated = isPlainObject(given) ? evaluateParams(given, input.row, input.context) : {};
  const body = mergeWhenLocked(evaluated, input.screenParams, input.lockedKeys);
  return { data: form ? formBody(body) : JSON.stringify(body), type };
}

function answerOf(response: AxiosResponse<string>): unknown {
  const type = String(response.headers?.['content-type'] ?? '');
  const text = typeof response.data === 'string' ? response.data : '';
  if (!type.includes('application/json')) return text;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

function failureOf(answer: unknown): string | null {
  if (!isPlainObject(answer)) return null;
  const failed = answer.success === false || answer.ok === false || Boolean(answer.error) || Boolean(answer.err);
  if (!failed) return null;
  const text = [answer.err, answer.error, answer.message].find((item) => typeof item === 'string' && item);
  return typeof text === 'string' ? text : TABLE_TEXTS.requestFailed;
}

/** Runs an action's API call; answers the parsed answer or throws a TableActionError with the text to show. */
export async function runApiCall(input: ApiCallInput): Promise<unknown> {
  const template = firstKey(input.source, 'url', 'href', 'endpoint');
  const filled = addressTemplate(textOf(template ?? '').trim(), input.row, input.context);
  if (!filled.trim()) throw new TableActionError(TABLE_TEXTS.apiCallUrlEmpty);
  const url = actionAddress(filled);
  if (!url) throw new TableActionError(TABLE_TEXTS.apiCallForeign);
  const method =
    textOf(input.source.method ?? '')
      .trim()
      .toUpperCase() || 'POST';
  const encoding = textOf(firstKey(input.source, 'encoding', 'bodyType', 'contentType') ?? '').toLowerCase();
  const withBody = method !== 'GET' && method !== 'HEAD';
  const body = withBody ? bodyOf(input, FORM_ENCODINGS.has(encoding)) : null;
  let response: AxiosResponse<string>;
  try {
    response = await apiFiles.request<string>({
      url,
      method,
      data: body?.data,
      headers: body ? { 'Content-Type': body.type } : undefined,
      responseType: 'text',
      transformResponse: [(data: unknown) => data],
      validateStatus: () => true,
      suppressErrorAlert: true,
    });
  } catch (error) {
    if (isCancellation(error)) throw error;
    throw new TableActionError(requestFailureText(error));
  }
  if (response.status < 200 || response.status >= 300) {
    throw new TableActionError(TABLE_TEXTS.apiCallFailed(response.status, response.statusText ?? ''));
  }
  const answer = answerOf(response);
  const failure = failureOf(answer);
  if (failure !== null) throw new TableActionError(failure);
  return answer;
}

export interface CopySeedInput {
  action: TableActionSpec;
  row: AnyRecord;
  context?: TableCallContext;
  screenParams: AnyRecord;
  lockedKeys: readonly string[];
  session?: RuntimeAccessSession | null;
}

export function copySettingsOf(action: TableActionSpec): AnyRecord {
  return recordOf(action.raw.copy);
}

/** The initial record of a copy, from the backend's copy seed. */
export async function fetchCopySeed(input: CopySeedInput): Promise<AnyRecord> {
  const form = recordOf(input.action.raw.form);
  const module = textOf(form.module ?? '').trim();
  if (!module) throw new TableActionError(TABLE_TEXTS.copyModuleEmpty);
  const copy = copySettingsOf(input.action);
  const sourceExpressions =
    firstKey(copy, 'sourceParams', 'source_params') ??
    firstKey(input.action.raw, 'sourceParams', 'source_params') ??
    input.action.raw.params;
  const params = mergeWhenLocked(
    evaluateParams(sourceExpressions, input.row, input.context),
    input.screenParams,
    input.lockedKeys,
  );
  const profile = textOf(firstKey(copy, 'profile', 'copy_profile') ?? input.action.raw.profile ?? '').trim();
  const query = new URLSearchParams();
  for (const key of ['module', 'version', 'lib_version']) {
    const value = textOf(form[key] ?? '').trim();
    if (value) query.set(key, value);
  }
  const body: AnyRecord = { params, copy: { ...copy, sourceParams: params, source_params: params } };
  if (profile) body.profile = profile;
  const answer = await postTableJson(`${TABLE_API.copySeed}?${query.toString()}`, body, { session: input.session });
  if (answer.body.success !== true) {
    const text = [answer.body.err, answer.body.error].find((item) => typeof item === 'string' && item);
    throw new TableActionError(typeof text === 'string' ? text : TABLE_TEXTS.copySeedFailed);
  }
  return isPlainObject(answer.body.data) ? answer.body.data : {};
}

export { isCopyAction };

function flatten(value: unknown, prefix: string, out: [string, unknown][]): void {
  if (isPlainObject(value)) {
    for (const [key, item] of Object.entries(value)) flatten(item, prefix ? `${prefix}.${key}` : key, out);
    return;
  }
  if (value === null || value === undefined || value === '') return;
  out.push([prefix, value]);
}

const queryValue = (value: unknown): string =>
  typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value);

/** The address with the parameters merged into its query; the fragment stays. */
export function pageAddressWithParams(address: string, params: AnyRecord): string {
  const entries: [string, unknown][] = [];
  flatten(params, '', entries);
  if (entries.length === 0) return address;
  const hashAt = address.indexOf('#');
  const head = hashAt >= 0 ? address.slice(0, hashAt) : address;
  const fragment = hashAt >= 0 ? address.slice(hashAt) : '';
  const queryAt = head.indexOf('?');
  const path = queryAt >= 0 ? head.slice(0, queryAt) : head;
  const query = new URLSearchParams(queryAt >= 0 ? head.slice(queryAt + 1) : '');
  const before = query.toString();
  for (const [key, value] of entries) {
    query.delete(key);
    if (Array.isArray(value)) {
      for (const item of value)
        if (item !== null && item !== undefined && item !== '') query.append(key, queryValue(item));
    } else query.set(key, queryValue(value));
  }
  const after = query.toString();
  if (after === before) return address;
  return `${path}${after ? `?${after}` : ''}${fragment}`;
}
