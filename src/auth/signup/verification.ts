// Registration settings read into the shapes the form works with: identifiers, phone methods, validators.
import { isPlainObject } from '../../lib/object';
import type { AnyRecord } from '../authApi';

export type Identifier = 'email' | 'phone';

export interface IdentifierPolicy {
  identifiers: Identifier[];
  mode: 'one_of' | 'all_enabled';
  default: Identifier;
}

export function identifierPolicy(signup: AnyRecord): IdentifierPolicy {
  const email = isPlainObject(signup.email) && signup.email.enabled === true;
  const phone = isPlainObject(signup.phone) && signup.phone.enabled === true;
  const identifiers: Identifier[] = [...(email ? ['email' as const] : []), ...(phone ? ['phone' as const] : [])];
  const policy = isPlainObject(signup.identifierPolicy) ? signup.identifierPolicy : {};
  const wanted = policy.default;
  return {
    identifiers,
    mode: policy.mode === 'one_of' ? 'one_of' : 'all_enabled',
    default: identifiers.includes(wanted as Identifier) ? (wanted as Identifier) : (identifiers[0] ?? 'email'),
  };
}

export interface PhoneMethod {
  id: string;
  type: string;
  title: string;
  flow: 'messenger' | 'code';
  channel?: string;
}

const DEFAULT_TITLES: Record<string, string> = {
  tolvane_sms: 'SMS',
  sms_connector: 'SMS',
  max_userapi: 'MAX',
  max_botapi: 'MAX',
  telegram_botapi: 'Telegram',
  tolvane_ats: 'Звонок',
};

export function normalizePhoneMethods(value: unknown): PhoneMethod[] {
  const out: PhoneMethod[] = [];
  if (!Array.isArray(value)) return out;
  for (const entry of value) {
    if (!isPlainObject(entry)) continue;
    const id = typeof entry.id === 'string' ? entry.id.trim() : '';
    if (!id || out.some((method) => method.id === id)) continue;
    const type = typeof entry.type === 'string' && entry.type.trim() ? entry.type.trim() : id;
    const title =
      typeof entry.title === 'string' && entry.title.trim()
        ? entry.title.trim()
        : (DEFAULT_TITLES[type] ?? type.toUpperCase());
    const flow =
      entry.flow === 'messenger' || entry.flow === 'code'
        ? entry.flow
        : /telegram_botapi|telegram_userapi|max_botapi|max_userapi/i.test(type)
          ? 'messenger'
          : 'code';
    const method: PhoneMethod = { id, type, title, flow };
    if (typeof entry.channel === 'string') method.channel = entry.channel;
    out.push(method);
  }
  return out;
}

export function codeLengthOf(type: string | null | undefined): number {
  return type === 'tolvane_sms' ? 4 : 6;
}

export function isValidEmail(value: string): boolean {
  const text = value.trim();
  if (!text || /\s/.test(text)) return false;
  const parts = text.split('@');
  if (parts.length !== 2 || !parts[0]) return false;
  return /^.+\..+$/.test(parts[1]);
}

export function isValidPhone(value: string): boolean {
  const digits = value.replace(/\D/g, '');
  return digits.length >= 10 && digits.length <= 15;
}

/** Poll interval of a messenger confirmation: the server's seconds kept within 1-10, 2 when missing or zero. */
export function pollIntervalSeconds(value: unknown): number {
  const number = Number(value);
  if (value === null || value === undefined || value === '' || !Number.isFinite(number) || number === 0) return 2;
  return Math.min(10, Math.max(1, number));
}
