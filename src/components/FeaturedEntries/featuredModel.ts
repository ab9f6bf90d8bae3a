// Featured entries as data: the widget scope, the entries read from the wire, the chat request an entry opens,
// the backend's open decision, the once-flags and the automatic-opening choice.
import { asRecord, type AnyRecord } from '../../api/records';
import type { GetChatArg } from '../../store/chatSlice';

const EMPTY_WORDS = new Set(['null', 'none', 'undefined', 'nil', '0']);

export function cleanText(value: unknown): string {
  const text =
    typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
  return EMPTY_WORDS.has(text.toLowerCase()) ? '' : text;
}

export function cleanPersonCode(value: unknown): string {
  let text = cleanText(value);
  if (/^\d+$/.test(text)) return '';
  text = text.replace(/^@?OBJECT:PERSON:/i, '').replace(/^person:/i, '');
  return text.trim();
}

const SCOPE = /^[A-Za-z0-9_.:-]{1,64}$/;

/** The given scope, else the page root's scope attribute, else "default"; an invalid given scope means none. */
export function widgetScopeOf(given?: string | null): string | null {
  if (given !== undefined && given !== null && given !== '') return SCOPE.test(given) ? given : null;
  let attribute = '';
  try {
    attribute = document.getElementById('DeZavuRoot')?.dataset.deZavuWidgetScope ?? '';
  } catch {
    attribute = '';
  }
  if (attribute) return SCOPE.test(attribute) ? attribute : null;
  return 'default';
}

export interface FeaturedTarget {
  session_key: string;
  session_id: string;
  target_type: string;
  target_code: string;
  person_code: string;
  qz_object_uuid: string;
  person_object_uuid: string;
  bot_code: string;
  identity_id: string;
  person_id: string;
  channel_account_uuid: string;
}

export interface FeaturedEntry {
  id: string;
  type: string;
  title: string;
  description: string;
  icon: string;
  open_behavior: string;
  auto_open: boolean;
  auto_open_once: boolean;
  auto_open_delay_ms: number;
  target_type: string;
  target_code: string;
  person_code: string;
  target: FeaturedTarget;
}

const flag = (value: unknown) =>
  value === true ||
  value === 1 ||
  (typeof value === 'string' && ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase()));

function readTarget(value: unknown): FeaturedTarget {
  const t = asRecord(value) ?? {};
  return {
    session_key: cleanText(t.session_key),
    session_id: cleanText(t.session_id),
    target_type: cleanText(t.target_type) || cleanText(t.type),
    target_code: cleanText(t.target_code) || cleanText(t.code),
    person_code: cleanText(t.person_code),
    qz_object_uuid: cleanText(t.qz_object_uuid),
    person_object_uuid: cleanText(t.person_object_uuid),
    bot_code: cleanText(t.bot_code),
    identity_id: cleanText(t.identity_id),
    person_id: cleanText(t.person_id),
    channel_account_uuid: cleanText(t.channel_account_uuid),
  };
}

export function readFeaturedEntries(values: unknown[]): FeaturedEntry[] {
  const entries: FeaturedEntry[] = [];
  for (const value of values) {
    const e = asRecord(value);
    if (!e) continue;
    const delay = Number(e.auto_open_delay_ms);
    entries.push({
      id: cleanText(e.id),
      type: cleanText(e.type).toLowerCase(),
      title: cleanText(e.title),
      description: cleanText(e.description),
      icon: cleanText(e.icon),
      open_behavior: cleanText(e.open_behavior),
      auto_open: flag(e.auto_open),
      auto_open_once: flag(e.auto_open_once),
      auto_open_delay_ms: Number.isFinite(delay) && delay > 0 ? delay : 0,
      target_type: cleanText(e.target_type),
      target_code: cleanText(e.target_code),
      person_code: cleanText(e.person_code),
      target: readTarget(e.target),
    });
  }
  return entries;
}

function personRequest(entry: FeaturedEntry): GetChatArg | null {
  const isPerson = ['person', 'identity'].includes(entry.type);
  const t = entry.target;
  const code =
    [t.person_code, t.qz_object_uuid, t.person_object_uuid, entry.person_code, isPerson ? t.target_code : '']
      .map(cleanPersonCode)
      .find(Boolean) ?? '';
  if (!code) return null;
  return { target_type: 'person', target_code: code, person_code: code, target: { type: 'person', code } };
}

function botRequest(entry: FeaturedEntry): GetChatArg | null {
  const t = entry.target;
  if (t.session_key) return { session_id: t.session_key };
  if (t.session_id) return { session_id: t.session_id };
  const isBot = entry.type === 'bot';
  const code = (t.bot_code || (isBot ? t.target_code : '')).replace(/^@+/, '').trim();
  if (!code) return null;
  const request: GetChatArg = { session_id: `@${code}`, target_type: 'bot', target_code: code };
  if (t.channel_account_uuid) request.channel_account_uuid = t.channel_account_uuid;
  return request;
}

