import { AxiosError } from 'axios';
import { describe, expect, it } from 'vitest';
import { connectorOf } from '../decoders/channelConnector';
import {
  channelProviderIcon,
  connectorMatchesProvider,
  encodeSettingsForm,
  getChannelProvider,
  isSettingsAccessDenied,
  resolveChannelProviderKey,
  settingsFailure,
  SettingsApiError,
} from '.';

function httpError(status: number, data: unknown): AxiosError {
  const error = new AxiosError('fail', 'ERR_BAD_RESPONSE');
  error.response = { status, data, statusText: '', headers: {}, config: {} as never };
  return error;
}

describe('settings form encoding', () => {
  it('leaves nulls out, repeats lists, sends objects as JSON and booleans as text', () => {
    const form = encodeSettingsForm({ a: null, b: [1, 2], c: { x: 1 }, d: false, e: undefined });
    expect([...form.entries()]).toEqual([
      ['b[]', '1'],
      ['b[]', '2'],
      ['c', '{"x":1}'],
      ['d', 'false'],
    ]);
  });
  it('nests lists by appending "[]" again', () => {
    expect([...encodeSettingsForm({ m: [[1], null] }).entries()]).toEqual([['m[][]', '1']]);
  });
});

describe('settings failures', () => {
  it.each([
    [400, { err: 'Плохо' }, 'Плохо'],
    [400, {}, 'Некорректный запрос'],
    [401, {}, 'Неавторизован. Пожалуйста, войдите снова.'],
    [404, {}, 'Ресурс не найден'],
    [502, {}, 'Ошибка сервера. Попробуйте позже.'],
    [418, { message: 'чайник' }, 'чайник'],
    [418, {}, 'Ошибка сервера'],
  ])('status %i', (status, body, text) => {
    expect((settingsFailure(httpError(status, body)) as Error).message).toBe(text);
  });
  it('a 403 with access_denied carries status and code', () => {
    const error = settingsFailure(httpError(403, { success: false, err_code: 'access_denied' })) as SettingsApiError;
    expect([error.message, error.status, error.err_code]).toEqual(['Доступ запрещён', 403, 'access_denied']);
    expect(isSettingsAccessDenied(error)).toBe(true);
    expect(isSettingsAccessDenied(new SettingsApiError('x', undefined, 'access_denied'))).toBe(true);
    expect(isSettingsAccessDenied(new SettingsApiError('x', 500))).toBe(false);
  });
  it('no answer: network or silence', () => {
    const network = new AxiosError('Network Error', 'ERR_NETWORK', undefined, {});
    const silent = new AxiosError('timeout', 'ECONNABORTED', undefined, {});
    expect((settingsFailure(network) as Error).message).toBe('Ошибка сети. Проверьте соединение.');
    expect((settingsFailure(silent) as Error).message).toBe('Сервер не отвечает. Попробуйте снова.');
  });
});

describe('provider catalogue', () => {
  it.each([
    [' MAX ', 'max-user'],
    ['telegram_userapi', 'telegram-user'],
    ['botapi', 'telegram-bot'],
    ['viber', null],
    [undefined, null],
  ])('resolves %j', (alias, key) => expect(resolveChannelProviderKey(alias)).toBe(key));
  it('names an unknown key', () => {
    expect(() => getChannelProvider('viber')).toThrow('Неизвестный провайдер: viber');
  });
  it('max accounts match without a variant or with their own', () => {
    const max = (api_variant: string) => connectorOf({ id: 1, channel: 'MAX', provider: 'userapi', api_variant })!;
    expect(connectorMatchesProvider(max(''), 'max-user')).toBe(true);
    expect(connectorMatchesProvider(max(' QZWAAPI '), 'max-user')).toBe(true);
    expect(connectorMatchesProvider(max('other'), 'max-user')).toBe(false);
  });
  it.each([
    [{ channel: 'web' }, { icon: 'web', fallback: 'W' }],
    [{ channel: '' }, { icon: 'web', fallback: '?' }],
    [
      { channel: 'telegram', provider: 'userapi' },
      { icon: 'telegram-userapi', fallback: 'TG' },
    ],
    [
      { channel: 'telegram', provider: 'botapi' },
      { icon: 'telegram', fallback: 'TG' },
    ],
  ])('icon of %j', (row, icon) => expect(channelProviderIcon(row)).toEqual(icon));
});
