// Chat addresses: the texts that name a conversation (session keys, "self", "@name", short codes, external
// and endpoint addresses), read by one grammar; the first matching rule wins.
import { asRecord, type AnyRecord } from '../api/records';
import { scalarText } from '../lib/values';

export type ChatAddress =
  | { kind: 'self'; raw: string }
  | { kind: 'session'; raw: string; sessionKey: string }
  | { kind: 'session_public'; raw: string; code: string; prefix: 's' | 'g' }
  | { kind: 'person'; raw: string; code: string }
  | { kind: 'invite'; raw: string; token: string }
  | {
      kind: 'external';
      raw: string;
      channel: string;
      provider: string | null;
      account: string | null;
      scope: string | null;
      externalId: string;
      native: boolean;
    }
  | { kind: 'endpoint'; raw: string; endpointKey: string; channel: string; provider: string; externalId: string }
  | { kind: 'service_key'; raw: string; code: string; botCode: string }
  | { kind: 'at_name'; raw: string; name: string; botCode: string }
  | { kind: 'session_db_id'; raw: string; code: string };

const SESSION_KEY = /^SESSION-[A-Za-z0-9._-]{1,180}$/i;
const PUBLIC_CODE = /^([sg]):([A-Za-z0-9]{4,32})$/;
const PERSON_CODE = /^p:([A-Za-z0-9._:-]{4,191})$/;
const INVITE_TOKEN = /^i:([A-Za-z0-9._-]{6,191})$/;
const AT_NAME = /^[A-Za-z][A-Za-z0-9_-]{1,63}$/;
const DB_ID = /^\d{1,18}$/;
const SLUG = /^[a-z0-9][a-z0-9_-]{1,31}$/;

/** Percent-decodes a text holding "%" when that works and leaves something; else the text as it was. */
export function decodeAddressText(text: string): string {
  if (!text.includes('%')) return text;
  try {
    const decoded = decodeURIComponent(text);
    return decoded ? decoded : text;
  } catch {
    return text;
  }
}

/** Splits at the first n-1 colons; the last part keeps any further colons. */
function splitParts(text: string, n: number): string[] {
  const parts: string[] = [];
  let rest = text;
  while (parts.length < n - 1) {
    const at = rest.indexOf(':');
    if (at < 0) break;
    parts.push(rest.slice(0, at));
    rest = rest.slice(at + 1);
  }
  parts.push(rest);
  return parts;
}

function endpointOf(text: string, raw: string): ChatAddress | null {
  const parts = splitParts(text, 3);
  if (parts.length !== 3) return null;
  const channel = parts[0].trim().toLowerCase();
  const provider = parts[1].trim().toLowerCase();
  const externalId = parts[2].trim();
  if (!SLUG.test(channel) || !SLUG.test(provider) || !externalId) return null;
  return { kind: 'endpoint', raw, endpointKey: `${channel}:${provider}:${externalId}`, channel, provider, externalId };
}

function externalSixOf(text: string, raw: string): ChatAddress | null {
  const parts = splitParts(text, 6).map((part) => part.trim());
  if (parts.length !== 6) return null;
  const [, channelText, providerText, accountText, scopeText, externalId] = parts;
  const channel = channelText.toLowerCase();
  if (!channel || !externalId) return null;
  return {
    kind: 'external',
    raw,
    channel,
    provider: providerText.toLowerCase() || null,
    account: accountText === '-' || !accountText ? null : accountText,
    scope: scopeText.toLowerCase() || null,
    externalId,
    native: true,
  };
}

function externalThreeOf(text: string, raw: string): ChatAddress | null {
  const parts = splitParts(text, 3).map((part) => part.trim());
  if (parts.length !== 3) return null;
  const channel = parts[1].toLowerCase();
  const externalId = parts[2];
  if (!SLUG.test(channel) || !externalId) return null;
  return { kind: 'external', raw, channel, provider: null, account: null, scope: null, externalId, native: false };
}

