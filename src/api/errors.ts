// Reading failures: their text and code, the contact gate of message sends, and events carried by answers.
import { nonBlankString } from '../lib/values';
import { asRecord, type AnyRecord } from './records';

export const REQUEST_FAILED_TEXT = 'Ошибка запроса';

/** The failure of an answer whose `success` is false. */
export class ApiEnvelopeError extends Error {
  readonly err_code: string;
  readonly payload: unknown;
  constructor(message: string, errCode: string, payload: unknown) {
    super(message);
    this.name = 'ApiEnvelopeError';
    this.err_code = errCode;
    this.payload = payload;
  }
}

function partsOf(error: unknown): { self: AnyRecord; payload: AnyRecord; body: AnyRecord } {
  const self = asRecord(error) ?? {};
  const payload = asRecord(self.payload) ?? {};
  const body = asRecord(asRecord(self.response)?.data) ?? {};
  return { self, payload, body };
}

export function getApiErrorMessage(error: unknown, fallback = 'unknown_error'): string {
  const { self, payload, body } = partsOf(error);
  const found = [payload.err, payload.error, body.err, body.error, body.message, self.message, self.error]
    .map(nonBlankString)
    .find(Boolean);
  return found ?? fallback;
}

/**
 * The backend's own text of a failure, for a user: the envelope's `err` or `message` (in the failure's payload or
 * its response body), else the fallback. Transport texts ("Network Error") are never shown.
 */
export function backendErrorText(error: unknown, fallback: string): string {
  const { payload, body } = partsOf(error);
  const found = [payload.err, payload.message, body.err, body.message].map(nonBlankString).find(Boolean);
  return found ?? fallback;
}

export function getApiErrorCode(error: unknown): string {
  const { self, payload, body } = partsOf(error);
  return [self.err_code, payload.err_code, body.err_code, body.code].map(nonBlankString).find(Boolean) ?? '';
}

/** The first non-empty string code of the failure's response body (`err_code`, `code`), else of the failure. */
export function responseErrorCodeOf(error: unknown): string {
  const { self, body } = partsOf(error);
  for (const value of [body.err_code, body.code, self.err_code, self.code]) {
    if (typeof value === 'string' && value) return value;
  }
  return '';
}

// ---- contact gate --------------------------------------------------------------------------------------------

const GATE_CODES = ['contact_required', 'contact_invalid', 'own_contact_phone_missing', 'own_contact_phone_invalid'];
const INVALID_CODES = ['contact_invalid', 'own_contact_phone_invalid'];
const BOT_CODES = ['own_contact_phone_missing', 'own_contact_phone_invalid'];
const KIND_ORDER = ['phone', 'email'] as const;

export type ContactKind = (typeof KIND_ORDER)[number];

export interface ContactGateFailure {
  message: string;
  err_code: string;
  payload: unknown;
}

export interface ContactPrompt {
  kinds: ContactKind[];
  need: 'all' | 'any';
  missing: ContactKind[];
  reason: 'message' | 'bot';
  error?: string;
  field?: ContactKind;
  privacy: { label: string; href: string } | null;
}

export const CONTACT_TEXTS = {
  privacy: 'Политика конфиденциальности',
  checkContact: 'Проверьте контакт',
  titleBot: 'Свой контакт',
  titleAny: 'Оставьте телефон или почту',
  titleAll: 'Оставьте телефон и почту',
  titleEmail: 'Оставьте почту',
  titlePhone: 'Оставьте номер телефона',
  missingAny: 'Укажите телефон или почту',
  missingEmail: 'Укажите почту',
  missingPhone: 'Укажите номер телефона',
} as const;

function codeMatches(code: string, gates: readonly string[]): boolean {
  return gates.some((gate) => code === gate || code.endsWith(`_${gate}`));
}

export function contactGateError(error: unknown): ContactGateFailure | null {
  const code = getApiErrorCode(error);
  if (!codeMatches(code, GATE_CODES)) return null;
  const self = asRecord(error) ?? {};
  const payload = self.payload ?? asRecord(self.response)?.data ?? {};
  return { message: getApiErrorMessage(error, ''), err_code: code, payload };
}

