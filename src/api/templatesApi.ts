// The message templates methods: POST /api/Chat/Templates/<method> on the backend, answered with the envelope.
import type { AxiosRequestConfig } from 'axios';
import { apiClient } from './client';
import { asRecord, type AnyRecord } from './records';
import { resolveApiUrl } from './runtimeAccess';

export const TEMPLATES_PREFIX = '/api/Chat/Templates';
const QUIET: AxiosRequestConfig = { suppressErrorAlert: true };

type TemplatesMethod =
  'templatesList' | 'templateRender' | 'templateCreate' | 'templateUpdate' | 'templateDuplicate' | 'templateDelete';

async function post(method: TemplatesMethod, body: AnyRecord): Promise<AnyRecord> {
  const response = await apiClient.post<unknown>(resolveApiUrl(`${TEMPLATES_PREFIX}/${method}`), body, QUIET);
  return asRecord(response.data) ?? {};
}

/** The listed templates: the answer's `data` as a list (anything else reads as none). */
export async function templatesList(body: AnyRecord): Promise<AnyRecord[]> {
  const data = (await post('templatesList', body)).data;
  const list = Array.isArray(data)
    ? data
    : Array.isArray(asRecord(data)?.items)
      ? (asRecord(data)?.items as unknown[])
      : [];
  return list.map(asRecord).filter((item): item is AnyRecord => item !== null);
}

/** The rendered text: `text` of the answer's data (or of the answer). */
export async function templateRender(body: AnyRecord): Promise<string> {
  const answer = await post('templateRender', body);
  const data = asRecord(answer.data);
  const text = data?.text ?? answer.text;
  return typeof text === 'string' ? text : '';
}

export const templateCreate = (body: AnyRecord) => post('templateCreate', body);
export const templateUpdate = (body: AnyRecord) => post('templateUpdate', body);
export const templateDuplicate = (body: AnyRecord) => post('templateDuplicate', body);
export const templateDelete = (body: AnyRecord) => post('templateDelete', body);
