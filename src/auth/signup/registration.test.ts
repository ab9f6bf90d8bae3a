import { describe, expect, it } from 'vitest';
import { formErrorOf, registrationPayload, type RegistrationEntry } from './registrationForm';
import { checkPasswordPolicy, fixKeyboardLayout, hasCyrillic, passwordStrength, strengthLevel } from './password';
import {
  codeLengthOf,
  identifierPolicy,
  isValidEmail,
  isValidPhone,
  normalizePhoneMethods,
  pollIntervalSeconds,
} from './verification';

describe('phone verification methods', () => {
  it('drops entries without id, duplicates and non-objects; the first occurrence wins', () => {
    expect(normalizePhoneMethods([{ id: 'a' }, { id: 'a', title: 'X' }, {}, 'sms', null])).toEqual([
      { id: 'a', type: 'a', title: 'A', flow: 'code' },
    ]);
  });

  it.each([
    [{ id: 'tg', type: 'telegram_botapi' }, 'messenger', 'Telegram'],
    [{ id: 'tg', type: 'telegram_botapi', flow: 'code' }, 'code', 'Telegram'],
    [{ id: 'm', type: 'MAX_USERAPI' }, 'messenger', 'MAX_USERAPI'],
    [{ id: 's', type: 'tolvane_sms' }, 'code', 'SMS'],
    [{ id: 'c', type: 'tolvane_ats', title: '  ' }, 'code', 'Звонок'],
  ])('%o is a %s method titled %s', (entry, flow, title) => {
    expect(normalizePhoneMethods([entry])[0]).toMatchObject({ flow, title });
  });

  it('code length: four cells for tolvane_sms, six for every other type', () => {
    expect(codeLengthOf('tolvane_sms')).toBe(4);
    expect(codeLengthOf('sms_connector')).toBe(6);
    expect(codeLengthOf(null)).toBe(6);
  });

  it.each([
    [0.2, 1],
    [30, 10],
    [undefined, 2],
    [0, 2],
    ['x', 2],
    [3, 3],
  ])('pollAfterSec %s polls every %s s', (value, seconds) => {
    expect(pollIntervalSeconds(value)).toBe(seconds);
  });
});

describe('identifier policy', () => {
  it.each([
    [
      { email: { enabled: true }, phone: { enabled: true }, identifierPolicy: { mode: 'one_of', default: 'phone' } },
      ['email', 'phone'],
      'one_of',
      'phone',
    ],
    [
      { email: { enabled: true }, phone: { enabled: false }, identifierPolicy: { default: 'phone' } },
      ['email'],
      'all_enabled',
      'email',
    ],
    [{}, [], 'all_enabled', 'email'],
  ])('%o', (signup, identifiers, mode, fallback) => {
    expect(identifierPolicy(signup)).toEqual({ identifiers, mode, default: fallback });
  });
});

describe('validators', () => {
  it.each([
    ['a@b.c', true],
    [' a@b.c ', true],
    ['a@b', false],
    ['@b.c', false],
    ['a@@b.c', false],
    ['a b@c.d', false],
    ['a@.c', false],
  ])('e-mail %j is %s', (value, valid) => expect(isValidEmail(value)).toBe(valid));

  it.each([
    ['+7 (999) 123-45-67', true],
    ['123456789', false],
    ['1234567890123456', false],
  ])('telephone %j is %s', (value, valid) => expect(isValidPhone(value)).toBe(valid));
});

describe('password policy and strength', () => {
  const policy = { minLength: 8, requireDigits: true };

  it('seven lower-case letters and a digit pass both rules, score 2, level 3 (Сильный)', () => {
    const result = checkPasswordPolicy('abcdefg1', policy);
    expect(result.ok).toBe(true);
    expect(result.rules.map((rule) => rule.label)).toEqual(['Минимум 8 символов', 'Содержит цифру']);
    expect(passwordStrength('abcdefg1')).toBe(2);
    expect(strengthLevel('abcdefg1', policy).level).toBe(3);
  });

  it('three lower-case letters: level 0 with no segment filled', () => {
    const meter = strengthLevel('abc', policy);
    expect(meter.level).toBe(0);
    expect(meter.segments).toBe(2);
    expect(meter.filled).toBe(0);
  });

  it.each([
    ['', 0],
    ['abcdefgh', 1],
    ['abcdefghijkl', 2],
    ['Abcdefghij1!', 4],
  ])('strength of %j is %s', (password, score) => expect(passwordStrength(password)).toBe(score));

  it('counts code points and treats letters of any script as letters', () => {
    expect(checkPasswordPolicy('😀😀😀😀😀😀', {}).ok).toBe(true);
    expect(checkPasswordPolicy('пароль', { requireSpecial: true }).ok).toBe(false);
    expect(checkPasswordPolicy('pa ss', { requireSpecial: true, minLength: 1 }).ok).toBe(false);
  });
});

describe('keyboard layout', () => {
  it('turns a password typed on the Russian layout into its QWERTY keys, keeping digits', () => {
    expect(hasCyrillic('пароль1')).toBe(true);
    expect(fixKeyboardLayout('пароль1')).toBe('gfhjkm1');
    expect(fixKeyboardLayout('ПаРоЛь')).toBe('GfHjKm');
    expect(fixKeyboardLayout('ёЁхХъЪжЖэЭбБюЮ')).toBe('`~[{]};:\'",<.>');
    expect(hasCyrillic('password')).toBe(false);
  });
});

describe('registration form', () => {
  const entry = (overrides: Partial<RegistrationEntry> = {}): RegistrationEntry => ({
    fields: [],
    values: {},
    email: ' a@b.c ',
    phone: '+79991234567',
    password: 'abcdefg1',
    passwordPolicy: { minLength: 8, requireDigits: true },
    agreements: [{ id: 'terms', label: 'Условия', url: null, required: true }],
    agreed: { terms: true },
    used: (id) => id === 'email',
    ...overrides,
  });
  const noSessions = { identifierType: null, emailSession: null, verificationMethod: 'sms', phoneSession: 'P' };

  it('typed values never take the form keys; only the identifiers in use are sent', () => {
    const values = { name: 'Анна', identifier_type: 'x', email_verification_session: 'x', phone: '1', email: 'e' };
    expect(registrationPayload(entry({ values }), { ...noSessions, emailSession: 'E' })).toEqual({
      name: 'Анна',
      password: 'abcdefg1',
      __agree_terms: true,
      email: 'a@b.c',
      email_verification_session: 'E',
    });
    expect(
      registrationPayload(entry({ used: (id) => id === 'phone' }), { ...noSessions, identifierType: 'phone' }),
    ).toEqual({
      password: 'abcdefg1',
      __agree_terms: true,
      phone: '+79991234567',
      identifier_type: 'phone',
      verification_method: 'sms',
      phone_verification_session: 'P',
    });
  });

  it.each([
    [{ agreed: {} }, false, 'Подтвердите обязательные соглашения'],
    [{ password: 'short' }, false, 'Минимум 8 символов'],
    [{ email: 'a@b' }, false, 'Введите корректный e-mail'],
    [{}, true, 'Подтвердите e-mail кодом'],
    [{}, false, null],
  ])('form error of %o (e-mail unconfirmed: %s): %s', (overrides, emailMissing, expected) => {
    expect(formErrorOf(entry(overrides), { emailMissing, phoneMissing: true })).toBe(expected);
  });
});
