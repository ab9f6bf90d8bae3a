// The customer card's blocks: notes, tags and groups, companies, the phone-line connector and card extensions.
//
//   GET  /api/QzCrmPerson/note/list     ?person_id&limit&offset; pages the stored card's `notes.items`
//   POST /api/QzCrmPerson/note/add|save|delete   add {person_id, body} (newest first), save {id, body}, delete {id}
//   GET  /api/QzCrmPerson/tag/list, group/list   the catalogues, state `tagCatalogue` / `groupCatalogue`
//   POST /api/QzCrmPerson/tag|group/assign {person_id, name, color?}: onto the card's `tags` / `groups` (the
//        catalogue gets the name when missing); remove {person_id, tag_id|group_id}; save {id, name?, color?};
//        delete {id}; group/create {name} → {id}
//   GET  /api/QzCrmCompany/personCompanies ?person_id; state `personCompanies[person_id]`
//   GET  /api/QzCrmCompany/search ?inn|q; state `companies` by INN prefix or name part
//   GET  /api/QzCrmCompany/suggest ?query; state `companySuggestions`
//   GET  /api/QzCrmCompany/positions ?company_id; state `positions[company_id]`
//   POST /api/QzCrmCompany/positionsCreate|attach|detach|setPrimary|lookupByInn|create; GET findByInn
//   POST /api/VatsConnector/listVatsUsers {channel_account_uuid}: state `vatsUsers`; outgoingCallStart: fails with
//        `vatsStartError` when set, else {callid: state `vatsCallId` or "call-1", crm_call_id 7}
//   POST /api/QzCrmExtension/list → state `crmExtensions`; runtimeIssue → a token; runtimeProxy (the token in
//        X-QZ-RUNTIME-TOKEN) answers state `extensionTables[attachment_id]` {columns, rows} for get and run
import { chatApiUser, envelope, failure, send } from './http.mjs';

const own = (record, key) => (record && Object.hasOwn(record, key) ? record[key] : undefined);
const cardOf = (ctx, id) => own(ctx.state.customers, String(id ?? ''));
const nextId = (ctx) => (ctx.state.nextBlockId = (ctx.state.nextBlockId ?? 500) + 1);
const query = (ctx, key) => ctx.url.searchParams.get(key) ?? '';
const ok = (ctx, data = { ok: true }) => envelope(ctx.res, data);

function notesOf(card) {
  card.notes ??= { items: [], total: 0 };
  card.notes.items ??= [];
  return card.notes;
}

function noteList(ctx) {
  const card = cardOf(ctx, query(ctx, 'person_id'));
  const notes = card ? notesOf(card) : { items: [] };
  const offset = Number(query(ctx, 'offset') || 0);
  const limit = Number(query(ctx, 'limit') || 20);
  send(ctx.res, 200, { success: true, items: notes.items.slice(offset, offset + limit), total: notes.items.length });
}

function noteChange(ctx, kind) {
  for (const card of Object.values(ctx.state.customers ?? {})) {
    const notes = notesOf(card);
    if (kind === 'add' && String(card.user?.id) === String(ctx.fields.person_id)) {
      notes.items.unshift({
        id: nextId(ctx),
        author_name: 'Оператор Пар',
        created_at_formatted: 'сейчас',
        body: ctx.fields.body,
      });
    }
    if (kind === 'save')
      notes.items = notes.items.map((n) => (n.id === ctx.fields.id ? { ...n, body: ctx.fields.body } : n));
    if (kind === 'delete') notes.items = notes.items.filter((n) => n.id !== ctx.fields.id);
    notes.total = notes.items.length;
  }
  ok(ctx);
}

