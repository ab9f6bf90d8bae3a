// The settings service client (`/api/ChatSettings/<method>`): the shared request rules (backend base, session,
// credentials, no redirects) without the global alert; bodies go as form fields; every failure becomes a
// `SettingsApiError` with a Russian text, its HTTP status and the backend's code.
import { apiFiles, isCancellation, REDIRECT_REFUSED_CODE } from '../client';
import { asRecord, type AnyRecord } from '../records';
import { resolveApiUrl } from '../runtimeAccess';
import { encodeSettingsForm, FORM_CONTENT_TYPE } from './formEncoding';
import { SETTINGS_API_TEXTS as T } from './texts';

export const SETTINGS_SERVICE_PATH = '/api/ChatSettings';

export class SettingsApiError extends Error {
  status?: number;
  err_code?: string;
  constructor(message: string, status?: number, errCode?: string) {
    super(message);
    this.name = 'SettingsApiError';
    if (status !== undefined) this.status = status;
    if (errCode) this.err_code = errCode;
  }
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function statusText(status: number, body: AnyRecord): string {
  if (status === 400) return text(body.err) || T.badRequest;
  if (status === 401) return T.unauthorized;
  if (status === 403) return T.forbidden;
  if (status === 404) return T.notFound;
  if ([500, 502, 503, 504].includes(status)) return T.serverLater;
  return text(body.err) || text(body.message) || T.server;
}

function codeOf(body: AnyRecord): string | undefined {
  const code = body.err_code;
  return code === undefined || code === null || code === '' ? undefined : String(code);
}

/** The error a failed request turns into; cancellations pass unchanged. */
export function settingsFailure(error: unknown): unknown {
  if (isCancellation(error) || error instanceof SettingsApiError) return error;
  const record = asRecord(error) ?? {};
  const response = asRecord(record.response);
  if (response && Number(response.status) > 0) {
    const status = Number(response.status);
    const body = asRecord(response.data) ?? {};
    return new SettingsApiError(statusText(status, body), status, codeOf(body));
  }
  if (record.code === REDIRECT_REFUSED_CODE) return new SettingsApiError(text(record.message) || T.unknown);
  if (record.request) return new SettingsApiError(record.code === 'ERR_NETWORK' ? T.network : T.noAnswer);
  return new SettingsApiError(text(record.message) || T.unknown);
}

function bodyOf(payload: unknown): { data: unknown; headers?: Record<string, string> } {
  if (typeof FormData !== 'undefined' && payload instanceof FormData) return { data: payload };
  if (payload instanceof URLSearchParams) return { data: payload, headers: { 'Content-Type': FORM_CONTENT_TYPE } };
  const fields = asRecord(payload) ?? {};
  return { data: encodeSettingsForm(fields), headers: { 'Content-Type': FORM_CONTENT_TYPE } };
}

function serviceBase(): string {
  return resolveApiUrl(SETTINGS_SERVICE_PATH).replace(/\/+$/, '');
}

/** Posts one method and answers the body once `success` is true. */
export async function callSettings(method: string, payload?: unknown, signal?: AbortSignal): Promise<AnyRecord> {
  const { data, headers } = bodyOf(payload ?? {});
  let body: AnyRecord;
  try {
    const response = await apiFiles.post<unknown>(`${serviceBase()}/${method}`, data, { headers, signal });
    body = asRecord(response.data) ?? {};
  } catch (error) {
    throw settingsFailure(error);
  }
  if (body.success === false) {
    const code = codeOf(body);
    const message = (text(body.err) || T.apiError) + (code ? ` (${code})` : '');
    throw new SettingsApiError(message, undefined, code);
  }
  if (body.success !== true) throw new SettingsApiError(T.badAnswer);
  return body;
}

const dataOf = (body: AnyRecord): unknown => body.data;
const listOf = (body: AnyRecord): unknown[] => (Array.isArray(body.data) ? (body.data as unknown[]) : []);
const dataOrNull = (body: AnyRecord): unknown => body.data ?? null;

type Fields = AnyRecord;

const call =
  <R>(method: string, read: (body: AnyRecord) => R) =>
  async (fields?: Fields, signal?: AbortSignal): Promise<R> =>
    read(await callSettings(method, fields ?? {}, signal));

/** `policy` goes as JSON text; without one it is left out. */
function withPolicyText(fields: Fields = {}): Fields {
  const { policy, ...rest } = fields;
  return policy === null || policy === undefined ? rest : { ...rest, policy: JSON.stringify(policy) };
}

export const chatSettingsApi = {
  generalSettingsGet: call('generalSettingsGet', dataOf),
  generalSettingsSave: call('generalSettingsSave', dataOf),
  channelsList: call('channelsList', listOf),
  async channelOperatorSet(uuid: string, isOperator: boolean): Promise<boolean> {
    const body = await callSettings('channelOperatorSet', { channel_account_uuid: uuid, is_operator: isOperator });
    return Boolean(asRecord(body.data)?.is_operator_channel);
  },
  defaultRouteGet: call('defaultRouteGet', dataOrNull),
  defaultRouteList: call('defaultRouteList', listOf),
  defaultRouteSet: call('defaultRouteSet', dataOf),
  defaultRouteDisable: call('defaultRouteDisable', dataOf),
  defaultRouteValidate: call('defaultRouteValidate', dataOf),
  defaultRouteDelete: call('defaultRouteDelete', (body) => Boolean(body.deleted)),
  replyDebtGet: call('replyDebtGet', dataOf),
  async replyDebtSave(fields?: Fields): Promise<unknown> {
    return (await callSettings('replyDebtSave', withPolicyText(fields))).data;
  },
  replyDebtChannelSet: call('replyDebtChannelSet', dataOf),
  scheduleGet: call('scheduleGet', dataOf),
  scheduleSave: call('scheduleSave', dataOf),
  schedulePreview: call('schedulePreview', dataOf),
  scheduleCalendarSave: call('scheduleCalendarSave', dataOf),
  scheduleOpenNow: call('scheduleOpenNow', dataOf),
  scheduleCloseNow: call('scheduleCloseNow', dataOf),
  scheduleBar: () => call('scheduleBar', dataOf)({}),
  qzbotList: call('qzbotList', listOf),
  identitiesSearch: call('identitiesSearch', listOf),
};

/** True for a refusal: status 403 or the code "access_denied". */
export function isSettingsAccessDenied(error: unknown): boolean {
  const record = asRecord(error);
  return Number(record?.status) === 403 || String(record?.err_code ?? '') === 'access_denied';
}
