// Bot keyboards of a message record: rows of buttons in the one form the timeline draws, whatever form they came in.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { firstText, nonBlankText, parseFlag } from '../../lib/values';

const KEYBOARD_TYPES = new Set(['inline', 'reply', 'force_reply', 'remove']);
const BUTTON_STYLES = new Set(['primary', 'success', 'danger']);
const INVOKE_PREFIX = /^(qza|qzr|kb|kbx):/i;

export function normalizeButtonStyle(value: unknown): 'primary' | 'success' | 'danger' | undefined {
  const text = typeof value === 'string' ? value.trim().toLowerCase() : '';
  return BUTTON_STYLES.has(text) ? (text as 'primary' | 'success' | 'danger') : undefined;
}

function hasAny(record: AnyRecord, keys: string[]): boolean {
  return keys.some((key) => nonBlankText(record[key]) !== undefined);
}

function miniAppAccepted(record: AnyRecord | null): AnyRecord | undefined {
  if (!record) return undefined;
  const ok =
    hasAny(record, ['code', 'mini_app_code', 'miniAppCode']) ||
    hasAny(record, ['launch_key', 'launchKey', 'qz_miniapp_launch']) ||
    hasAny(record, ['resolved_url', 'resolvedUrl', 'launch_url', 'launchUrl', 'url']);
  return ok ? { ...record } : undefined;
}

function webAppAccepted(record: AnyRecord | null): AnyRecord | undefined {
  if (!record) return undefined;
  const ok =
    hasAny(record, ['url', 'resolved_url', 'resolvedUrl', 'launch_url', 'launchUrl']) ||
    hasAny(record, ['launch_key', 'launchKey', 'qz_miniapp_launch']);
  return ok ? { ...record } : undefined;
}

export function normalizeKeyboardButton(raw: unknown): AnyRecord | undefined {
  if (typeof raw === 'string') {
    const text = raw.trim();
    return text ? { text } : undefined;
  }
  const button = asRecord(raw);
  if (!button) return undefined;
  const action = objectOrEmpty(button.action);
  const type = typeof action.type === 'string' ? action.type.trim().toLowerCase() : '';
  const label = firstText(
    button.text,
    button.label,
    button.title,
    action.text,
    action.label,
    action.title,
    button.command,
    action.command,
    button.message,
    action.message,
  );
  if (!label) return undefined;
  const out: AnyRecord = { text: label };

  const style = normalizeButtonStyle(button.style ?? button.button_style ?? button.buttonStyle);
  if (style) out.style = style;

  let command = firstText(button.command);
  if (!command && type === 'command') command = firstText(action.command, action.text, action.payload, action.data);
  if (command) out.command = command;

  let callback = firstText(button.callback_data, button.callbackData);
  if (!callback && (type === 'callback' || type === 'invoke')) {
    const candidate = firstText(action.callback_data, action.callbackData, action.payload, action.data);
    if (candidate && (type === 'callback' || INVOKE_PREFIX.test(candidate))) callback = candidate;
  }
  if (callback) {
    out.callback_data = callback;
    out.callbackData = callback;
  }

  let url = firstText(button.url, button.link, button.href);
  if (!url && ['open_url', 'url', 'link'].includes(type)) url = firstText(action.url, action.link, action.href);
  if (url) out.url = url;

  let message = firstText(button.message);
  if (!message && type === 'message') {
    message = firstText(action.message, action.text, action.command, action.payload, action.data);
  }
  if (message) out.message = message;

  let inlineQuery = nonBlankText(button.switch_inline_query);
  if (inlineQuery === undefined && type === 'switch_inline_query') inlineQuery = nonBlankText(action.query);
  if (inlineQuery !== undefined) out.switch_inline_query = inlineQuery;
  let currentChat = nonBlankText(button.switch_inline_query_current_chat);
  if (currentChat === undefined && type === 'switch_inline_query_current_chat')
    currentChat = nonBlankText(action.query);
  if (currentChat !== undefined) out.switch_inline_query_current_chat = currentChat;
  const chosen =
    asRecord(button.switch_inline_query_chosen_chat) ??
    (type === 'switch_inline_query_chosen_chat'
      ? (asRecord(action.chosen_chat) ?? asRecord(action.switch_inline_query_chosen_chat))
      : null);
  if (chosen) out.switch_inline_query_chosen_chat = chosen;

  const miniApp =
    miniAppAccepted(asRecord(button.mini_app) ?? asRecord(button.miniApp)) ??
    (type === 'mini_app' || type === 'miniapp'
      ? miniAppAccepted(asRecord(action.mini_app) ?? asRecord(action.miniApp) ?? action)
      : undefined);
  if (miniApp) {
    out.mini_app = miniApp;
    out.miniApp = miniApp;
  }
  const webApp =
    webAppAccepted(asRecord(button.web_app) ?? asRecord(button.webApp)) ??
    (type === 'web_app' || type === 'webapp'
      ? webAppAccepted(asRecord(action.web_app) ?? asRecord(action.webApp) ?? action)
      : undefined);
  if (webApp) {
    out.web_app = webApp;
    out.webApp = webApp;
  }

  const botCode = firstText(
    button.bot_code,
    button.botCode,
    action.bot_code,
    action.botCode,
    action.bot,
    action.username,
  );
  if (botCode) {
    out.bot_code = botCode;
    out.botCode = botCode;
  }
  if (asRecord(button.action)) out.action = button.action;
  if (Object.hasOwn(button, 'data')) out.data = button.data;
  for (const flag of ['request_contact', 'request_phone', 'request_location']) {
    if (Object.hasOwn(button, flag)) out[flag] = parseFlag(button[flag]);
  }
  return out;
}

function rowsOf(value: unknown): AnyRecord[][] {
  if (!Array.isArray(value)) return [];
  const rows: AnyRecord[][] = [];
  for (const row of value) {
    if (!Array.isArray(row)) continue;
    const buttons = row.map(normalizeKeyboardButton).filter((button): button is AnyRecord => !!button);
    if (buttons.length) rows.push(buttons);
  }
  return rows;
}

export interface KeyboardRecord {
  type: 'inline' | 'reply' | 'force_reply' | 'remove';
  rows: AnyRecord[][];
}

export function normalizeKeyboard(raw: unknown): KeyboardRecord | undefined {
  if (raw === null || raw === undefined) return undefined;
  if (Array.isArray(raw)) {
    const rows = rowsOf(raw);
    return rows.length ? { type: 'reply', rows } : undefined;
  }
  const record = asRecord(raw);
  if (!record) return undefined;
  const given = typeof record.type === 'string' ? record.type : '';
  const type = (KEYBOARD_TYPES.has(given) ? given : 'reply') as KeyboardRecord['type'];
  if (type === 'force_reply' || type === 'remove') return { type, rows: [] };
  const rows = rowsOf(record.rows);
  return rows.length ? { type, rows } : undefined;
}