function pillRoutes(kind) {
  const field = kind === 'tag' ? 'tags' : 'groups';
  const idKey = `${kind}_id`;
  const catalogue = (ctx) => (ctx.state[`${kind}Catalogue`] ??= []);
  return {
    [`GET /api/QzCrmPerson/${kind}/list`]: (ctx) => send(ctx.res, 200, { success: true, items: catalogue(ctx) }),
    [`POST /api/QzCrmPerson/${kind}/assign`]: (ctx) => {
      const card = cardOf(ctx, ctx.fields.person_id);
      if (!card) return failure(ctx.res, 'Клиент не найден', 'person_not_found');
      const name = String(ctx.fields.name ?? '');
      let entry = catalogue(ctx).find((item) => item.name.toLowerCase() === name.toLowerCase());
      if (!entry) catalogue(ctx).push((entry = { id: nextId(ctx), name, color: ctx.fields.color ?? '' }));
      (card[field] ??= []).push({ [idKey]: entry.id, name: entry.name, color: entry.color });
      ok(ctx);
    },
    [`POST /api/QzCrmPerson/${kind}/remove`]: (ctx) => {
      const card = cardOf(ctx, ctx.fields.person_id);
      if (card) card[field] = (card[field] ?? []).filter((item) => item[idKey] !== ctx.fields[idKey]);
      ok(ctx);
    },
    [`POST /api/QzCrmPerson/${kind}/save`]: (ctx) => {
      for (const entry of catalogue(ctx)) {
        if (entry.id === ctx.fields.id)
          Object.assign(entry, { name: ctx.fields.name ?? entry.name, color: ctx.fields.color ?? '' });
      }
      ok(ctx);
    },
    [`POST /api/QzCrmPerson/${kind}/delete`]: (ctx) => {
      ctx.state[`${kind}Catalogue`] = catalogue(ctx).filter((entry) => entry.id !== ctx.fields.id);
      ok(ctx);
    },
    ...(kind === 'group'
      ? {
          'POST /api/QzCrmPerson/group/create': (ctx) => {
            const id = nextId(ctx);
            catalogue(ctx).push({ id, name: String(ctx.fields.name ?? ''), color: '' });
            send(ctx.res, 200, { success: true, id });
          },
        }
      : {}),
  };
}

const linksOf = (ctx, personId) => ((ctx.state.personCompanies ??= {})[String(personId)] ??= []);
const companyById = (ctx, id) => (ctx.state.companies ?? []).find((company) => company.id === Number(id));

const COMPANY_ROUTES = {
  'GET /api/QzCrmCompany/personCompanies': (ctx) => ok(ctx, linksOf(ctx, query(ctx, 'person_id'))),
  'GET /api/QzCrmCompany/search': (ctx) => {
    const inn = query(ctx, 'inn');
    const q = query(ctx, 'q').toLowerCase();
    const found = (ctx.state.companies ?? []).filter((company) =>
      inn ? String(company.inn).startsWith(inn) : company.name.toLowerCase().includes(q),
    );
    ok(ctx, found);
  },
  'GET /api/QzCrmCompany/suggest': (ctx) => ok(ctx, { suggestions: ctx.state.companySuggestions ?? [] }),
  'GET /api/QzCrmCompany/positions': (ctx) => ok(ctx, own(ctx.state.positions, query(ctx, 'company_id')) ?? []),
  'POST /api/QzCrmCompany/positionsCreate': (ctx) => {
    const id = nextId(ctx);
    ((ctx.state.positions ??= {})[String(ctx.fields.company_id)] ??= []).push({ id, name: ctx.fields.name });
    ok(ctx, { id });
  },
  'POST /api/QzCrmCompany/attach': (ctx) => {
    const links = linksOf(ctx, ctx.fields.person_id);
    const company = companyById(ctx, ctx.fields.company_id) ?? { name: '', inn: '' };
    const positions = own(ctx.state.positions, String(ctx.fields.company_id)) ?? [];
    const position = positions.find((item) => item.id === ctx.fields.position_id);
    const link = {
      company_id: Number(ctx.fields.company_id),
      company_name: company.name,
      company_inn: company.inn,
      company_is_deleted: 0,
      position_id: position?.id ?? null,
      position_name: position?.name ?? '',
      is_primary: ctx.fields.is_primary,
    };
    const index = links.findIndex((item) => item.company_id === link.company_id);
    if (index >= 0) links[index] = link;
    else links.push(link);
    ok(ctx);
  },
  'POST /api/QzCrmCompany/detach': (ctx) => {
    const links = linksOf(ctx, ctx.fields.person_id);
    ctx.state.personCompanies[String(ctx.fields.person_id)] = links.filter(
      (l) => l.company_id !== ctx.fields.company_id,
    );
    ok(ctx);
  },
  'POST /api/QzCrmCompany/setPrimary': (ctx) => {
    for (const link of linksOf(ctx, ctx.fields.person_id))
      link.is_primary = link.company_id === ctx.fields.company_id ? 1 : 0;
    ok(ctx);
  },
  'POST /api/QzCrmCompany/lookupByInn': (ctx) => {
    const found = (ctx.state.companies ?? []).find((company) => company.inn === ctx.fields.inn);
    ok(ctx, { existing_company: found ? { id: found.id } : null });
  },
  'GET /api/QzCrmCompany/findByInn': (ctx) =>
    ok(ctx, (ctx.state.companySuggestions ?? []).find((s) => s.data?.inn === query(ctx, 'inn')) ?? {}),
  'POST /api/QzCrmCompany/create': (ctx) => {
    const id = nextId(ctx);
    (ctx.state.companies ??= []).push({
      id,
      name: ctx.fields.name,
      inn: ctx.fields.inn ?? '',
      city: ctx.fields.city ?? '',
    });
    ok(ctx, { id });
  },
};

