import { describe, expect, it } from 'vitest';
import { formatCallDuration, formatPhoneDisplay, formatRemoteIdentity, isDialable, normalizeDialString } from './phone';
import { isSecureEndpoint } from './pbxConfig';

describe('phone helpers', () => {
  it.each([
    ['8 (999) 123-45-67', '+7 999 123-45-67'],
    ['+44 20 7946 0958', '+442079460958'],
    ['', ''],
  ])('formatPhoneDisplay(%j) = %j', (input, shown) => expect(formatPhoneDisplay(input)).toBe(shown));

  it.each([
    ['sip:101@pbx.example;transport=ws', '101'],
    ['"Иван" <SIP:79991234567@pbx>', '+7 999 123-45-67'],
    ['"Иван"', 'Иван'],
    ['', 'Неизвестный номер'],
  ])('formatRemoteIdentity(%j) = %j', (input, shown) => expect(formatRemoteIdentity(input)).toBe(shown));

  it('dialling strings and durations', () => {
    expect(normalizeDialString(' +7 (999) 1*2#x ')).toBe('+79991*2#');
    expect([isDialable('1'), isDialable('10'), isDialable('+7999'), isDialable('1a')]).toEqual([
      false,
      true,
      true,
      false,
    ]);
    expect([formatCallDuration(61.4), formatCallDuration(3_725), formatCallDuration(-3)]).toEqual([
      '01:01',
      '1:02:05',
      '00:00',
    ]);
  });

  it.each([
    ['https://pbx.example', 'https:', true],
    ['http://pbx.example', 'https:', false],
    ['http://127.0.0.2:8080', 'https:', true],
    ['ws://10.0.0.5/ws', 'wss:', false],
    ['ws://127.0.0.1:5066', 'wss:', true],
    ['wss://pbx.example/ws', 'wss:', true],
  ] as const)('the password may go to %s (%s): %s', (address, secure, allowed) =>
    expect(isSecureEndpoint(address, secure)).toBe(allowed),
  );
});
