// The table API (/api/QzBuilderTable): the raw JSON fetch of the builder runtime, run and preview, filter options.
// The answer's `success` decides; the HTTP status is kept only to tell a missing run endpoint from a failing one.
import type { AxiosResponse } from 'axios';
import { apiFiles } from '../../../../api/clients';
import { isCancellation, requestFailureText } from '../../../../api/client';
import { resolveApiUrl } from '../../../../api/runtimeAccess';
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { TABLE_TEXTS } from './tableTexts';

export const TABLE_API = {
  run: '/api/QzBuilderTable/run',
  preview: '/api/QzBuilderTable/preview',
  options: '/api/QzBuilderTable/options',
  copySeed: '/api/QzBuilderForm/recordCopySeed',
} as const;

/** The access session a builder screen may run under (its own fetch and binding). */
export interface RuntimeAccessSession {
  bindingId?: string;
  fetch?: (url: string, init: RequestInit) => Promise<Response>;
}

export interface TableAnswer {
  /** The answer object; an unparsable answer reads as a failure with `err_code` "invalid_json". */
  body: AnyRecord;
  status: number;
}

export const INVALID_JSON = 'invalid_json';

function parsedBody(text: string): AnyRecord {
  try {
    const parsed: unknown = JSON.parse(text);
    if (isPlainObject(parsed)) return parsed;
  } catch {
    // falls through to the invalid answer
  }
  return { success: false, err: TABLE_TEXTS.invalidResponse, err_code: INVALID_JSON };
}

export class TableRequestError extends Error {
  constructor(
    message: string,
    readonly code: string = '',
    readonly status: number = 0,
  ) {
    super(message);
    this.name = 'TableRequestError';
  }
}

/** POSTs JSON to a backend path of the builder runtime. Rejects only when no answer came (or on abort). */
export async function postTableJson(
  path: string,
  body: unknown,
  options: { signal?: AbortSignal; session?: RuntimeAccessSession | null } = {},
): Promise<TableAnswer> {
  const url = resolveApiUrl(path);
  if (options.session?.fetch) {
    const response = await options.session.fetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body ?? {}),
      signal: options.signal,
    });
    return { body: parsedBody(await response.text()), status: response.status };
  }
  let response: AxiosResponse<string>;
  try {
    response = await apiFiles.post<string>(url, body ?? {}, {
      signal: options.signal,
      responseType: 'text',
      transformResponse: [(data: unknown) => data],
      validateStatus: () => true,
      suppressErrorAlert: true,
    });
  } catch (error) {
    if (isCancellation(error)) throw error;
    throw new TableRequestError(requestFailureText(error), 'network');
  }
  return { body: parsedBody(typeof response.data === 'string' ? response.data : ''), status: response.status };
}

export function answerFailure(answer: TableAnswer): TableRequestError {
  const err = typeof answer.body.err === 'string' && answer.body.err ? answer.body.err : TABLE_TEXTS.requestFailed;
  const code = typeof answer.body.err_code === 'string' ? answer.body.err_code : '';
  return new TableRequestError(err, code, answer.status);
}

/**
 * Whether a failed run answer means the backend has no run endpoint: an unparsable answer that came as 404, 405
 * or a 2xx. A 5xx page is a failing backend, not a missing endpoint: the screen keeps using run.
 */
export function isMissingRunEndpoint(error: unknown): boolean {
  if (!(error instanceof TableRequestError) || error.code !== INVALID_JSON) return false;
  return error.status === 404 || error.status === 405 || (error.status >= 200 && error.status < 300);
}

export interface RunRequestBody {
  lib_version?: string;
  limit?: number;
  offset?: number;
  with_total?: number;
  config?: unknown;
  sql?: string;
  params?: AnyRecord;
  sort?: unknown;
  filters?: AnyRecord;
  search?: string;
  search_fields?: string[];
  query?: AnyRecord;
  module?: string;
  version?: string;
  config_id?: number;
}

/** The body as the backend reads it: absent and blank items left out. */
export function runBody(input: RunRequestBody, preview: boolean): AnyRecord {
  const out: AnyRecord = { lib_version: input.lib_version?.trim() || 'qz_table_v1' };
  if (typeof input.limit === 'number') out.limit = input.limit;
  if (typeof input.offset === 'number') out.offset = input.offset;
  if (!preview && typeof input.with_total === 'number') out.with_total = input.with_total;
  if (input.config !== undefined) out.config = input.config;
  if (typeof input.sql === 'string' && input.sql.trim()) out.sql = input.sql;
  if (input.params !== undefined) out.params = input.params;
  if (input.sort !== undefined) out.sort = input.sort;
  if (input.filters !== undefined) out.filters = input.filters;
  if (typeof input.search === 'string') out.search = input.search;
  if (input.search_fields !== undefined) out.search_fields = input.search_fields;
  if (input.query !== undefined) out.query = input.query;
  if (input.module?.trim()) out.module = input.module.trim();
  if (input.version?.trim()) out.version = input.version.trim();
  if (typeof input.config_id === 'number' && Number.isFinite(input.config_id)) out.config_id = input.config_id;
  return out;
}

export type RunRequest = (
  body: RunRequestBody,
  options: { signal?: AbortSignal; session?: RuntimeAccessSession | null },
) => Promise<AnyRecord>;

function request(path: string, preview: boolean): RunRequest {
  return async (body, options) => {
    const answer = await postTableJson(path, runBody(body, preview), options);
    if (answer.body.success !== true) throw answerFailure(answer);
    return answer.body;
  };
}

export const runTableRequest: RunRequest = request(TABLE_API.run, false);
export const previewTableRequest: RunRequest = request(TABLE_API.preview, true);

export interface OptionsRequest {
  session?: RuntimeAccessSession | null;
  module?: string;
  version?: string;
  configId?: number;
  libVersion?: string;
  config?: unknown;
  columnId: string;
  field: string;
  filterType: string;
  params: AnyRecord;
}

/** The options of one column's filter; any failure is no options. */
export async function fetchColumnOptions(input: OptionsRequest, signal?: AbortSignal): Promise<unknown[]> {
  const body: AnyRecord = {
    lib_version: input.libVersion?.trim() || 'qz_table_v1',
    target_kind: 'column',
    target_id: input.columnId,
    field: input.field,
    filter_type: input.filterType,
    params: input.params,
    limit: 100,
  };
  if (input.session) {
    if (typeof input.configId === 'number') body.config_id = input.configId;
    else {
      if (input.module) body.module = input.module;
      if (input.version) body.version = input.version;
    }
  } else body.config = input.config;
  try {
    const answer = await postTableJson(TABLE_API.options, body, { signal, session: input.session });
    return answer.body.success === true && Array.isArray(answer.body.options) ? (answer.body.options as unknown[]) : [];
  } catch {
    return [];
  }
}
