// Templates as data: their variables, the automatic fields the page fills itself, the recently used ids, the list
// rows, and the request bodies of the managing form.
import { readProfileStorage, writeProfileStorage } from '../../api/runtimeAccess';
import { asRecord, type AnyRecord } from '../../api/records';

export interface Template {
  id: number;
  scope: 'user' | 'global';
  code: string;
  title: string;
  body: string;
  description: string;
  tags: string[];
  isActive: boolean;
  schema: Map<string, VarSpec>;
}

export interface VarSpec {
  name: string;
  required: boolean;
  def: string;
  description: string | null;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** A template as listed by the server; null without a numeric id. */
export function templateOf(value: unknown): Template | null {
  const record = asRecord(value);
  const id = Number(record?.id);
  if (!record || !Number.isFinite(id) || id <= 0) return null;
  const schema = new Map<string, VarSpec>();
  const given = asRecord(record.vars_schema);
  for (const [name, spec] of Object.entries(given ?? {})) {
    const entry = asRecord(spec) ?? {};
    const def = entry.default;
    schema.set(name, {
      name,
      required: entry.required === true || entry.required === 1 || entry.required === '1',
      def: def === undefined || def === null ? '' : String(def),
      description: typeof entry.description === 'string' ? entry.description : null,
    });
  }
  return {
    id,
    scope: record.scope === 'global' ? 'global' : 'user',
    code: text(record.code),
    title: text(record.title),
    body: text(record.body),
    description: text(record.description),
    tags: Array.isArray(record.tags) ? record.tags.filter((tag): tag is string => typeof tag === 'string') : [],
    isActive: record.is_active !== false && record.is_active !== 0,
    schema,
  };
}

const NAME = /\{\{\s*([A-Za-z0-9_.\-\u0400-\u04FF]+)\s*\}\}/g;

/** Names written as {{name}} in a body, each once, in order of first appearance. */
export function bodyVariables(body: string): string[] {
  const names: string[] = [];
  for (const match of body.matchAll(NAME)) if (!names.includes(match[1])) names.push(match[1]);
  return names;
}

/** The schema's entries, then the body's names the schema lacks (not required, no default). */
export function variablesOf(template: Template): VarSpec[] {
  const list = [...template.schema.values()];
  for (const name of bodyVariables(template.body))
    if (!template.schema.has(name)) list.push({ name, required: false, def: '', description: null });
  return list;
}

export type AutoGroup = 'system' | 'me' | 'peer';
export interface AutoField {
  key: string;
  group: AutoGroup;
  title: string;
  example: string;
}

export const AUTO_GROUP_LABELS: Record<AutoGroup, string> = { system: 'Системные', me: 'Я', peer: 'Собеседник' };

export const AUTO_FIELDS: readonly AutoField[] = [
  { key: '_year_', group: 'system', title: 'Год', example: '2026' },
  { key: '_date_', group: 'system', title: 'Дата', example: '06.01.2026' },
  { key: '_month_', group: 'system', title: 'Месяц', example: 'январь' },
  { key: '_day_', group: 'system', title: 'День', example: '06' },
  { key: '_time_', group: 'system', title: 'Время', example: '14:30' },
  { key: '_datetime_', group: 'system', title: 'Дата и время', example: '06.01.2026 14:30' },
  { key: '_weekday_', group: 'system', title: 'День недели', example: 'вторник' },
  { key: 'me_name', group: 'me', title: 'Моё имя', example: 'Иван Иванов' },
  { key: 'me_first_name', group: 'me', title: 'Моё имя (first_name)', example: 'Иван' },
  { key: 'me_last_name', group: 'me', title: 'Моя фамилия', example: 'Иванов' },
  { key: 'me_middle_name', group: 'me', title: 'Моё отчество', example: '' },
  { key: 'me_birthday', group: 'me', title: 'Моя дата рождения', example: '1986-09-19' },
  { key: 'me_telegram_username', group: 'me', title: 'Мой Telegram username', example: 'b2b_support' },
  { key: 'me_email', group: 'me', title: 'Мой email', example: 'iv...@mail.ru' },
  { key: 'me_phone', group: 'me', title: 'Мой телефон', example: '7900...' },
  { key: 'peer_exists', group: 'peer', title: 'Собеседник найден', example: '1' },
  { key: 'peer_name', group: 'peer', title: 'Имя собеседника', example: 'Иван Иванов' },
  { key: 'peer_first_name', group: 'peer', title: 'Имя собеседника', example: 'Иван' },
  { key: 'peer_last_name', group: 'peer', title: 'Фамилия собеседника', example: 'Иванов' },
  { key: 'peer_middle_name', group: 'peer', title: 'Отчество собеседника', example: 'Иванович' },
  { key: 'peer_birthday', group: 'peer', title: 'ДР собеседника', example: '1990-01-01' },
  { key: 'peer_telegram_username', group: 'peer', title: 'Telegram username', example: 'some_user' },
  { key: 'peer_email', group: 'peer', title: 'Email собеседника', example: 'cl...@mail.ru' },
  { key: 'peer_phone', group: 'peer', title: 'Телефон собеседника', example: '7900...' },
];
export const AUTO_KEYS: ReadonlySet<string> = new Set(AUTO_FIELDS.map((field) => field.key));

/** The seven system values for "ru-RU" in the device's zone. */
export function systemValues(now: Date): Map<string, string> {
  const part = (options: Intl.DateTimeFormatOptions) => new Intl.DateTimeFormat('ru-RU', options).format(now);
  const day = part({ day: '2-digit' });
  const month = part({ month: '2-digit' });
  const year = part({ year: 'numeric' });
  const time = part({ hour: '2-digit', minute: '2-digit', hour12: false });
  const date = `${day}.${month}.${year}`;
  return new Map([
    ['_year_', year],
    ['_date_', date],
    ['_month_', part({ month: 'long' })],
    ['_day_', day],
    ['_time_', time],
    ['_datetime_', `${date} ${time}`],
    ['_weekday_', part({ weekday: 'long' })],
  ]);
}

export const RECENT_KEY = 'qz_chat_templates_recent:v1';
const RECENT_MAX = 10;

export function readRecents(): number[] {
  try {
    const parsed: unknown = JSON.parse(readProfileStorage(RECENT_KEY) ?? '[]');
    return Array.isArray(parsed) && parsed.every((id) => typeof id === 'number') ? parsed.slice(0, RECENT_MAX) : [];
  } catch {
    return [];
  }
}

/** Puts an id in front (no duplicates, at most ten) and stores the list. */
export function pushRecent(recents: readonly number[], id: number): number[] {
  const next = [id, ...recents.filter((entry) => entry !== id)].slice(0, RECENT_MAX);
  writeProfileStorage(RECENT_KEY, JSON.stringify(next));
  return next;
}

/** The "Недавно" section: up to five recent ids found in the list, only when the list has at least four. */
export function recentSection(recents: readonly number[], list: readonly Template[]): Template[] {
  if (list.length < 4) return [];
  const byId = new Map(list.map((template) => [template.id, template]));
  return recents
    .map((id) => byId.get(id))
    .filter((template): template is Template => template !== undefined)
    .slice(0, 5);
}

/** The first twelve distinct non-blank tags in list order. */
export function tagsOf(list: readonly Template[]): string[] {
  const tags: string[] = [];
  for (const template of list)
    for (const tag of template.tags) if (tag.trim() && !tags.includes(tag) && tags.length < 12) tags.push(tag);
  return tags;
}

/** The line under a row's title: the description, else the body collapsed and cut to 90 characters. */
export function rowSubtitle(template: Template): string {
  if (template.description.trim()) return template.description;
  const flat = template.body.replace(/\s+/g, ' ').trim();
  return flat.length > 90 ? `${flat.slice(0, 90)}…` : flat;
}

/** One JSON text of what a render depends on, the value names sorted. */
export function renderKey(id: number, strict: number, sessionId: string, values: Record<string, string>): string {
  const sorted = Object.fromEntries(
    Object.keys(values)
      .sort()
      .map((key) => [key, values[key]]),
  );
  return JSON.stringify({ id, strict, sessionId, values: sorted });
}

export interface VarRow {
  name: string;
  required: boolean;
  def: string;
  description: string;
}

export interface TemplateForm {
  scope: 'user' | 'global';
  code: string;
  title: string;
  body: string;
  description: string;
  tags: string;
  isActive: boolean;
  detectVars: boolean;
  vars: VarRow[];
}

export const emptyForm = (scope: 'user' | 'global'): TemplateForm => ({
  scope,
  code: '',
  title: '',
  body: '',
  description: '',
  tags: '',
  isActive: true,
  detectVars: true,
  vars: [],
});

/** The form of an edited template: detection only when it has no schema, one row per variable. */
export function editFormOf(template: Template): TemplateForm {
  return {
    scope: template.scope,
    code: template.code,
    title: template.title,
    body: template.body,
    description: template.description,
    tags: template.tags.join(', '),
    isActive: template.isActive,
    detectVars: template.schema.size === 0,
    vars: variablesOf(template).map((v) => ({ ...v, description: v.description ?? '' })),
  };
}

function sharedFields(form: TemplateForm): AnyRecord {
  const body: AnyRecord = { title: form.title.trim(), body: form.body };
  const description = form.description.trim();
  if (description) body.description = description;
  const tags = form.tags
    .split(',')
    .map((tag) => tag.trim())
    .filter(Boolean);
  if (tags.length) body.tags = tags;
  body.is_active = form.isActive ? 1 : 0;
  body.detect_vars = form.detectVars ? 1 : 0;
  if (!form.detectVars) {
    const schema: AnyRecord = Object.create(null) as AnyRecord;
    for (const row of form.vars) {
      const name = row.name.trim();
      if (!name || name === '__proto__' || name === 'constructor' || name === 'prototype') continue;
      schema[name] = { required: row.required, default: row.def, description: row.description };
    }
    body.vars_schema = { ...schema };
  }
  return body;
}

export function createBody(form: TemplateForm): AnyRecord {
  const body: AnyRecord = { scope: form.scope, ...sharedFields(form) };
  const code = form.code.trim();
  if (code) body.code = code;
  return body;
}

export function updateBody(id: number, form: TemplateForm): AnyRecord {
  return { id, ...sharedFields(form) };
}

export function duplicateBody(id: number, form: TemplateForm): AnyRecord {
  const body: AnyRecord = { id, scope: form.scope };
  if (form.title.trim()) body.title = form.title.trim();
  if (form.code.trim()) body.code = form.code.trim();
  return body;
}
