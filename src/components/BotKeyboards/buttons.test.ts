import { describe, expect, it } from 'vitest';
import {
  buttonCallbackData,
  buttonKind,
  buttonMiniAppInfo,
  distributeInlineButtonWidths,
  buttonInlineQuery,
} from './buttons';

describe('button kinds', () => {
  it.each([
    ['url wins over callback data', { text: 'a', url: 'https://x.ru', callback_data: 'cb' }, 'url'],
    ['a mini-app object without key or code is no mini app', { text: 'a', mini_app: { title: 'x' } }, 'disabled'],
    ['a mini-app object with a code', { text: 'a', mini_app: { code: 'shop' } }, 'mini_app'],
    [
      'a launch key in the web-app url',
      { text: 'a', web_app: { url: 'https://m.ru/?qz_miniapp_launch=k1' } },
      'mini_app',
    ],
    ['an invoke action without a known prefix', { text: 'a', action: { type: 'invoke', data: 'zz:1' } }, 'disabled'],
    ['an invoke action with a prefix', { text: 'a', action: { type: 'invoke', data: 'KBX:1' } }, 'callback'],
    ['a command is callback data', { text: 'a', command: '/start' }, 'callback'],
    ['an action message', { text: 'a', action: { type: 'message', text: 'Привет' } }, 'message'],
    ['an inline query', { text: 'a', switch_inline_query_current_chat: '' }, 'inline_query'],
  ])('%s', (_name, button, kind) => {
    expect(buttonKind(button)).toBe(kind);
  });

  it('reads launch keys, codes and queries with their fallbacks', () => {
    expect(
      buttonMiniAppInfo({ text: 'Магазин', web_app: { url: 'https://m.ru/?qz_miniapp_launch=k1' } }),
    ).toMatchObject({
      launchKey: 'k1',
      url: 'https://m.ru/?qz_miniapp_launch=k1',
      title: 'Магазин',
    });
    expect(buttonCallbackData({ action: { type: 'callback', payload: 'p' } })).toBe('p');
    expect(buttonInlineQuery({ switch_inline_query_chosen_chat: { query: 'q' }, bot_code: '@shop' })).toEqual({
      mode: 'chosen_chat',
      query: 'q',
      botCode: 'shop',
    });
  });
});

describe('distributeInlineButtonWidths', () => {
  it.each([
    [
      [40, 40, 200],
      [50, 50, 200],
    ],
    [
      [90, 100, 110],
      [90, 100, 110],
    ],
    [
      [99.8, 100, 100.2],
      [100, 100, 100],
    ],
  ])('%j in 300 px', (natural, expected) => {
    const widths = distributeInlineButtonWidths(300, natural);
    widths.forEach((width, index) => expect(width).toBeCloseTo(expected[index], 6));
  });
});
