// What a keyboard button is: its label, link, mini app, inline query, callback data and message, read with the
// fallbacks of every form a bot sends; the kind that decides what a press does; the widths of a row.
import { asRecord, type AnyRecord } from '../../lib/object';
import { newPrefixedId } from '../../lib/prefixedId';
import { KEYBOARD_TEXTS } from './texts';

export { asRecord };

/** The first candidate that is a text with something besides blanks, trimmed. */
export function firstString(...values: unknown[]): string {
  for (const value of values) {
    if (typeof value === 'string' && value.trim()) return value.trim();
    if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  }
  return '';
}

export const asObject = (value: unknown): AnyRecord => asRecord(value) ?? {};

const actionOf = (button: AnyRecord) => asObject(button.action);
const actionType = (button: AnyRecord) => firstString(actionOf(button).type).toLowerCase();

export function buttonLabel(raw: unknown): string {
  const button = asObject(raw);
  const action = actionOf(button);
  return (
    firstString(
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
    ) || KEYBOARD_TEXTS.defaultLabel
  );
}

const LAUNCH_URL_KEYS = ['resolved_url', 'resolvedUrl', 'launch_url', 'launchUrl', 'url'];
const LAUNCH_KEY_KEYS = ['launch_key', 'launchKey', 'qz_miniapp_launch'];

const pick = (record: AnyRecord | null, keys: string[]) =>
  record ? firstString(...keys.map((key) => record[key])) : '';

function webAppOf(button: AnyRecord): AnyRecord | null {
  const own = asRecord(button.web_app) ?? asRecord(button.webApp);
  if (own) return own;
  const type = actionType(button);
  if (type !== 'web_app' && type !== 'webapp') return null;
  const action = actionOf(button);
  return asRecord(action.web_app) ?? asRecord(action.webApp) ?? action;
}

function miniAppOf(button: AnyRecord): AnyRecord | null {
  const own = asRecord(button.mini_app) ?? asRecord(button.miniApp);
  if (own) return own;
  const type = actionType(button);
  if (type !== 'mini_app' && type !== 'miniapp') return null;
  const action = actionOf(button);
  return asRecord(action.mini_app) ?? asRecord(action.miniApp) ?? action;
}

export function buttonUrl(raw: unknown): string {
  const button = asObject(raw);
  const own = firstString(button.url, button.link, button.href);
  if (own) return own;
  const action = actionOf(button);
  const type = actionType(button);
  if (['open_url', 'url', 'link'].includes(type)) {
    const found = firstString(action.url, action.link, action.href);
    if (found) return found;
  }
  if (type === 'web_app' || type === 'webapp') {
    const found = firstString(action.url);
    if (found) return found;
  }
  return pick(asRecord(button.web_app) ?? asRecord(button.webApp), LAUNCH_URL_KEYS);
}

export interface MiniAppInfo {
  launchKey: string;
  url: string;
  code: string;
  title: string;
  raw: AnyRecord;
  webApp?: AnyRecord;
}

function launchKeyFromUrl(url: string): string {
  try {
    return new URL(url).searchParams.get('qz_miniapp_launch')?.trim() ?? '';
  } catch {
    return '';
  }
}

export function buttonMiniAppInfo(raw: unknown): MiniAppInfo | null {
  const button = asObject(raw);
  const miniApp = miniAppOf(button);
  const webApp = webAppOf(button);
  if (!miniApp && !webApp) return null;
  const object = miniApp ?? webApp!;
  const action = asRecord(button.action);
  const url = pick(object, LAUNCH_URL_KEYS) || pick(webApp, LAUNCH_URL_KEYS) || pick(action, LAUNCH_URL_KEYS);
  const launchKey =
    pick(object, LAUNCH_KEY_KEYS) ||
    pick(webApp, LAUNCH_KEY_KEYS) ||
    pick(action, LAUNCH_KEY_KEYS) ||
    launchKeyFromUrl(url);
  const code =
    pick(object, ['code', 'mini_app_code', 'miniAppCode']) || pick(action, ['code', 'mini_app_code', 'miniAppCode']);
  if (!launchKey && !(miniApp && code)) return null;
  const title = firstString(object.title, action?.title) || buttonLabel(button);
  return { launchKey, url, code, title, raw: { ...object }, ...(webApp ? { webApp: { ...webApp } } : {}) };
}

