import {
  authFieldOf,
  authInfoFailureOf,
  brandingColorsOf,
  brandingModeOf,
  brandingThemeOf,
  emailSessionOf,
  phoneFlowSessionOf,
  phoneSessionOf,
  providerErrorOf,
  signInRedirectOf,
  signupFieldsOf,
  verificationLinkOf,
  verificationMethodOf,
  verificationStatusTextOf,
  verificationTextOf,
} from './auth';
import { answerErrorTextAsGivenOf, answerFieldOf } from './envelope';

describe('auth answers', () => {
  // A null top field falls through here, unlike in the envelope's reader.
  it.each<[string, Record<string, unknown>, unknown, unknown]>([
    // name, answer, authFieldOf, answerFieldOf
    ['the top first', { message: 'a', data: { message: 'b' } }, 'a', 'a'],
    ['an empty top field does not fall through', { message: '', data: { message: 'b' } }, '', ''],
    ['a null top field falls through', { message: null, data: { message: 'b' } }, 'b', 'b'],
    ['a null everywhere', { message: undefined, data: { message: null } }, undefined, null],
    ['data that is not a record', { data: [1] }, undefined, undefined],
  ])('field: %s', (_name, answer, auth, envelope) => {
    expect([authFieldOf(answer, 'message'), answerFieldOf(answer, 'message')]).toEqual([auth, envelope]);
  });

  // Providers read `error` before `err`; the envelope reads `err` first and skips blanks.
  it.each<[string, Record<string, unknown>, unknown, unknown]>([
    ['both', { err: 'a', error: 'b' }, 'b', 'a'],
    ['a blank error', { err: 'a', error: ' ' }, ' ', 'a'],
    ['a null error', { err: 'a', error: null }, 'a', 'a'],
    ['none', {}, undefined, undefined],
  ])('provider error: %s', (_name, answer, provider, envelope) => {
    expect([providerErrorOf(answer), answerErrorTextAsGivenOf(answer)]).toEqual([provider, envelope]);
  });

  it.each<[string, Record<string, unknown>, ReturnType<typeof authInfoFailureOf>]>([
    [
      'error first, strings as given',
      { error: ' e ', err: 'r', err_code: '', error_code: 'c', code: 'x', message: 'm' },
      { text: ' e ', code: 'c', said: ' e ' },
    ],
    ['then err and code', { err: 'r', error: 5, code: 'x', message: 'm' }, { text: 'r', code: 'x', said: 'r' }],
    ['then the message', { message: 'm', err_code: 404 }, { text: '', code: '', said: 'm' }],
  ])('auth info failure: %s', (_name, answer, expected) => {
    expect(authInfoFailureOf(answer)).toEqual(expected);
  });
});

describe('verification steps', () => {
  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, data, [e-mail session, phone session, flow session, text (message 'M'), status text, link]
    [
      'the first of each',
      {
        emailVerificationSession: ' E ',
        phoneVerificationSession: 'P',
        sessionKey: 'S',
        qzVerificationSessionKey: 'Q',
        text: 'T',
        statusLabel: 'L',
        openUrl: 'o',
        botUrl: 'b',
      },
      [' E ', 'P', 'S', 'T', 'T', 'o'],
    ],
    [
      'blanks and non-texts fall through',
      {
        emailVerificationSession: ' ',
        phoneVerificationSession: 5,
        sessionKey: 'S',
        text: '',
        statusLabel: 'L',
        botUrl: 'b',
      },
      ['S', 'S', 'S', 'M', 'L', 'b'],
    ],
    ['the last places', { qzVerificationSessionKey: 'Q', deepLink: 'd' }, [null, null, 'Q', 'M', null, 'd']],
  ])('%s', (_name, data, expected) => {
    expect([
      emailSessionOf(data),
      phoneSessionOf(data),
      phoneFlowSessionOf(data),
      verificationTextOf(data, 'M'),
      verificationStatusTextOf(data),
      verificationLinkOf(data),
    ]).toEqual(expected);
  });

  it('method, type and a text without a message', () => {
    expect(verificationMethodOf({ method: ' sms ', type: 7 })).toEqual({ method: ' sms ', type: null });
    expect(verificationTextOf({ text: ' ' })).toBeNull();
  });
});

describe('branding', () => {
  it.each<[string, Record<string, unknown>, unknown[]]>([
    // name, settings, [theme, mode, colours]
    [
      'the branding first',
      {
        branding: { theme: { a: 1 }, mode: ' dark ', colors: { c: 1 } },
        theme: { b: 2 },
        themeMode: 'light',
        colors: {},
      },
      [{ a: 1 }, 'dark', { c: 1 }],
    ],
    [
      'then the settings',
      { branding: { theme: 'x', mode: ' ', colors: null }, theme: { b: 2 }, themeMode: 'light', colors: { d: 1 } },
      [{ b: 2 }, 'light', { d: 1 }],
    ],
    ['a branding that is not a record', { branding: [1], themeMode: 3 }, [null, undefined, undefined]],
  ])('%s', (_name, settings, expected) => {
    expect([brandingThemeOf(settings), brandingModeOf(settings), brandingColorsOf(settings)]).toEqual(expected);
  });
});

describe('sign-in redirect and registration fields', () => {
  it.each<[string, Record<string, unknown>, unknown]>([
    ['the data first', { redirect: '/top', data: { redirect: '/data' } }, '/data'],
    ['a null in the data falls through', { redirect: '/top', data: { redirect: null } }, '/top'],
    ['a blank in the data stands', { redirect: '/top', data: { redirect: '' } }, ''],
    ['the answer without data', { redirect: '/top' }, '/top'],
    ['none', { data: {} }, undefined],
  ])('redirect: %s', (_name, answer, expected) => {
    expect(signInRedirectOf(answer)).toBe(expected);
  });

  it.each<[string, unknown, unknown]>([
    ['the label first', { id: 'a', label: 'A', type: 'tel' }, { id: 'a', label: 'A', type: 'tel', required: false }],
    ['then the id', { id: 'a', label: null }, { id: 'a', label: 'a', type: 'text', required: false }],
    ['a blank label stands', { id: 'a', label: '' }, { id: 'a', label: '', type: 'text', required: false }],
    ['nothing', {}, { id: '', label: '', type: 'text', required: false }],
    [
      'only true is required',
      { id: 'a', required: 'yes', placeholder: 'p' },
      { id: 'a', label: 'a', type: 'text', placeholder: 'p', required: false },
    ],
  ])('field: %s', (_name, field, expected) => {
    expect(signupFieldsOf({ fields: [field, 'not a record'] })).toEqual([expected]);
  });

  it('fields that are no list give none', () => {
    expect(signupFieldsOf({ fields: { id: 'a' } })).toEqual([]);
  });
});
