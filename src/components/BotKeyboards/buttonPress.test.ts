import { describe, expect, it } from 'vitest';
import { linkTargetOf, pressMeta } from './buttonPress';

const PAGE = 'dezavu://dezavu.localhost/index-desktop.html#/c/SESSION-1';
const OWN = ['dezavu.localhost', 'chat.example.ru'];

describe('where a link button goes', () => {
  it.each([
    ['https://shop.example.com/x', { kind: 'confirm', url: 'https://shop.example.com/x', host: 'shop.example.com' }],
    ['https://chat.example.ru/#/c/%40support', { kind: 'chat', address: '@support' }],
    ['dezavu://dezavu.localhost/#/c/g:abc', { kind: 'chat', address: 'g:abc' }],
    ['https://chat.example.ru/help', { kind: 'open', url: 'https://chat.example.ru/help' }],
    ['mailto:shop@example.com', { kind: 'open', url: 'mailto:shop@example.com' }],
    ['javascript:alert(1)', { kind: 'refused' }],
    ['data:text/html,<b>x</b>', { kind: 'refused' }],
    ['file:///etc/passwd', { kind: 'refused' }],
    ['java\tscript:alert(1)', { kind: 'refused' }],
  ])('%s', (url, target) => expect(linkTargetOf(url, PAGE, OWN)).toEqual(target));
});

describe('pressMeta', () => {
  it('names the origin, the transport and the bot of the message', () => {
    const message = { id: 12, provider_message_id: 'p-9', meta: { inline_result_meta: { owner_key: 'shopbot' } } };
    expect(pressMeta(message, { text: 'Да', data: { a: 1 } }, 'callback')).toEqual({
      origin_message_id: 12,
      provider_event_type: 'message_callback',
      event_code: 'interaction.callback',
      transport_kind: 'callback',
      data: { a: 1 },
      button_text: 'Да',
      origin_provider_message_id: 'p-9',
      bot_code: 'shopbot',
      inline_bot_code: 'shopbot',
    });
  });
});
