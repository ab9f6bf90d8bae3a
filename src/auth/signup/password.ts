// Password policy, strength score and the Russian-layout fix.
import { isPlainObject } from '../../lib/object';

export interface PasswordPolicy {
  minLength?: number;
  requireDigits?: boolean;
  requireUpper?: boolean;
  requireLower?: boolean;
  requireSpecial?: boolean;
}

export interface PolicyRule {
  id: 'minLength' | 'digits' | 'upper' | 'lower' | 'special';
  ok: boolean;
  label: string;
}

export interface PolicyResult {
  ok: boolean;
  rules: PolicyRule[];
}

export const PASSWORD_TEXTS = {
  digits: 'Содержит цифру',
  upper: 'Буква в верхнем регистре (A–Z)',
  lower: 'Буква в нижнем регистре (a–z)',
  special: 'Спецсимвол',
  notMet: 'Пароль не соответствует требованиям',
  levels: ['Очень слабый', 'Слабый', 'Средний', 'Сильный', 'Надёжный'],
  strengthLabel: 'Сила пароля: ',
  layoutHint: 'Похоже, включена русская раскладка',
  layoutFix: 'Исправить на английскую?',
};

export function readPolicy(value: unknown): PasswordPolicy {
  const record = isPlainObject(value) ? value : {};
  const min = Number(record.minLength);
  return {
    minLength: Number.isFinite(min) && min > 0 ? Math.floor(min) : undefined,
    requireDigits: record.requireDigits === true,
    requireUpper: record.requireUpper === true,
    requireLower: record.requireLower === true,
    requireSpecial: record.requireSpecial === true,
  };
}

const hasDigit = (text: string) => /[0-9]/.test(text);
const hasUpper = (text: string) => /[A-Z]/.test(text);
const hasLower = (text: string) => /[a-z]/.test(text);
const hasSpecial = (text: string) => /[^\p{L}\p{N}\s]/u.test(text);
const codePoints = (text: string) => Array.from(text).length;

export function checkPasswordPolicy(password: string, policy: PasswordPolicy = {}): PolicyResult {
  const min = policy.minLength ?? 6;
  const rules: PolicyRule[] = [{ id: 'minLength', ok: codePoints(password) >= min, label: `Минимум ${min} символов` }];
  if (policy.requireDigits) rules.push({ id: 'digits', ok: hasDigit(password), label: PASSWORD_TEXTS.digits });
  if (policy.requireUpper) rules.push({ id: 'upper', ok: hasUpper(password), label: PASSWORD_TEXTS.upper });
  if (policy.requireLower) rules.push({ id: 'lower', ok: hasLower(password), label: PASSWORD_TEXTS.lower });
  if (policy.requireSpecial) rules.push({ id: 'special', ok: hasSpecial(password), label: PASSWORD_TEXTS.special });
  return { ok: rules.every((rule) => rule.ok), rules };
}

export function passwordStrength(password: string): number {
  if (!password) return 0;
  const length = codePoints(password);
  let score = 0;
  if (length >= 8) score += 1;
  if (length >= 12) score += 1;
  const classes = [hasDigit, hasUpper, hasLower, hasSpecial].filter((test) => test(password)).length;
  if (classes >= 2) score += 1;
  if (classes >= 3 && length >= 10) score += 1;
  return Math.max(0, Math.min(4, score));
}

/** The meter's level 0-4 and how many of its segments are filled. */
export function strengthLevel(password: string, policy: PasswordPolicy = {}) {
  const result = checkPasswordPolicy(password, policy);
  const strength = passwordStrength(password);
  const ruleList = result.rules.filter((rule) => rule.id !== 'minLength');
  const hasRules = ruleList.length > 0;
  const segments = hasRules ? result.rules.length : 4;
  const passed = result.rules.filter((rule) => rule.ok).length;
  const filled = hasRules ? passed : strength;
  const minOk = result.rules[0].ok;
  let level: number;
  if (!minOk) level = 0;
  else if (hasRules) {
    level = Math.min(4, Math.floor((filled / segments) * 4));
    if (level === 0 && passed > 0) level = 1;
    if (result.ok) level = Math.max(3, strength);
  } else level = strength;
  return { level, segments, filled, hasRules, result };
}

const LAYOUT_LETTERS: Record<string, string> = {
  й: 'q',
  ц: 'w',
  у: 'e',
  к: 'r',
  е: 't',
  н: 'y',
  г: 'u',
  ш: 'i',
  щ: 'o',
  з: 'p',
  ф: 'a',
  ы: 's',
  в: 'd',
  а: 'f',
  п: 'g',
  р: 'h',
  о: 'j',
  л: 'k',
  д: 'l',
  я: 'z',
  ч: 'x',
  с: 'c',
  м: 'v',
  и: 'b',
  т: 'n',
  ь: 'm',
};
const LAYOUT_PUNCTUATION: Record<string, string> = {
  ё: '`',
  Ё: '~',
  х: '[',
  Х: '{',
  ъ: ']',
  Ъ: '}',
  ж: ';',
  Ж: ':',
  э: "'",
  Э: '"',
  б: ',',
  Б: '<',
  ю: '.',
  Ю: '>',
};

export function hasCyrillic(text: string): boolean {
  return /[А-Яа-яЁё]/.test(text);
}

/** Each character typed on the ЙЦУКЕН layout becomes the one on the same key of the QWERTY layout. */
export function fixKeyboardLayout(text: string): string {
  return Array.from(text, (char) => {
    if (LAYOUT_PUNCTUATION[char]) return LAYOUT_PUNCTUATION[char];
    const lower = char.toLowerCase();
    const mapped = LAYOUT_LETTERS[lower];
    if (!mapped) return char;
    return char === lower ? mapped : mapped.toUpperCase();
  }).join('');
}
