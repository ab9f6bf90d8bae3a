// The site widget editor's two Chat API requests: multipart fields, the answer read as JSON text.
import { apiFiles, requestFailureText } from '../../api/client';
import { asRecord, type AnyRecord } from '../../api/records';
import { resolveApiUrl } from '../../api/runtimeAccess';

export const WIDGET_PATHS = {
  editor: '/api/Chat/siteWidgetEditor',
  save: '/api/Chat/saveSiteWidgetEditor',
} as const;

export function widgetForm(fields: AnyRecord): FormData {
  const form = new FormData();
  for (const [key, value] of Object.entries(fields)) {
    if (value === null || value === undefined) continue;
    form.append(key, typeof value === 'object' ? JSON.stringify(value) : String(value));
  }
  return form;
}

function parse(text: string, status: number): AnyRecord {
  if (!text.trim()) return {};
  try {
    return asRecord(JSON.parse(text)) ?? {};
  } catch {
    return { err: text || `HTTP ${status}` };
  }
}

const failureOf = (body: AnyRecord, status: number): string => {
  for (const key of ['err', 'error', 'message']) {
    const value = body[key];
    if (typeof value === 'string' && value.trim()) return value;
  }
  return `HTTP ${status}`;
};

async function post(path: string, fields: AnyRecord): Promise<AnyRecord> {
  let status = 0;
  let text = '';
  try {
    const response = await apiFiles.post<string>(resolveApiUrl(path), widgetForm(fields), {
      responseType: 'text',
      transformResponse: (data: unknown) => data,
      validateStatus: () => true,
      headers: { 'Content-Type': undefined },
    });
    status = response.status;
    text = typeof response.data === 'string' ? response.data : '';
  } catch (error) {
    throw new Error(requestFailureText(error));
  }
  const body = parse(text, status);
  if (status < 200 || status >= 300 || body.success === false || body.success === 0 || body.success === '0') {
    throw new Error(failureOf(body, status));
  }
  return asRecord(body.data) ?? body;
}

export const loadWidgetEditor = () => post(WIDGET_PATHS.editor, {});
export const saveWidgetEditor = (draft: AnyRecord) => post(WIDGET_PATHS.save, draft);