/** The `chat/getChat` request an entry opens, or null when it cannot be opened. */
export function featuredEntryRequest(entry: FeaturedEntry): GetChatArg | null {
  const targetType = entry.target.target_type.toLowerCase();
  if (['person', 'identity'].includes(entry.type) || targetType === 'person') {
    const person = personRequest(entry);
    if (person) return person;
  }
  if (entry.type === 'bot' || entry.open_behavior === 'start_bot' || targetType === 'bot') {
    const bot = botRequest(entry);
    if (bot) return bot;
  }
  const t = entry.target;
  if (t.session_key) return { session_id: t.session_key };
  if (t.session_id) return { session_id: t.session_id };
  const person = personRequest(entry);
  if (person) return person;
  if (t.identity_id) return { user_id: t.identity_id };
  if (t.person_id) return { person_id: t.person_id };
  return botRequest(entry);
}

export interface OpenDecision {
  surface: string;
  open: AnyRecord | null;
}

export interface FeaturedLoad {
  entries: FeaturedEntry[];
  decision: OpenDecision | null;
}

/** A `widgetBootstrap` answer: entries and the decision when its surface is known, else null (fall back). */
export function readBootstrapAnswer(answer: unknown, itemsOf: (answer: unknown) => unknown[]): FeaturedLoad | null {
  const data = asRecord(asRecord(answer)?.data);
  const surface = cleanText(data?.surface);
  if (surface !== 'conversation' && surface !== 'list') return null;
  return { entries: readFeaturedEntries(itemsOf(answer)), decision: { surface, open: asRecord(data?.open) } };
}

export const onceFlagKey = (scope: string, id: string) => `dezavu_featured_auto_open:${scope}:${id}`;

export type AutoOpenAction =
  | { kind: 'none' }
  | { kind: 'wait' }
  | { kind: 'session'; sessionId: string; delayMs: number }
  | { kind: 'entry'; entry: FeaturedEntry; delayMs: number; setOnce: boolean }
  | { kind: 'chat'; sessionKey: string };

export interface AutoOpenInput {
  blocked: boolean;
  activeChatId: string;
  decision: OpenDecision | null;
  entries: FeaturedEntry[];
  startedChatsReady: boolean;
  startedChatKeys: string[];
  onceSet: (id: string) => boolean;
}

/** What the automatic opening does (decided once: every answer but "wait" is final). */
export function autoOpenAction(input: AutoOpenInput): AutoOpenAction {
  if (input.blocked || input.activeChatId) return { kind: 'none' };
  const openable = input.entries.filter((entry) => featuredEntryRequest(entry) !== null);
  if (input.decision) {
    const open = input.decision.open;
    if (input.decision.surface !== 'conversation' || !open) return { kind: 'none' };
    const delay = Math.max(0, Number(open.delay_ms) || 0);
    const kind = cleanText(open.kind);
    if (kind === 'session') {
      const sessionId = cleanText(open.session_id);
      return sessionId ? { kind: 'session', sessionId, delayMs: delay } : { kind: 'none' };
    }
    if (kind === 'featured') {
      const entry = openable.find((item) => item.id !== '' && item.id === cleanText(open.featured_id));
      if (!entry) return { kind: 'none' };
      const once = flag(open.auto_open_once);
      if (once && input.onceSet(entry.id)) return { kind: 'none' };
      return { kind: 'entry', entry, delayMs: delay, setOnce: once };
    }
    return { kind: 'none' };
  }
  if (!input.startedChatsReady) return { kind: 'wait' };
  const auto = openable.find((entry) => entry.auto_open && !(entry.auto_open_once && input.onceSet(entry.id)));
  if (auto) return { kind: 'entry', entry: auto, delayMs: auto.auto_open_delay_ms, setOnce: auto.auto_open_once };
  if (input.startedChatKeys.length === 1 && openable.length <= 1) {
    return { kind: 'chat', sessionKey: input.startedChatKeys[0] };
  }
  if (input.startedChatKeys.length === 0 && openable.length === 1) {
    return { kind: 'entry', entry: openable[0], delayMs: 0, setOnce: false };
  }
  return { kind: 'none' };
}

/** Initials of a title: a leading emoji (with its variation selector), else the first letters of two words. */
export function initialsOf(title: string): string {
  const emoji = /^(\p{Extended_Pictographic}\uFE0F?)/u.exec(title);
  if (emoji) return emoji[1];
  return title
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => [...word][0] ?? '')
    .join('')
    .toUpperCase();
}
