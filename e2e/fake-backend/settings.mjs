// The settings family: the settings service (/api/ChatSettings/<method>), the chat profile, the link name, the
// groups window's Chat API methods and the site widget editor.
//
// State (merged through /__control/state), all under `settings`: `general` (general settings), `channels` (settings
// channel rows), `schedule` (the scheduleGet answer), `debt` (the replyDebtGet answer, or null: that call fails),
// `preview` (the schedulePreview answer), `profile` (the chatProfile answer), `linkName`, `groups` (myGroupsList
// items), `connectors` and `externalGroups` (the external groups), `widget` (the siteWidgetEditor answer).
// Failures and refusals are the control API's overrides.
import { chatApiUser, envelope, failure, send } from './http.mjs';

const SETTINGS_PREFIX = '/api/ChatSettings/';

export function defaultSettings() {
  return {
    general: { user_search_visibility: 'staff_only', group_create_policy: 'staff' },
    channels: [
      {
        channel_account_uuid: 'ch-tg-1',
        channel: 'telegram',
        provider: 'botapi',
        title: 'Поддержка в Telegram',
        username: 'support_bot',
        is_operator_channel: 1,
      },
      { channel_account_uuid: 'ch-vk-1', channel: 'vk', provider: 'botapi', title: 'Сообщество', account_id: '1234' },
      { channel_account_uuid: 'ch-web-1', channel: 'web', provider: '', title: '', username: 'site' },
    ],
    schedule: {
      policy: { enabled: false, calendar_code: '', autoreply_text: 'Мы ответим утром.', accept_messages: true },
      calendars: [],
      calendars_available: true,
      suggested_timezone: 'Europe/Moscow',
      timezones: [{ value: 'Europe/Moscow', label: 'Москва' }],
      bot_modes: [
        { value: 'silent', label: 'Молчит' },
        { value: 'answer', label: 'Отвечает сам' },
      ],
      pause_presets: [
        { code: 'h1', label: 'На час', until: '2026-12-19 17:00:00' },
        { code: 'day', label: 'До завтра', until: '2026-12-20 09:00:00' },
      ],
      entrypoints: [
        { code: 'sales', name: 'Продажи', channel_titles: ['Telegram', 'VK', 'Сайт'], own_policy: true, enabled: true },
        { code: 'help', name: 'Помощь', channel_titles: ['WhatsApp'], own_policy: false },
      ],
      project_policy: { enabled: false },
      project_state: { hours_text: 'пн–пт 09–18' },
      inherits_project: true,
    },
    debt: {
      project: { mode: 'operator_channels', overdue_minutes: 30, expire_days: 7 },
      channels: [
        { channel_account_uuid: 'ch-tg-1', title: 'Поддержка в Telegram', channel: 'telegram', mode: 'inherit' },
      ],
      channel_column_ready: true,
    },
    preview: { autoreply: 'Мы ответим утром.' },
    profile: {
      registered: true,
      user: { first_name: 'Оператор', name: 'Оператор Пар', role: { name: 'Оператор' } },
      endpoints: {
        items: [{ channel_account_uuid: 'ch-tg-1', channel: 'telegram', account_title: 'Telegram' }],
        missing: [{ channel_account_uuid: 'ch-push', connect_mode: 'in_browser', account_title: 'Браузер' }],
      },
    },
    linkName: 'operator_par',
    groups: [
      { session_id: 'G-1', chat_name: 'Отдел продаж', my_role: 'владелец' },
      { session_id: 'G-2', chat_name: 'Дежурные', my_role: 'участник', provider_title: 'Telegram' },
    ],
    connectors: [{ channel_account_uuid: 'ch-tg-1', title: 'Поддержка', username: 'support_bot', can_manual_add: 1 }],
    externalGroups: { 'ch-tg-1': [{ session_id: 'G-3', external_chat_id: '-1001', title: 'Клиенты' }] },
    widget: null,
  };
}

function settingsOf(state) {
  state.settings ??= defaultSettings();
  return state.settings;
}

const parsed = (value) => {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value);
  } catch {
    return value;
  }
};

