import { describe, expect, it } from 'vitest';
import { inlineBotItemOf, inlineResultItemOf } from '../../api/decoders/inlineBots';
import { botSearchText, chosenResultMeta, effectiveBotCode, makeInlineId, parseInlineQuery } from './inlineQuery';

const bot = (code: string) => inlineBotItemOf({ bot_code: code });

describe('parseInlineQuery', () => {
  it.each([
    ['@@shop_bot milk', { active: false }],
    ['hello @shop_bot', { active: false }],
    ['@shop_bot', { mode: 'mention', codeCandidate: 'shop_bot', query: '' }],
    ['  @shop_bot milk  fresh', { mode: 'mention', codeCandidate: 'shop_bot', query: 'milk  fresh' }],
    ['@shop_bot milk\nsecond line', { mode: 'mention', codeCandidate: 'shop_bot', query: 'milk' }],
    ['@Shop', { mode: 'mention', codeCandidate: 'Shop', query: '' }],
    ['@shop-bot milk', { mode: 'mention', codeCandidate: '', query: '' }],
    ['/inline pizza', { mode: 'command', query: 'pizza', codeCandidate: '' }],
    ['/inline', { mode: 'command', query: '' }],
    ['/inlinex', { active: false }],
  ])('%j', (text, expected) => {
    expect(parseInlineQuery(text)).toMatchObject(expected);
  });

  it('cuts the query to 256 characters', () => {
    expect(parseInlineQuery(`/inline ${'я'.repeat(300)}`).query).toHaveLength(256);
  });
});

describe('the bot a mention names', () => {
  it.each([
    ['@shop_bot', [], 'shop_bot'],
    ['@Shop', [], ''],
    ['@Shop', [bot('shop')], 'shop'],
    ['@SHOPBOT', [], 'SHOPBOT'],
    ['@SHOP', [], ''],
    ['/inline milk', [bot('inline')], ''],
  ])('%s with %j listed', (text, bots, code) => {
    expect(effectiveBotCode(parseInlineQuery(text), bots)).toBe(code);
  });

  it('searches by the code typed, else by the mention', () => {
    expect(botSearchText(parseInlineQuery('@Shop'))).toBe('Shop');
    expect(botSearchText(parseInlineQuery('@shop-bot x'))).toBe('shop-bot x');
    expect(botSearchText(parseInlineQuery('/inline x'))).toBe('');
  });
});

describe('inline records', () => {
  it('reads a result with its fallbacks and plain text', () => {
    const result = inlineResultItemOf(
      { id: 'r1', message: { text: '<b>Молоко</b>&nbsp;2,5% &amp; кефир' }, meta: { thumb_url: '/t.png' } },
      0,
    );
    expect(result).toMatchObject({
      id: 'r1',
      title: 'Молоко 2,5% & кефир',
      description: '',
      thumbnail: '/t.png',
    });
    expect(inlineResultItemOf({ title: 'Т', text: 'Текст' }, 3)).toMatchObject({
      id: '',
      key: 'result:3',
      description: 'Текст',
    });
  });

  it('reads a bot from its other names', () => {
    expect(inlineBotItemOf({ username: '@shop_bot', short_description: 'Магазин', icon: '/a.png' })).toEqual({
      code: 'shop_bot',
      name: 'shop_bot',
      description: 'Магазин',
      avatar: '/a.png',
    });
  });

  it('builds the chosen meta over the send overrides', () => {
    const meta = chosenResultMeta({
      sendOverrides: { meta: { send_as: 'bot', widget_surface: 'other' } },
      triggerMode: 'mention',
      botCode: 'shop_bot',
      inlineMessageId: 'webim:1',
      inlineQueryId: 'webiq:1',
      query: 'milk',
      resultId: 'r1',
      resultMeta: { sku: 7 },
    });
    expect(meta).toEqual({
      send_as: 'bot',
      widget_surface: 'composer',
      trigger_mode: 'mention',
      bot_code: 'shop_bot',
      inline_bot_code: 'shop_bot',
      target_kind: 'inline_message',
      inline_message_id: 'webim:1',
      is_inline_message: 1,
      inline_query_id: 'webiq:1',
      inline_query: 'milk',
      chosen_inline_result_id: 'r1',
      transport_kind: 'inline_result_chosen',
      provider_event_type: 'inline_result_chosen',
      inline_result_meta: { sku: 7 },
    });
    expect(makeInlineId('webiq')).toMatch(/^webiq:[0-9a-f-]{36}$/);
  });
});
