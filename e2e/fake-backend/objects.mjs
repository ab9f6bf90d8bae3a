// The object API: resolving object references and the object directory, with a conversation that shows objects.
//
//   POST /api/QzObject/public/resolve             {uuid, uuids, view}; answers {success, objects} with the objects
//                                                 of state `objects` (uuid -> record) that were asked for (a
//                                                 reference with parameters: its object, under the asked uuid)
//   GET  /api/QzObject/directory/types            ?q&context&limit_per_group; answers {success, groups}
//   POST /api/QzObject/directory/objects/search   {q, type_codes, …}; answers {success, items}
//
// State (merged through /__control/state): `objects` {uuid -> resolved object record}; `objectTypes` (groups);
// the search answers the objects of the asked type whose title contains the query. Calls are recorded like
// every request.
import { chatApiUser, send } from './http.mjs';
import { message } from './messages.mjs';

export const OBJECT_RESOLVE_PATH = '/api/QzObject/public/resolve';
export const OBJECT_TYPES_PATH = '/api/QzObject/directory/types';
export const OBJECT_SEARCH_PATH = '/api/QzObject/directory/objects/search';

function resolve(ctx) {
  const known = ctx.state.objects ?? {};
  const asked = Array.isArray(ctx.fields.uuids) ? ctx.fields.uuids : [ctx.fields.uuid];
  // A reference with parameters names the same object: it is answered under the reference asked for.
  const base = (uuid) => uuid.split('&')[0];
  const objects = asked
    .filter((uuid) => typeof uuid === 'string' && Object.hasOwn(known, base(uuid)))
    .map((uuid) => ({ ...known[base(uuid)], uuid }));
  send(ctx.res, 200, { success: true, objects });
}

function types(ctx) {
  const query = (ctx.url.searchParams.get('q') ?? '').toLowerCase();
  const groups = (ctx.state.objectTypes ?? DEFAULT_TYPES)
    .map((group) => ({ ...group, items: group.items.filter((item) => item.title.toLowerCase().includes(query)) }))
    .filter((group) => group.items.length > 0);
  send(ctx.res, 200, { success: true, groups });
}

function search(ctx) {
  const type = Array.isArray(ctx.fields.type_codes) ? ctx.fields.type_codes[0] : '';
  const query = String(ctx.fields.q ?? '').toLowerCase();
  const items = Object.values(ctx.state.objects ?? {})
    .filter(
      (object) =>
        object.type_code === type &&
        String(object.data?.name ?? '')
          .toLowerCase()
          .includes(query),
    )
    .map((object) => ({
      uuid: object.uuid,
      type_code: object.type_code,
      token: object.token,
      title: object.data?.name ?? '',
    }));
  send(ctx.res, 200, { success: true, items });
}

export function handleObjects(ctx) {
  const routes = {
    [`POST ${OBJECT_RESOLVE_PATH}`]: resolve,
    [`GET ${OBJECT_TYPES_PATH}`]: types,
    [`POST ${OBJECT_SEARCH_PATH}`]: search,
  };
  const route = routes[`${ctx.method} ${ctx.path}`];
  if (!route) return false;
  if (chatApiUser(ctx)) route(ctx);
  return true;
}

// ---- fixtures ------------------------------------------------------------------------------------------------

const DEFAULT_TYPES = [
  {
    code: 'work',
    title: 'Работа',
    items: [
      { type_code: 'QZ_TASK', title: 'Задача', description: 'Задачи команды' },
      { type_code: 'QZ_CRM_PERSON', title: 'Клиент', description: 'Карточки клиентов' },
    ],
  },
];

export const TASK_REF = '@OBJECT:QZ_TASK:T-101';
export const CLIENT_REF = '@OBJECT:QZ_CRM_PERSON:P-7';
export const MISSING_REF = '@OBJECT:QZ_TASK:GONE-1';
export const TEMPLATE_REF = '@OBJECT:QZ_REPORT:R-9';

/** Resolved objects: a task, a client (larger card with fields and a price), and a report drawn by a template. */
export function objectRecords(trapOrigin = 'http://127.0.0.3:9') {
  return {
    [TASK_REF]: {
      uuid: TASK_REF,
      type_code: 'QZ_TASK',
      token: 'T-101',
      data: {
        name: 'Подготовить отчёт по возвратам',
        description: 'Срок — пятница',
        status: 'В работе',
        owner: 'Ирина',
        url: '/tasks/T-101',
      },
      view: { type: 'card', fields: ['status', 'owner'] },
      type: { title: 'Задача', code: 'QZ_TASK' },
      view_mode: 'compact',
    },
    [CLIENT_REF]: {
      uuid: CLIENT_REF,
      type_code: 'QZ_CRM_PERSON',
      token: 'P-7',
      data: {
        name: 'Ольга Смирнова',
        text: 'ООО «Северный ветер»',
        phone: '+7 921 555-12-40',
        city: 'Санкт-Петербург',
        price: 12500,
        color: '#2563eb',
        url: 'javascript:alert(1)',
      },
      view: { type: 'card', fields: ['phone', 'city', 'price'] },
      type: { title: 'Клиент', code: 'QZ_CRM_PERSON' },
      view_mode: 'medium',
    },
    [TEMPLATE_REF]: {
      uuid: TEMPLATE_REF,
      type_code: 'QZ_REPORT',
      token: 'R-9',
      data: { name: 'Отчёт' },
      view: {
        type: 'template',
        assets: { js: [`${trapOrigin}/views/report.js`], css: [`${trapOrigin}/views/report.css`] },
      },
      type: { title: 'Отчёт', code: 'QZ_REPORT' },
    },
  };
}

/** A conversation with object references in text, an object message (a live card) and a template object. */
export function objectConversation(day = Date.parse('2026-03-14T09:00:00Z')) {
  const at = (minutes) => ({ at: day + minutes * 60_000 });
  return [
    message(1, `Посмотрите ${TASK_REF} и ${MISSING_REF}, пожалуйста.`, { own: true, ...at(0) }),
    message(2, '', {
      ...at(1),
      object_message: {
        schema: 'qz.object_message.v1',
        object_ref: CLIENT_REF,
        object_type: 'QZ_CRM_PERSON',
        snapshot: { title: 'Ольга Смирнова', status: 'active' },
        fallback: { text: 'Клиент: Ольга Смирнова' },
      },
    }),
    message(3, `Клиент крупно: ${CLIENT_REF}&size:medium`, { own: true, ...at(2) }),
    message(4, `Отчёт: ${TEMPLATE_REF}`, at(3)),
  ];
}
