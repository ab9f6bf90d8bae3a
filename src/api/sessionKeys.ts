// Session keys: a conversation is named by a "SESSION-" key or by its numeric id; this registry ties the two
// so that every chat, message and event reduces to one canonical key. Also the preferred chat names.
import { isReservedKey } from '../lib/dict';
import { Emitter } from '../lib/emitter';
import { looseText, positiveNumber } from '../lib/values';
import { asRecord, type AnyRecord } from './records';

const SESSION_KEY_PREFIX = 'SESSION-';

const keyById = new Map<string, string>();
const idByKey = new Map<string, string>();

export function isSessionKey(value: unknown): boolean {
  return typeof value === 'string' ? value.trim().startsWith(SESSION_KEY_PREFIX) : false;
}

function keyText(value: unknown): string | null {
  return isSessionKey(value) ? (value as string).trim() : null;
}

/** A valid session id as the text of its number ("0042" and 42 are the same id), else null. */
function sessionIdText(value: unknown): string | null {
  const number = positiveNumber(value);
  return number === undefined ? null : String(number);
}

function firstKey(values: unknown[]): string | null {
  for (const value of values) {
    const key = keyText(value);
    if (key) return key;
  }
  return null;
}

function firstId(values: unknown[]): string | null {
  for (const value of values) {
    const id = sessionIdText(value);
    if (id) return id;
  }
  return null;
}

interface Parts {
  record: AnyRecord;
  d: AnyRecord;
  s: AnyRecord;
  m: AnyRecord;
  b: AnyRecord;
  u: AnyRecord;
  r: AnyRecord;
}

function partsOf(record: AnyRecord): Parts {
  const d = asRecord(record.data) ?? {};
  const s = asRecord(record.session) ?? {};
  const m = asRecord(d.session_meta) ?? asRecord(record.session_meta) ?? {};
  const b = asRecord(d.bot_runtime) ?? asRecord(m.bot_runtime) ?? asRecord(s.bot_runtime) ?? {};
  const u = asRecord(record.unread) ?? {};
  const r = asRecord(record.read_state) ?? asRecord(record.readState) ?? {};
  return { record, d, s, m, b, u, r };
}

export function learnSessionKey(value: unknown): string {
  const record = asRecord(value);
  if (!record) return toSessionKey(value);
  const { d, s, m, b, u, r } = partsOf(record);
  const key = firstKey([
    record.session_id,
    record.session_key,
    record.sessionKey,
    record.chat_session_key,
    record.chatSessionKey,
    record.conversation_session_key,
    record.conversationSessionKey,
    record.id,
    d.session_id,
    d.session_key,
    d.sessionKey,
    s.session_id,
    s.session_key,
    s.sessionKey,
    m.session_id,
    m.session_key,
    b.session_id,
    b.session_key,
    u.session_key,
    u.sessionKey,
    r.session_key,
    r.sessionKey,
  ]);
  const id = firstId([
    record.session_pk,
    record.sessionDbId,
    record.session_db_id,
    record.chat_session_id,
    record.chatSessionId,
    record.conversation_session_id,
    record.conversationSessionId,
    d.session_pk,
    d.session_db_id,
    d.chat_session_id,
    s.id,
    s.session_pk,
    s.session_db_id,
    m.id,
    m.session_pk,
    m.session_db_id,
    b.session_db_id,
    b.chat_session_db_id,
    u.session_pk,
    u.session_id,
    r.session_pk,
    r.session_id,
  ]);
  if (key && id) {
    keyById.set(id, key);
    idByKey.set(key, id);
  }
  if (key) return key;
  return (id && keyById.get(id)) || '';
}

export function learnSessionKeys(records: unknown): void {
  if (!Array.isArray(records)) return;
  for (const record of records) learnSessionKey(record);
}

function fromText(text: string): string {
  // Keys become map keys all over the page: "__proto__" and its kin name no chat.
  if (!text || isReservedKey(text)) return '';
  if (text.startsWith(SESSION_KEY_PREFIX)) return text;
  const id = sessionIdText(text);
  return (id && keyById.get(id)) || text;
}

