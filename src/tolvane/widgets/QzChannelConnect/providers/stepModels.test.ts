import { describe, expect, it } from 'vitest';
import { vkInspectionOf } from '../../../../api/decoders/channelConnector';
import { normalizeTelegramPhone, vkGroupId, vkMediaText } from './stepModels';
import { TELEGRAM_TOKEN } from './TelegramBotStep';

describe('step rules', () => {
  it.each([
    ['https://vk.com/club123', '123'],
    ['PUBLIC45', '45'],
    ['- 12 34', '1234'],
    ['shop', 'shop'],
  ])('VK group %s → %s', (text, id) => expect(vkGroupId(text)).toBe(id));

  it.each([
    ['8 (912) 345-67-89', '+79123456789'],
    ['7.912.345.67.89', '+79123456789'],
    ['+44 20 7946 0958', '+442079460958'],
    ['12345', '12345'],
  ])('phone %s → %s', (text, phone) => expect(normalizeTelegramPhone(text)).toBe(phone));

  it('checks the bot token form', () => {
    expect(TELEGRAM_TOKEN.test('1234:abcdefghijklmnopqrst')).toBe(true);
    expect(TELEGRAM_TOKEN.test('123:abcdefghijklmnopqrst')).toBe(false);
    expect(TELEGRAM_TOKEN.test('1234:abc')).toBe(false);
  });

  it('names the missing media rights', () => {
    const both = vkInspectionOf({ ok: true, can_send_media: false, missing_media_permissions: ['photos', 'docs'] });
    expect(vkMediaText(both)).toMatch(/^У ключа нет прав на «Фотографии» и «Документы»: бот/);
    const docs = vkInspectionOf({ ok: true, can_send_media: false, missing_media_permissions: ['docs'] });
    expect(vkMediaText(docs)).toMatch(/^У ключа нет прав на «Документы»: /);
    expect(vkMediaText(vkInspectionOf({ ok: true, can_send_media: true }))).toBe('');
  });
});
