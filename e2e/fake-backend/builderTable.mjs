// Builder tables (/api/QzBuilderTable): run, preview and filter options over in-memory rows, and a row action
// endpoint under /api/QzBuilderTableDemo/ that answers success and records the call.
//
// State (merged through /__control/state): `builderTables` {module -> {rows, withTotal?, options? {column id ->
// list}}}. Run filters by `search` over `search_fields` (substring, any case) and by `filters` of operator
// `equal` or `contains`, sorts by `sort` and answers `limit` rows from `offset`; `total` only with `withTotal`.
import { send } from './http.mjs';

const PREFIX = '/api/QzBuilderTable/';
const ACTIONS = '/api/QzBuilderTableDemo/';

function matches(row, body) {
  const search = String(body.search ?? '').toLowerCase();
  if (search) {
    const fields = Array.isArray(body.search_fields) ? body.search_fields : Object.keys(row);
    if (
      !fields.some((field) =>
        String(row[field] ?? '')
          .toLowerCase()
          .includes(search),
      )
    )
      return false;
  }
  for (const filter of Object.values(body.filters ?? {})) {
    const value = String(row[filter.field] ?? '').toLowerCase();
    const wanted = String(filter.value ?? '').toLowerCase();
    if (filter.operator === 'equal' && value !== wanted) return false;
    if (filter.operator === 'contains' && !value.includes(wanted)) return false;
  }
  return true;
}

function sorted(rows, sort) {
  const entries = Array.isArray(sort) ? sort : sort ? [sort] : [];
  if (!entries.length) return rows;
  return [...rows].sort((a, b) => {
    for (const { field, dir } of entries) {
      if (a[field] === b[field]) continue;
      const less = a[field] < b[field] ? -1 : 1;
      return dir === 'desc' ? -less : less;
    }
    return 0;
  });
}

function page(table, body, preview) {
  const rows = sorted(
    (table.rows ?? []).filter((row) => matches(row, body)),
    body.sort,
  );
  const offset = Number(body.offset) || 0;
  const limit = Math.min(Number(body.limit) || 25, preview ? 200 : 1000);
  const answer = { success: true, rows: rows.slice(offset, offset + limit), columns: table.columns ?? [] };
  if (!preview && table.withTotal) answer.total = rows.length;
  return answer;
}

export function handleBuilderTable(ctx) {
  if (ctx.method === 'POST' && ctx.path.startsWith(ACTIONS)) {
    send(ctx.res, 200, { success: true, path: ctx.path });
    return true;
  }
  if (ctx.method !== 'POST' || !ctx.path.startsWith(PREFIX)) return false;
  const name = ctx.path.slice(PREFIX.length);
  const body = ctx.fields;
  const table = ctx.state.builderTables?.[String(body.module ?? body.config?.id ?? '')];
  if (name === 'run' || name === 'preview') {
    if (!table) send(ctx.res, 200, { success: false, err: 'Таблица не найдена', err_code: 'not_found' });
    else send(ctx.res, 200, page(table, body, name === 'preview'));
    return true;
  }
  if (name === 'options') {
    send(ctx.res, 200, { success: true, options: table?.options?.[String(body.target_id ?? '')] ?? [] });
    return true;
  }
  return false;
}