const SETTINGS_METHODS = {
  generalSettingsGet: (s) => s.general,
  generalSettingsSave: (s, body) => Object.assign(s.general, body),
  channelsList: (s) => s.channels,
  channelOperatorSet: (s, body) => {
    const row = s.channels.find((entry) => entry.channel_account_uuid === body.channel_account_uuid);
    if (row) row.is_operator_channel = body.is_operator === 'true' ? 1 : 0;
    // A channel the list does not know yet (just connected) takes the asked mode.
    return { is_operator_channel: row?.is_operator_channel ?? (body.is_operator === 'true' ? 1 : 0) };
  },
  scheduleGet: (s) => s.schedule,
  scheduleSave: (s, body) => {
    if (body.inherit === 'true') return { ...s.schedule, inherits_project: true };
    s.schedule = { ...s.schedule, policy: parsed(body.policy), inherits_project: false };
    return s.schedule;
  },
  scheduleCalendarSave: (s, body) => {
    const calendar = { code: body.code, title: body.title, timezone: body.timezone, week: parsed(body.week) };
    s.schedule.calendars = [...s.schedule.calendars.filter((entry) => entry.code !== body.code), calendar];
    return calendar;
  },
  schedulePreview: (s) => s.preview,
  replyDebtGet: (s) => s.debt,
  replyDebtSave: (s, body) => ({ ...s.debt, project: parsed(body.policy) }),
  replyDebtChannelSet: (_s, body) => ({ channel_account_uuid: body.channel_account_uuid, mode: body.mode }),
  defaultRouteValidate: () => ({ valid: true }),
};

function handleSettingsService(ctx, name) {
  const method = SETTINGS_METHODS[name];
  if (!method) return failure(ctx.res, 'Неизвестный метод', 'unknown_method');
  const s = settingsOf(ctx.state);
  if (name === 'replyDebtGet' && !s.debt) return failure(ctx.res, 'Нет данных', 'no_debt');
  return envelope(ctx.res, method(s, ctx.fields));
}

function widgetAnswer(s) {
  s.widget ??= {
    pack: null,
    provider_connectors: [],
    icon_choices: [
      { key: 'chat', label: 'Чат', url: '' },
      { key: 'bubble', label: 'Облачко', url: '' },
    ],
    default_icon: { key: 'chat', url: '' },
    widget_profiles: [],
    readiness: { ready: false },
  };
  return s.widget;
}

function saveWidget(s, fields) {
  const answer = widgetAnswer(s);
  const pack = {
    id: 41,
    token: 'tok-41',
    embed_code: '<script src="https://chat.example/widget.js" data-token="tok-41" async></script>',
    main_icon_gid: fields.main_icon_gid ?? null,
    main_icon_fallback: fields.main_icon_fallback ?? 'chat',
    main_icon_fallback_url: fields.main_icon_fallback_url ?? '',
    connectors: parsed(fields.connectors) ?? [],
    custom_actions: parsed(fields.custom_actions) ?? [],
    widget_profile_code: fields.widget_profile_code ?? 'default',
  };
  s.widget = { ...answer, pack, readiness: { ready: true } };
  return s.widget;
}

const CHAT_METHODS = {
  linkNameGet: (s) => ({ name: s.linkName }),
  linkNameSet: (s, body) => {
    s.linkName = String(body.name ?? '').trim();
    return { name: s.linkName };
  },
  myGroupsList: (s, body) => {
    const q = String(body.q ?? '').toLowerCase();
    return { items: s.groups.filter((row) => row.chat_name.toLowerCase().includes(q)) };
  },
  externalGroupsConnectors: (s) => s.connectors,
  externalGroupsList: (s, body) => ({ items: s.externalGroups[body.channel_account_uuid] ?? [] }),
  externalGroupsSyncMax: () => ({ synced: 0 }),
  externalGroupRegister: () => ({ registered: true }),
  siteWidgetEditor: (s) => widgetAnswer(s),
  saveSiteWidgetEditor: (s, body) => saveWidget(s, body),
};

export function handleSettings(ctx) {
  if (ctx.method === 'POST' && ctx.path.startsWith(SETTINGS_PREFIX)) {
    if (!chatApiUser(ctx)) return true;
    handleSettingsService(ctx, ctx.path.slice(SETTINGS_PREFIX.length));
    return true;
  }
  if (ctx.method === 'GET' && ctx.path === '/api/chatProfile/get') {
    if (!chatApiUser(ctx)) return true;
    send(ctx.res, 200, { success: true, data: settingsOf(ctx.state).profile });
    return true;
  }
  const name = ctx.method === 'POST' && ctx.path.startsWith('/api/Chat/') ? ctx.path.slice('/api/Chat/'.length) : '';
  const method = Object.hasOwn(CHAT_METHODS, name) ? CHAT_METHODS[name] : null;
  if (!method) return false;
  if (!chatApiUser(ctx)) return true;
  envelope(ctx.res, method(settingsOf(ctx.state), ctx.fields));
  return true;
}