export interface InlineQuery {
  mode: 'global' | 'current_chat' | 'chosen_chat';
  query: string;
  botCode: string;
}

export function buttonInlineQuery(raw: unknown): InlineQuery | null {
  const button = asObject(raw);
  const action = actionOf(button);
  const type = actionType(button);
  const has = (key: string) => Object.hasOwn(button, key) || type === key;
  const text = (value: unknown) => (typeof value === 'string' ? value : '');
  let mode: InlineQuery['mode'] | null = null;
  let query = '';
  if (has('switch_inline_query')) {
    mode = 'global';
    query = text(button.switch_inline_query) || text(action.query);
  } else if (has('switch_inline_query_current_chat')) {
    mode = 'current_chat';
    query = text(button.switch_inline_query_current_chat) || text(action.query);
  } else if (has('switch_inline_query_chosen_chat')) {
    mode = 'chosen_chat';
    query = text(action.query) || text(asObject(button.switch_inline_query_chosen_chat).query) || text(button.query);
  }
  if (!mode) return null;
  const botCode = firstString(
    button.bot_code,
    button.botCode,
    action.bot_code,
    action.botCode,
    action.bot,
    action.username,
  );
  return { mode, query, botCode: botCode.replace(/^@+/, '') };
}

const INVOKE_PREFIX = /^(qza|qzr|kb|kbx):/i;

export function buttonCallbackData(raw: unknown): string {
  const button = asObject(raw);
  const action = actionOf(button);
  const type = actionType(button);
  const own = firstString(button.callback_data, button.callbackData);
  if (own) return own;
  if (type === 'callback' || type === 'invoke') {
    const found = firstString(action.callback_data, action.callbackData, action.payload, action.data);
    if (found && (type === 'callback' || INVOKE_PREFIX.test(found))) return found;
  }
  const command = firstString(button.command);
  if (command) return command;
  if (type === 'command') return firstString(action.command, action.text, action.payload, action.data);
  return '';
}

export function buttonMessage(raw: unknown): string {
  const button = asObject(raw);
  const own = firstString(button.message);
  if (own || actionType(button) !== 'message') return own;
  const action = actionOf(button);
  return firstString(action.message, action.text, action.command, action.payload, action.data);
}

export type ButtonKind = 'mini_app' | 'url' | 'inline_query' | 'callback' | 'message' | 'disabled';

export function buttonKind(button: unknown): ButtonKind {
  if (buttonMiniAppInfo(button)) return 'mini_app';
  if (buttonUrl(button)) return 'url';
  if (buttonInlineQuery(button)) return 'inline_query';
  if (buttonCallbackData(button)) return 'callback';
  if (buttonMessage(button)) return 'message';
  return 'disabled';
}

export const buttonKey = (messageId: unknown, row: number, col: number) => `${String(messageId)}:${row}:${col}`;

export function normalizeStyle(value: unknown): 'primary' | 'success' | 'danger' | undefined {
  const text = firstString(value).toLowerCase();
  return text === 'primary' || text === 'success' || text === 'danger' ? text : undefined;
}

export const newCallbackId = () => newPrefixedId('webcb');

/** One width per button: the wide ones take from the narrow ones, in proportion, so the row fills its width. */
export function distributeInlineButtonWidths(total: number, natural: number[]): number[] {
  const n = natural.length;
  if (!n) return [];
  const share = total / n;
  let excess = 0;
  let shortfall = 0;
  for (const width of natural) {
    if (width > share) excess += width - share;
    else shortfall += share - width;
  }
  if (excess <= 0.5 || shortfall <= 0.5) return natural.map(() => share);
  const moved = Math.min(excess, shortfall);
  const widths = natural.map((width) =>
    width > share ? share + (moved * (width - share)) / excess : share - (moved * (share - width)) / shortfall,
  );
  const sum = widths.slice(0, -1).reduce((acc, width) => acc + width, 0);
  widths[n - 1] = total - sum;
  return widths;
}
