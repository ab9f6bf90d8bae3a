// The channel connector services (`/api/ChannelConnectors`, `/api/WaapiQzMaxConnector`, `/api/QzUpdateCenter`),
// the bots' bind and unbind actions, the bot access methods and the chat app information. Outside messengers are
// not reached: connectors are records in state. State (all optional, seeded through the control API):
//   connectors        [connector records]; `save` appends one (id, channel_account_uuid given here)
//   connectorScript   {method: [answer, …]}: the next answers of a method (webhookSet, health, waapiStatus, …),
//                     each used once, before the default answer
//   botAccess         {CODE: [{role_id, title, level}]}; roles [{role_id, title}]
//   appConnect        the `data` of `appConnectInfo`
// Bind and unbind actions: POST /api/ChatBots/bindings/bind and /unbind {bot_code, channel_account_uuid} move the
// item of `bindings[CODE]` between "unbound" and "bound".
import { chatApiUser, envelope, failure, send } from './http.mjs';

const FAMILIES = ['/api/ChannelConnectors/', '/api/WaapiQzMaxConnector/', '/api/QzUpdateCenter/provision/'];
export const BIND_PATH = '/api/ChatBots/bindings/bind';
export const UNBIND_PATH = '/api/ChatBots/bindings/unbind';
const QR_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 21 21"><rect width="21" height="21" fill="#fff"/>' +
  '<path d="M1 1h7v7H1zM13 1h7v7h-7zM1 13h7v7H1zM10 10h2v2h-2zM14 14h3v3h-3z" fill="#000"/></svg>';
export const QR_DATA_URI = `data:image/svg+xml;base64,${Buffer.from(QR_SVG).toString('base64')}`;

function scripted(state, method) {
  const queue = state.connectorScript?.[method];
  return Array.isArray(queue) && queue.length ? queue.shift() : undefined;
}

function connectorsOf(state) {
  state.connectors ??= [];
  return state.connectors;
}

function find(state, id) {
  return connectorsOf(state).find((entry) => Number(entry.id) === Number(id)) ?? null;
}

function save(state, fields) {
  const list = connectorsOf(state);
  const id = list.reduce((max, entry) => Math.max(max, Number(entry.id) || 0), 100) + 1;
  const { credentials_enc: _secret, ...shown } = fields;
  const connector = { ...shown, id, status: 'created', channel_account_uuid: `acc-${id}`, services_connected: [] };
  list.push(connector);
  return connector;
}

const DEFAULTS = {
  list: (ctx) => ({ success: true, items: connectorsOf(ctx.state) }),
  get: (ctx, input) => {
    const connector = find(ctx.state, input.id);
    return connector ? { success: true, data: connector } : { success: false, err: 'Коннектор не найден' };
  },
  save: (ctx, input) => ({ success: true, data: save(ctx.state, input) }),
  health: (ctx, input) => ({ success: true, ok: true, data: find(ctx.state, input.id) }),
  webhookSet: () => ({ success: true, ok: true }),
  servicesToggle: (ctx, input) => {
    const connector = connectorsOf(ctx.state).find(
      (entry) => entry.channel_account_uuid === input.channel_account_uuid,
    );
    if (connector) connector.services_connected = [{ service: input.service, title: input.service, is_active: 1 }];
    return { success: true, ok: true };
  },
  waapiGetQr: () => ({ success: true, qr: { data_uri: QR_DATA_URI } }),
  waapiStatus: () => ({ success: true, data: { stateInstance: 'notAuthorized' } }),
  getQr: () => ({ success: true, qr: QR_DATA_URI }),
  status: () => ({ success: true, status: 'waiting' }),
  vkInspectToken: () => ({ success: true, ok: false, error_message: 'invalid token' }),
  qzWaapiProvision: (ctx, input) => ({
    success: true,
    data: save(ctx.state, { channel: 'max', provider: 'userapi', api_variant: 'qzwaapi', title: input.title }),
    provision: { status: 'waiting', qr: QR_DATA_URI },
  }),
  telegramUserApiApps: () => ({ success: true, items: [] }),
  telegramUserApiEngineHealth: () => ({ success: true, ok: true, engine: { ok: true, version: '1.0' } }),
  state: () => ({ success: true, data: { _csrf: 'csrf-1' } }),
  preview: () => ({ success: true, data: { title: 'Telegram User API' } }),
  start: () => ({ success: true, data: { id: 'job-1', status: 'running', phase: 'download' } }),
};

function handleConnectorFamily(ctx) {
  const family = FAMILIES.find((prefix) => ctx.path.startsWith(prefix));
  if (!family) return false;
  if (!chatApiUser(ctx)) return true;
  const method = ctx.path.slice(family.length);
  const input = ctx.method === 'GET' ? Object.fromEntries(ctx.url.searchParams) : (ctx.fields ?? {});
  const answer = scripted(ctx.state, method) ?? DEFAULTS[method]?.(ctx, input);
  if (answer === undefined) send(ctx.res, 404, { success: false, err: 'not_found' });
  else send(ctx.res, 200, answer);
  return true;
}

function handleBinding(ctx) {
  if (ctx.method !== 'POST' || (ctx.path !== BIND_PATH && ctx.path !== UNBIND_PATH)) return false;
  if (!chatApiUser(ctx)) return true;
  const code = String(ctx.fields.bot_code ?? '').toUpperCase();
  const items = ctx.state.bindings?.[code]?.items ?? [];
  const item = items.find((entry) => entry.connector?.channel_account_uuid === ctx.fields.channel_account_uuid);
  if (!item) failure(ctx.res, 'Канал не найден', 'channel_not_found');
  else {
    item.state = ctx.path === BIND_PATH ? 'bound' : 'unbound';
    envelope(ctx.res, { ok: true });
  }
  return true;
}

const CHAT_METHODS = {
  botAccessList: (ctx, body) => envelope(ctx.res, ctx.state.botAccess?.[String(body.bot_service_code)] ?? []),
  rolesList: (ctx) => envelope(ctx.res, ctx.state.roles ?? []),
  botAccessGrant: (ctx, body) => {
    const code = String(body.bot_service_code);
    ctx.state.botAccess ??= {};
    const rows = (ctx.state.botAccess[code] ??= []);
    const role = (ctx.state.roles ?? []).find((entry) => entry.role_id === body.role_id);
    rows.push({ role_id: body.role_id, title: role?.title ?? '', level: body.level });
    envelope(ctx.res, { ok: true });
  },
  botAccessRevoke: (ctx, body) => {
    const code = String(body.bot_service_code);
    const rows = ctx.state.botAccess?.[code] ?? [];
    ctx.state.botAccess[code] = rows.filter((row) => row.role_id !== body.role_id);
    envelope(ctx.res, { ok: true });
  },
  appConnectInfo: (ctx) =>
    ctx.state.appConnect ? envelope(ctx.res, ctx.state.appConnect) : failure(ctx.res, 'Нет данных', 'no_data'),
};

export function handleConnectors(ctx) {
  if (handleConnectorFamily(ctx) || handleBinding(ctx)) return true;
  if (ctx.method !== 'POST' || !ctx.path.startsWith('/api/Chat/')) return false;
  const method = CHAT_METHODS[ctx.path.slice('/api/Chat/'.length)];
  if (!method) return false;
  if (!chatApiUser(ctx)) return true;
  method(ctx, ctx.fields ?? {});
  return true;
}