const OTHER_ROUTES = {
  'POST /api/VatsConnector/listVatsUsers': (ctx) =>
    send(ctx.res, 200, {
      success: true,
      items: own(ctx.state.vatsUsers, String(ctx.fields.channel_account_uuid)) ?? [],
    }),
  'POST /api/VatsConnector/outgoingCallStart': (ctx) => {
    if (ctx.state.vatsStartError) return failure(ctx.res, ctx.state.vatsStartError, 'vats_failed');
    send(ctx.res, 200, { success: true, callid: ctx.state.vatsCallId ?? 'call-1', crm_call_id: 7 });
  },
  'POST /api/QzCrmExtension/list': (ctx) => envelope(ctx.res, null, { items: ctx.state.crmExtensions ?? [] }),
  'POST /api/QzCrmExtension/runtimeIssue': (ctx) =>
    envelope(ctx.res, null, { runtime_access: { token: `rt-${ctx.fields.attachment_id}` } }),
  'POST /api/QzCrmExtension/runtimeProxy': (ctx) => {
    const table = own(ctx.state.extensionTables, String(ctx.fields.attachment_id));
    if (!table || ctx.req.headers['x-qz-runtime-token'] !== `rt-${ctx.fields.attachment_id}`) {
      return failure(ctx.res, 'Нет доступа', 'forbidden');
    }
    if (ctx.fields.path === '/api/QzBuilderTable/get')
      return send(ctx.res, 200, { success: true, data: { model: { columns: table.columns } } });
    send(ctx.res, 200, { success: true, rows: table.rows });
  },
};

const ROUTES = {
  'GET /api/QzCrmPerson/note/list': noteList,
  'POST /api/QzCrmPerson/note/add': (ctx) => noteChange(ctx, 'add'),
  'POST /api/QzCrmPerson/note/save': (ctx) => noteChange(ctx, 'save'),
  'POST /api/QzCrmPerson/note/delete': (ctx) => noteChange(ctx, 'delete'),
  ...pillRoutes('tag'),
  ...pillRoutes('group'),
  ...COMPANY_ROUTES,
  ...OTHER_ROUTES,
};

export function handleCustomerBlocks(ctx) {
  const route = ROUTES[`${ctx.method} ${ctx.path}`];
  if (!route) return false;
  if (!chatApiUser(ctx)) return true;
  route(ctx);
  return true;
}
