import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { MessengerMark, messengerOf } from './messengerMark';

describe('messenger marks', () => {
  it.each([
    [['telegram_userapi'], 'telegram'],
    [['tg'], 'telegram'],
    [['', 'WhatsApp Business'], 'whatsapp'],
    [['wa'], 'whatsapp'],
    [['vk'], 'vk'],
    [['max'], 'max'],
    [['e-mail'], 'email'],
    [['mailru'], null],
    [['web'], null],
    [['vkusno'], null],
    [[null, 42, 'sms'], 'sms'],
  ])('%j → %s', (codes, key) => {
    expect(messengerOf(...codes)?.key ?? null).toBe(key);
  });

  it('is an image named by the given title, else by the messenger', () => {
    const telegram = messengerOf('tg')!;
    const { getByRole, rerender } = render(<MessengerMark messenger={telegram} title="Telegram · Поддержка" />);
    expect(getByRole('img', { name: 'Telegram · Поддержка' }).textContent).toContain('T');
    rerender(<MessengerMark messenger={messengerOf('email')!} />);
    expect(getByRole('img', { name: 'Электронная почта' })).toBeTruthy();
  });
});