export function parseChatAddress(input: unknown): ChatAddress | null {
  if (input === null || input === undefined) return null;
  const raw = decodeAddressText(String(input).trim()).trim();
  if (!raw) return null;
  const lower = raw.toLowerCase();
  if (lower === 'self' || lower === 'favorites') return { kind: 'self', raw };
  if (SESSION_KEY.test(raw)) return { kind: 'session', raw, sessionKey: raw };
  let match = PUBLIC_CODE.exec(raw);
  if (match) return { kind: 'session_public', raw, code: match[2], prefix: match[1] as 's' | 'g' };
  match = PERSON_CODE.exec(raw);
  if (match) return { kind: 'person', raw, code: match[1] };
  match = INVITE_TOKEN.exec(raw);
  if (match) return { kind: 'invite', raw, token: match[1] };
  if (lower.startsWith('extchat:')) return externalSixOf(raw, raw);
  if (lower.startsWith('x:')) return externalThreeOf(raw, raw);
  if (lower.startsWith('ep:')) return endpointOf(raw.slice(3).trim(), raw);
  if (raw.startsWith('@')) {
    if (raw.includes(':')) {
      const botCode = raw.slice(0, raw.indexOf(':')).replace(/^@+/, '').trim().toUpperCase();
      return botCode ? { kind: 'service_key', raw, code: raw, botCode } : null;
    }
    const rest = raw.slice(1).trim();
    return AT_NAME.test(rest) ? { kind: 'at_name', raw, name: rest.toLowerCase(), botCode: rest.toUpperCase() } : null;
  }
  if (DB_ID.test(raw)) return { kind: 'session_db_id', raw, code: raw };
  return endpointOf(raw, raw);
}

export function isSessionKeyAddress(address: unknown): boolean {
  return parseChatAddress(address)?.kind === 'session';
}

// ---- the address of a chat -----------------------------------------------------------------------------------

function isSet(value: unknown): boolean {
  return value === true || value === 1 || value === '1';
}

/** The address that names a chat: "self", "@name", "g:"/"s:" code, else its "SESSION-" key; else "". */
export function chatAddressOf(chat: unknown, meta?: unknown): string {
  const record = asRecord(chat) ?? {};
  const metaRecord = asRecord(meta) ?? {};
  const sessionMeta: AnyRecord = asRecord(record.session_meta) ?? asRecord(record.data) ?? record;
  if (
    isSet(sessionMeta.is_self_chat) ||
    isSet(metaRecord.is_self_chat) ||
    scalarText(sessionMeta.chat_kind) === 'favorites'
  ) {
    return 'self';
  }
  const type = scalarText(sessionMeta.type) || scalarText(metaRecord.type) || 'private';
  const publicName = scalarText(sessionMeta.public_name) || scalarText(metaRecord.public_name);
  if (type === 'group' && publicName) {
    const name = publicName.replace(/^@+/, '').toLowerCase();
    if (name) return `@${name}`;
  }
  const code = scalarText(sessionMeta.session_public) || scalarText(metaRecord.session_public);
  if (code) return `${type === 'group' ? 'g' : 's'}:${code}`;
  const keys = [
    sessionMeta.session_key,
    sessionMeta.session_id,
    record.session_key,
    record.session_id,
    record.id,
    metaRecord.session_key,
    metaRecord.session_id,
  ];
  for (const value of keys) {
    const text = scalarText(value);
    if (text.startsWith('SESSION-')) return text;
  }
  return '';
}

export function hasChatAddress(chat: unknown, meta?: unknown): boolean {
  return chatAddressOf(chat, meta) !== '';
}

const PERSON_PREFIXES = ['@OBJECT:PERSON:', 'OBJECT:PERSON:', 'person:', 'PERSON:'];

/** The person code without its first matching prefix (compared without case). */
export function personCodeOf(text: unknown): string {
  const value = scalarText(text);
  const lower = value.toLowerCase();
  const prefix = PERSON_PREFIXES.find((entry) => lower.startsWith(entry.toLowerCase()));
  return prefix ? value.slice(prefix.length) : value;
}