export function toSessionKey(value: unknown, fallback?: unknown): string {
  const record = asRecord(value);
  if (!record) {
    return fromText(looseText(value === null || value === undefined ? fallback : value));
  }
  const learned = learnSessionKey(record);
  if (learned) return learned;
  const fallbackRecord = asRecord(fallback);
  const resolvedFallback =
    fallbackRecord && fallbackRecord !== record ? toSessionKey(fallbackRecord) : looseText(fallback);
  const { d, s, u, r } = partsOf(record);
  const id = firstId([
    record.session_pk,
    record.session_id,
    record.session,
    record.chat_session_id,
    record.conversation_session_id,
    d.session_pk,
    d.session_id,
    s.id,
    u.session_pk,
    u.session_id,
    r.session_pk,
    r.session_id,
  ]);
  if (id && keyById.has(id)) return keyById.get(id) as string;
  const present = [
    record.session_id,
    record.session_key,
    record.sessionKey,
    record.chat_session_key,
    record.chatSessionKey,
    record.conversation_session_key,
    record.conversationSessionKey,
    asRecord(record.session) ? undefined : record.session,
    resolvedFallback,
  ].find((entry) => entry !== null && entry !== undefined);
  return fromText(looseText(present));
}

export function isSameSession(a: unknown, b: unknown): boolean {
  const left = toSessionKey(a);
  return left !== '' && left === toSessionKey(b);
}

export function sessionDbIdOf(value: unknown): number | null {
  const key = toSessionKey(value);
  const id = key ? idByKey.get(key) : undefined;
  return id ? Number(id) : null;
}

// ---- preferred chat names ------------------------------------------------------------------------------------

const preferredNames = new Map<string, string>();
const nameChanges = new Emitter<{ change: [] }>();
let namesVersion = 0;

function alias(kind: 'session' | 'bot' | 'person', value: unknown): string | null {
  if (value === null || value === undefined || asRecord(value) || Array.isArray(value)) return null;
  const text = String(value).trim().replace(/^@+/, '').toUpperCase();
  return text ? `${kind}:${text}` : null;
}

function collectAliases(target: unknown, depth: number, out: string[]): void {
  if (target === null || target === undefined || depth > 3) return;
  if (Array.isArray(target)) {
    for (const entry of target) collectAliases(entry, depth + 1, out);
    return;
  }
  const push = (entry: string | null) => {
    if (entry && !out.includes(entry)) out.push(entry);
  };
  const fromText = (value: unknown) => {
    if (typeof value !== 'string') return;
    if (isSessionKey(value)) push(alias('session', value));
    else if (value.trim().startsWith('@')) push(alias('bot', value));
  };
  const record = asRecord(target);
  if (!record) {
    fromText(target);
    return;
  }
  fromText(toSessionKey(record));
  for (const key of ['session_id', 'session_key', 'sessionKey', 'chat_session_key', 'chatSessionKey']) {
    fromText(record[key]);
  }
  for (const key of ['bot_service_code', 'botServiceCode', 'bot_code', 'botCode', 'service_code', 'serviceCode']) {
    push(alias('bot', record[key]));
  }
  const type = String(record.target_type ?? record.targetType ?? record.type ?? '')
    .trim()
    .toLowerCase();
  const code = record.target_code ?? record.targetCode ?? record.code;
  if (type === 'bot') push(alias('bot', code));
  const personCode = [
    record.person_code,
    record.personCode,
    record.person_object_uuid,
    record.personObjectUuid,
    record.qz_object_uuid,
    record.qzObjectUuid,
  ].find((value) => value !== null && value !== undefined && String(value).trim());
  if (personCode !== undefined) push(alias('person', personCode));
  else if (type === 'person') push(alias('person', code));
  for (const key of [
    'target',
    'data',
    'session',
    'session_meta',
    'sessionMeta',
    'bot_runtime',
    'botRuntime',
    'person_aggregate',
    'personAggregate',
  ]) {
    collectAliases(record[key], depth + 1, out);
  }
}

export function chatAliasesOf(target: unknown): string[] {
  const out: string[] = [];
  collectAliases(target, 0, out);
  return out;
}

export function rememberPreferredChatName(target: unknown, name: unknown): string {
  const text = typeof name === 'string' ? name.trim() : name === null || name === undefined ? '' : String(name).trim();
  if (!text) return '';
  let changed = false;
  for (const entry of chatAliasesOf(target)) {
    if (preferredNames.get(entry) !== text) {
      preferredNames.set(entry, text);
      changed = true;
    }
  }
  if (changed) {
    namesVersion += 1;
    nameChanges.emit('change');
  }
  return text;
}

export function preferredChatNameOf(...targets: unknown[]): string {
  for (const target of targets) {
    for (const entry of chatAliasesOf(target)) {
      const name = preferredNames.get(entry);
      if (name) return name;
    }
  }
  return '';
}

export function subscribePreferredChatNames(subscriber: () => void): () => void {
  return nameChanges.on('change', subscriber);
}

export function preferredChatNamesVersion(): number {
  return namesVersion;
}
