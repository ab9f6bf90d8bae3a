import { defaultExportsState } from './exports.mjs';
import { defaultFilesState } from './files.mjs';
import { defaultTransferState } from './transfer.mjs';

// The fake backend's one state: what every backend family reads and changes. Reset by the control API.
export const AUTH_PREFIX = 'dzat_';

export const OPERATOR_PERSON_ID = 7;
export const SELF_CHAT_KEY = 'SESSION-SELF-7';

function seedChats() {
  return [
    {
      session_id: 'SESSION-DEMO-1',
      session_pk: 101,
      type: 'private',
      chat_name: '',
      users: [
        { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
        { person_id: 21, user_name: 'Анна Клиентова', role: 'customer', active: 1, is_online: true },
      ],
      list_prefs: { is_pinned: false, pin_order: 0, color_token: null },
    },
    {
      session_id: 'SESSION-DEMO-2',
      session_pk: 102,
      type: 'group',
      chat_name: 'Отдел продаж',
      users: [
        { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
        { person_id: 22, user_name: 'Борис', role: 'user', active: 1 },
        { person_id: 23, user_name: 'Вера', role: 'user', active: 1 },
      ],
    },
    {
      session_id: SELF_CHAT_KEY,
      session_pk: 107,
      type: 'private',
      chat_kind: 'favorites',
      users: [{ person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 }],
    },
  ];
}

function seedMessages() {
  const messages = {};
  const base = Date.parse('2026-01-05T09:00:00Z');
  messages['SESSION-DEMO-1'] = Array.from({ length: 45 }, (_, index) => {
    const id = index + 1;
    const own = id % 3 === 0;
    return {
      id,
      chat_message_id: id,
      text: `Сообщение ${id}`,
      date: new Date(base + id * 60_000).toISOString().replace('T', ' ').slice(0, 19),
      from: own
        ? { person_id: OPERATOR_PERSON_ID, name: 'Оператор Пар', avatar: '' }
        : { person_id: 21, name: 'Анна Клиентова', avatar: '' },
      is_own: own ? 1 : 0,
      timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
    };
  });
  messages['SESSION-DEMO-2'] = [];
  messages[SELF_CHAT_KEY] = [];
  return messages;
}

export function defaultState(origin) {
  return {
    manifest: {
      schema: 'qz.server.v1',
      server: { host: origin, title: 'Тестовый сервер', name: 'fake', icon: null },
      runtime: { backend: { host: origin }, ws: { path: '/ws', transport: 'browser', session_mode: 'query' } },
      modules: { chat: { routes: { api_base: '/api/Chat' } } },
      access: { mode: 'open' },
    },
    wellKnownJson: null,
    wellKnownYaml: null,
    configYaml: `backend:\n  host: ${origin}\nws:\n  path: /ws\n`,
    pairCodes: {
      ABCD2345: {
        auth: { transport: 'session', sessid: 'PAIRsession000000000001', user: { name: 'Оператор Пар', avatar: '' } },
        access: null,
      },
      LOCK2345: {
        auth: { authorization_token: `${AUTH_PREFIX}pairauth000000000001`, user: { name: 'Закрытый', avatar: '' } },
        access: { key: 'server-key-1', header: 'X-QZ-Server-Key' },
      },
    },
    /** Token (session or authorization) -> signed-in user. */
    users: {
      PAIRsession000000000001: { id: 7, person_id: OPERATOR_PERSON_ID, name: 'Оператор Пар', role: 'operator' },
      [`${AUTH_PREFIX}pairauth000000000001`]: { id: 8, person_id: 8, name: 'Закрытый', role: 'operator' },
    },
    /** Sign-in accounts: login (lower case) -> {password, user}. */
    accounts: {
      'operator@example.org': {
        password: 'secret-pass',
        user: {
          id: 7,
          person_id: OPERATOR_PERSON_ID,
          name: 'Оператор Пар',
          email: 'operator@example.org',
          role: 'operator',
        },
      },
    },
    /** What sign-in answers carry: "authorization", "session" or "none". */
    signInTokenForm: 'authorization',
    /** The auth info's settings and the user it names (cookies are not modelled). */
    authSettings: {
      signin: { allowIdentifiers: ['email', 'phone', 'login'] },
      signup: {
        fields: [{ id: 'name', label: 'Имя', type: 'text', placeholder: 'Как к вам обращаться', required: true }],
        passwordPolicy: { minLength: 8, requireDigits: true },
        email: { enabled: true, confirmation: true },
        phone: { enabled: false },
        agreements: [{ id: 'terms', label: 'Согласен с условиями', url: 'https://example.org/terms', required: true }],
      },
      providers: {},
    },
    authInfoUser: null,
    /** Server-access keys a request must carry (header name -> value); empty: none needed. */
    serverAccess: {},
    chats: seedChats(),
    messages: seedMessages(),
    messagePageSize: 20,
    nextMessageId: 1000,
    realtimeEvents: [],
    nextRealtimeEventId: 1,
    /** The ledger keeps this many events; replay from before the oldest kept one answers `ledger_missing`. */
    realtimeLedgerCapacity: 1000,
    /** Per chat: the highest event id that was pruned from the ledger. */
    realtimePrunedUpTo: {},
    readState: {},
    ...defaultFilesState(),
    ...defaultTransferState(),
    ...defaultExportsState(),
  };
}

/** Appends an event to the realtime ledger (what replay answers) and returns it with its id. */
export function recordRealtimeEvent(state, sessionKey, event) {
  const id = state.nextRealtimeEventId++;
  const stored = { ...event, session_id: sessionKey, realtime_event_id: id };
  state.realtimeEvents.push({ id, session_id: sessionKey, payload: stored });
  while (state.realtimeEvents.length > state.realtimeLedgerCapacity) {
    const pruned = state.realtimeEvents.shift();
    state.realtimePrunedUpTo[pruned.session_id] = pruned.id;
  }
  return stored;
}
