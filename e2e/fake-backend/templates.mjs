// The message templates methods (/api/Chat/Templates/<method>): list with scope, search and tag, render with
// variables ({{name}} replaced by the given values; strict refuses a missing one), create, update, duplicate and
// delete. State lives in `state.templates` (made on first use; tests may seed it as {items, nextId}).
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/Templates/';

function store(state) {
  state.templates ??= {};
  state.templates.items ??= [];
  state.templates.nextId ??= 1;
  return state.templates;
}

const byId = (s, id) => s.items.find((item) => item.id === Number(id));

function fieldsOf(body) {
  const record = {};
  for (const key of ['title', 'body', 'description', 'code'])
    if (typeof body[key] === 'string') record[key] = body[key];
  if (Array.isArray(body.tags)) record.tags = body.tags.map(String);
  if (body.is_active !== undefined) record.is_active = Number(body.is_active) === 1;
  if (body.vars_schema && typeof body.vars_schema === 'object') record.vars_schema = body.vars_schema;
  if (Number(body.detect_vars) === 1) record.vars_schema = {};
  return record;
}

const METHODS = {
  templatesList(ctx, body, user) {
    const s = store(ctx.state);
    const q = typeof body.q === 'string' ? body.q.toLowerCase() : '';
    const items = s.items.filter((item) => {
      if (body.scope === 'global' && item.scope !== 'global') return false;
      if (body.scope === 'mine' && (item.scope !== 'user' || item.owner !== user.person_id)) return false;
      if (item.scope === 'user' && item.owner !== undefined && item.owner !== user.person_id) return false;
      if (q && !`${item.title} ${item.body} ${item.code}`.toLowerCase().includes(q)) return false;
      if (body.tag && !(item.tags ?? []).includes(body.tag)) return false;
      return true;
    });
    envelope(
      ctx.res,
      items.map((item) => ({ ...item })),
    );
  },
  templateRender(ctx, body) {
    const template = byId(store(ctx.state), body.id);
    if (!template) return failure(ctx.res, 'Шаблон не найден', 'template_not_found');
    const vars = body.vars && typeof body.vars === 'object' ? body.vars : {};
    let missing = '';
    const text = template.body.replace(/\{\{\s*([^{}\s]+)\s*\}\}/g, (all, name) => {
      if (Object.hasOwn(vars, name) && vars[name] !== '') return String(vars[name]);
      if (!missing) missing = name;
      return all;
    });
    if (Number(body.strict) === 1 && missing)
      return failure(ctx.res, `Не заполнена переменная ${missing}`, 'var_missing');
    envelope(ctx.res, { text });
  },
  templateCreate(ctx, body, user) {
    const s = store(ctx.state);
    if (!String(body.title ?? '').trim() || !String(body.body ?? '').trim())
      return failure(ctx.res, 'Заполните название и текст', 'template_invalid');
    const item = {
      id: s.nextId++,
      scope: body.scope === 'global' ? 'global' : 'user',
      owner: user.person_id,
      code: '',
      description: '',
      tags: [],
      is_active: true,
      vars_schema: {},
      ...fieldsOf(body),
    };
    s.items.push(item);
    envelope(ctx.res, { ...item });
  },
  templateUpdate(ctx, body) {
    const item = byId(store(ctx.state), body.id);
    if (!item) return failure(ctx.res, 'Шаблон не найден', 'template_not_found');
    const { code: _code, ...rest } = fieldsOf(body);
    Object.assign(item, rest);
    envelope(ctx.res, { ...item });
  },
  templateDuplicate(ctx, body, user) {
    const s = store(ctx.state);
    const source = byId(s, body.id);
    if (!source) return failure(ctx.res, 'Шаблон не найден', 'template_not_found');
    const item = {
      ...source,
      id: s.nextId++,
      owner: user.person_id,
      scope: body.scope === 'global' ? 'global' : 'user',
      code: String(body.code ?? ''),
      title: String(body.title ?? `${source.title} (копия)`),
    };
    s.items.push(item);
    envelope(ctx.res, { ...item });
  },
  templateDelete(ctx, body) {
    const s = store(ctx.state);
    const index = s.items.findIndex((item) => item.id === Number(body.id));
    if (index < 0) return failure(ctx.res, 'Шаблон не найден', 'template_not_found');
    s.items.splice(index, 1);
    envelope(ctx.res, null);
  },
};

export function handleTemplates(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  const user = chatApiUser(ctx);
  if (!user) return true;
  method(ctx, ctx.fields ?? {}, user);
  return true;
}
