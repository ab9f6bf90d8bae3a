// The customer card and history family.
//
//   GET  /api/QzCrmPerson/card          ?id; answers state `customers[id]` (404-like failure when unknown)
//   POST /api/QzCrmPerson/save          {person_id, public_name, …}; fails with `customerSaveError` when set, else
//                                       merges the names and birthday into the stored card
//   GET  /api/QzCrmPerson/cardBlocks    answers {order: state `cardBlocks`} (no order when unset)
//   POST /api/QzCrmPerson/cardBlocksSave {order}; stores it
//   POST /api/Chat/visitContext         {session_id}; answers {visit: state `visits[session_id]`}
//   GET  /api/QzCrmHistory/timeline     ?person_id&limit&cursor_time&cursor_id; answers the pages of state
//                                       `customerHistory[person_id]` (a list of pages), the first without a
//                                       cursor, the next one for each cursor
//   GET  /api/QzCrmPerson/contact/list  ?person_id; answers the stored card's `contacts`
//   POST /api/QzCrmPerson/contact/add   {person_id, kind, value, label?}; appends a contact with the next id
//   POST /api/QzCrmPerson/contact/delete {id}; removes it from every card
//   POST /api/QzCrmPerson/contact/save|setPreferred|toggleActive {id, …}; changes it in every card
//   POST /api/QzCrmPerson/contact/reorder {ids}; fails with `contactReorderError` when set, else orders the card
// Calls are recorded like every request.
import { chatApiUser, envelope, failure, send } from './http.mjs';

const own = (record, key) => (record && Object.hasOwn(record, key) ? record[key] : undefined);

function card(ctx) {
  const found = own(ctx.state.customers, String(ctx.url.searchParams.get('id') ?? ''));
  if (!found) return failure(ctx.res, 'Клиент не найден', 'person_not_found');
  send(ctx.res, 200, { success: true, ...found });
}

function save(ctx) {
  if (ctx.state.customerSaveError) return failure(ctx.res, ctx.state.customerSaveError, 'save_failed');
  const found = own(ctx.state.customers, String(ctx.fields.person_id ?? ''));
  if (!found) return failure(ctx.res, 'Клиент не найден', 'person_not_found');
  for (const key of ['public_name', 'first_name', 'last_name', 'middle_name']) {
    if (typeof ctx.fields[key] === 'string') found.user[key] = ctx.fields[key];
  }
  found.profile = { ...found.profile, birthday: ctx.fields.birthday ?? null };
  envelope(ctx.res, { ok: true });
}

function timeline(ctx) {
  const pages = own(ctx.state.customerHistory, String(ctx.url.searchParams.get('person_id') ?? '')) ?? [];
  const cursor = ctx.url.searchParams.get('cursor_id');
  const index = cursor ? pages.findIndex((page) => String(page.after_cursor_id) === cursor) : 0;
  const page = pages[index] ?? { items: [], pagination: { has_more: false } };
  send(ctx.res, 200, { success: true, person: { id: Number(ctx.url.searchParams.get('person_id')) }, ...page });
}

function contacts(ctx) {
  const found = own(ctx.state.customers, String(ctx.url.searchParams.get('person_id') ?? ''));
  envelope(ctx.res, null, { contacts: found?.contacts ?? [] });
}

function addContact(ctx) {
  const found = own(ctx.state.customers, String(ctx.fields.person_id ?? ''));
  if (!found) return failure(ctx.res, 'Клиент не найден', 'person_not_found');
  const id = (ctx.state.nextContactId = (ctx.state.nextContactId ?? 100) + 1);
  const { kind, value, label = '' } = ctx.fields;
  (found.contacts ??= []).push({ id, kind, value, label, preferred: false, is_active: 1 });
  envelope(ctx.res, { id });
}

function removeContact(ctx) {
  for (const found of Object.values(ctx.state.customers ?? {})) {
    found.contacts = (found.contacts ?? []).filter((contact) => contact.id !== ctx.fields.id);
  }
  envelope(ctx.res, { ok: true });
}

function changeContact(ctx, change) {
  for (const found of Object.values(ctx.state.customers ?? {})) {
    const contacts = found.contacts ?? [];
    const target = contacts.find((contact) => contact.id === ctx.fields.id);
    if (target) change(target, contacts);
  }
  envelope(ctx.res, { ok: true });
}

function reorderContacts(ctx) {
  if (ctx.state.contactReorderError) return failure(ctx.res, ctx.state.contactReorderError, 'reorder_failed');
  const ids = Array.isArray(ctx.fields.ids) ? ctx.fields.ids : [];
  for (const found of Object.values(ctx.state.customers ?? {})) {
    const contacts = found.contacts ?? [];
    const rank = (contact) => (ids.includes(contact.id) ? ids.indexOf(contact.id) : ids.length);
    found.contacts = [...contacts].sort((a, b) => rank(a) - rank(b));
  }
  envelope(ctx.res, { ok: true });
}

const ROUTES = {
  'POST /api/QzCrmPerson/contact/save': (ctx) =>
    changeContact(ctx, (contact) => Object.assign(contact, { value: ctx.fields.value, label: ctx.fields.label ?? '' })),
  'POST /api/QzCrmPerson/contact/setPreferred': (ctx) =>
    changeContact(ctx, (contact, all) => all.forEach((item) => (item.preferred = item === contact))),
  'POST /api/QzCrmPerson/contact/toggleActive': (ctx) =>
    changeContact(ctx, (contact) => (contact.is_active = contact.is_active === 0 ? 1 : 0)),
  'POST /api/QzCrmPerson/contact/reorder': reorderContacts,
  'GET /api/QzCrmPerson/contact/list': contacts,
  'POST /api/QzCrmPerson/contact/add': addContact,
  'POST /api/QzCrmPerson/contact/delete': removeContact,
  'GET /api/QzCrmPerson/card': card,
  'POST /api/QzCrmPerson/save': save,
  'GET /api/QzCrmPerson/cardBlocks': (ctx) =>
    send(ctx.res, 200, { success: true, ...(ctx.state.cardBlocks ? { order: ctx.state.cardBlocks } : {}) }),
  'POST /api/QzCrmPerson/cardBlocksSave': (ctx) => {
    ctx.state.cardBlocks = ctx.fields.order;
    envelope(ctx.res, { ok: true });
  },
  'POST /api/Chat/visitContext': (ctx) =>
    envelope(ctx.res, { visit: own(ctx.state.visits, String(ctx.fields.session_id ?? '')) ?? null }),
  'GET /api/QzCrmHistory/timeline': timeline,
};

export function handleCustomer(ctx) {
  const route = ROUTES[`${ctx.method} ${ctx.path}`];
  if (!route) return false;
  if (!chatApiUser(ctx)) return true;
  route(ctx);
  return true;
}
