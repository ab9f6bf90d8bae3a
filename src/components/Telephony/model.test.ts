import { describe, expect, it } from 'vitest';
import { connectionStatus, journalRequestLimit, takeOverText } from './model';

describe('telephony panel model', () => {
  it.each([
    ['registered', false, null, false, 'В сети', false],
    ['connecting', false, null, false, 'Подключаемся…', false],
    ['recovering', false, null, false, 'Восстанавливаем связь…', false],
    ['registering', false, null, true, 'Долго подключаемся', true],
    ['failed', false, 'SIP 407 Proxy Authentication Required', false, 'Не удалось подключиться', true],
    ['unregistered', false, null, false, 'Нет связи с АТС', true],
    ['off', false, null, false, 'Номер отключён', true],
  ] as const)('%s (busy %s, %j, slow %s) → %s, retry %s', (registration, busy, message, slow, label, retry) => {
    expect(connectionStatus(registration, busy, message, slow)).toMatchObject({ label, retry });
  });

  it('an authentication-type failure names the number assignment', () => {
    expect(connectionStatus('failed', false, 'Forbidden', false).detail).toBe(
      'АТС не приняла данные номера. Проверьте назначение номера и подключение.',
    );
  });

  it('take-over texts and journal sizes', () => {
    expect([takeOverText('caller_hung_up'), takeOverText('weird'), takeOverText('__proto__')]).toEqual([
      'Звонящий положил трубку',
      'Перевод не состоялся',
      'Перевод не состоялся',
    ]);
    expect([journalRequestLimit(5), journalRequestLimit(undefined)]).toEqual([10, 50]);
  });
});
