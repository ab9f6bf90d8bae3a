// Builder forms (/api/QzBuilderForm): documents by module, the copy seed, and record endpoints under
// /api/QzBuilderFormDemo/<table>/{fetch,create,save,delete} over in-memory records.
//
// Also the table configuration GET /api/QzBuilderTable/get?module=… from `builderTableConfigs` {module -> config}.
//
// State (merged through /__control/state): `builderForms` {module -> document}; `builderRecords` {table -> list of
// records}. Create gives the next id; the copy seed is the source record without `id` and with "(копия)" added to
// its `name`.
import { send } from './http.mjs';

const FORMS = '/api/QzBuilderForm/';
const RECORDS = '/api/QzBuilderFormDemo/';

function recordsOf(state, table) {
  state.builderRecords ??= {};
  state.builderRecords[table] ??= [];
  return state.builderRecords[table];
}

const byId = (list, id) => list.find((row) => String(row.id) === String(id ?? ''));

function handleRecords(ctx, table, verb) {
  const list = recordsOf(ctx.state, table);
  const params = ctx.fields?.params ?? {};
  if (verb === 'fetch') {
    const id = ctx.method === 'GET' ? ctx.url.searchParams.get('id') : params.id;
    const row = byId(list, id);
    return send(ctx.res, 200, row ? { success: true, data: row } : { success: false, err: 'Запись не найдена' });
  }
  if (verb === 'create') {
    const id = list.reduce((max, row) => Math.max(max, Number(row.id) || 0), 0) + 1;
    const row = { ...params, ...(ctx.fields?.data ?? {}), id };
    list.push(row);
    return send(ctx.res, 200, { success: true, data: row });
  }
  const row = byId(list, params.id);
  if (!row) return send(ctx.res, 200, { success: false, err: 'Запись не найдена' });
  if (verb === 'save') {
    Object.assign(row, ctx.fields?.data ?? {});
    return send(ctx.res, 200, { success: true, data: row });
  }
  if (verb === 'delete') {
    list.splice(list.indexOf(row), 1);
    return send(ctx.res, 200, { success: true, data: { id: row.id } });
  }
  return send(ctx.res, 404, { success: false, err: 'unknown' });
}

export function handleBuilderForm(ctx) {
  if (ctx.method === 'GET' && ctx.path === '/api/QzBuilderTable/get') {
    const config = ctx.state.builderTableConfigs?.[ctx.url.searchParams.get('module') ?? ''];
    send(
      ctx.res,
      200,
      config ? { success: true, data: config, meta: {} } : { success: false, err: 'Таблица не найдена' },
    );
    return true;
  }
  if (ctx.path.startsWith(RECORDS)) {
    const [table, verb] = ctx.path.slice(RECORDS.length).split('/');
    handleRecords(ctx, table, verb);
    return true;
  }
  if (!ctx.path.startsWith(FORMS)) return false;
  const name = ctx.path.slice(FORMS.length);
  if (name === 'get' && ctx.method === 'GET') {
    const document = ctx.state.builderForms?.[ctx.url.searchParams.get('module') ?? ''];
    send(ctx.res, 200, document ? { success: true, data: document } : { success: false, err: 'Форма не найдена' });
    return true;
  }
  if (name === 'recordCopySeed' && ctx.method === 'POST') {
    const table = ctx.url.searchParams.get('table') ?? '';
    const source = byId(recordsOf(ctx.state, table), ctx.fields?.params?.id);
    if (!source) {
      send(ctx.res, 200, { success: false, err: 'Запись не найдена' });
      return true;
    }
    const { id: _id, ...seed } = source;
    send(ctx.res, 200, { success: true, data: { ...seed, name: `${seed.name ?? ''} (копия)` } });
    return true;
  }
  return false;
}