function validKinds(value: unknown): ContactKind[] {
  const list = Array.isArray(value) ? value : [];
  const seen = new Set(list.map((entry) => (typeof entry === 'string' ? entry.trim().toLowerCase() : '')));
  return KIND_ORDER.filter((kind) => seen.has(kind));
}

function detailOf(error: unknown): AnyRecord | null {
  const { self, payload, body } = partsOf(error);
  for (const candidate of [payload.err_desc, body.err_desc, self.err_desc]) {
    const text = nonBlankString(candidate);
    if (!text) continue;
    try {
      const parsed = asRecord(JSON.parse(text));
      if (parsed) return parsed;
    } catch {
      /* not JSON: try the next place */
    }
  }
  return null;
}

export function contactGatePrompt(error: unknown): ContactPrompt | null {
  const code = getApiErrorCode(error);
  if (!codeMatches(code, GATE_CODES)) return null;
  const reason = codeMatches(code, BOT_CODES) ? 'bot' : 'message';
  const detail = detailOf(error);
  const ask = asRecord(detail?.ask) ?? {};
  let kinds = validKinds(ask.kinds);
  if (!kinds.length) {
    if (reason === 'message') return null;
    kinds = ['phone'];
  }
  const need = kinds.length > 1 && ask.need === 'any' ? 'any' : 'all';
  const missingKinds = validKinds(ask.missing);
  const fieldKind = typeof ask.field === 'string' ? ask.field.trim().toLowerCase() : '';
  const privacy = asRecord(detail?.privacy);
  const href = nonBlankString(privacy?.href);
  const prompt: ContactPrompt = {
    kinds,
    need,
    missing: missingKinds.length ? missingKinds : [...kinds],
    reason,
    privacy: href ? { label: nonBlankString(privacy?.label) ?? CONTACT_TEXTS.privacy, href } : null,
  };
  if ((KIND_ORDER as readonly string[]).includes(fieldKind)) prompt.field = fieldKind as ContactKind;
  if (codeMatches(code, INVALID_CODES)) prompt.error = getApiErrorMessage(error, CONTACT_TEXTS.checkContact);
  return prompt;
}

export function contactGateTitle(prompt: ContactPrompt): string {
  if (prompt.reason === 'bot') return CONTACT_TEXTS.titleBot;
  if (prompt.kinds.length > 1) return prompt.need === 'any' ? CONTACT_TEXTS.titleAny : CONTACT_TEXTS.titleAll;
  if (prompt.kinds.length === 1 && prompt.kinds[0] === 'email') return CONTACT_TEXTS.titleEmail;
  return CONTACT_TEXTS.titlePhone;
}

export function contactGateMissingText(prompt: ContactPrompt, values: Partial<Record<ContactKind, string>>): string {
  const filled = (kind: ContactKind) => Boolean(values[kind]?.trim());
  if (prompt.need === 'any') return prompt.kinds.some(filled) ? '' : CONTACT_TEXTS.missingAny;
  const gap = prompt.missing.find((kind) => !filled(kind));
  if (!gap) return '';
  return gap === 'email' ? CONTACT_TEXTS.missingEmail : CONTACT_TEXTS.missingPhone;
}

// ---- events carried by answers -------------------------------------------------------------------------------

const EVENT_KEYS = ['events', 'ws_events', 'wsEvents', 'realtime_events', 'realtimeEvents'];

function collectEvents(value: unknown, out: AnyRecord[]): void {
  if (Array.isArray(value)) {
    for (const entry of value) collectEvents(entry, out);
    return;
  }
  const record = asRecord(value);
  if (record && typeof record.type === 'string' && record.type.trim()) out.push(record);
}

export function eventsInResponse(body: unknown): AnyRecord[] {
  const root = asRecord(body);
  if (!root) return [];
  const channels = asRecord(root.channels);
  const places = [root, asRecord(root.data), channels, asRecord(channels?.data)];
  const out: AnyRecord[] = [];
  for (const place of places) {
    if (!place) continue;
    for (const key of EVENT_KEYS) if (Array.isArray(place[key])) collectEvents(place[key], out);
  }
  return out;
}
