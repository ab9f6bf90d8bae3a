import { describe, expect, it } from 'vitest';
import {
  channelToolbarApplies,
  completeFacets,
  fittingChipCount,
  readFacets,
  tagColorsOf,
  unreadBadgeOf,
} from './headerModel';

describe('unreadBadgeOf', () => {
  it.each([
    [{ messages_count_capped: '99+', messages_count: 120 }, '99+'],
    [{ messages_count: 4, chats_count: 2 }, '4'],
    [{ chats_count: 2 }, '2'],
    [{ messages_count_capped: '0' }, null],
    [null, null],
  ])('%j → %j', (summary, badge) => expect(unreadBadgeOf(summary)).toBe(badge));
});

describe('channel facets', () => {
  const facet = (connectors: unknown[]) =>
    readFacets([{ key: 'telegram', channel: 'telegram', provider: 'bot', chats_count: 3, connectors }]);

  it('one facet of one connector hides the toolbar; the operator channels add a second connector', () => {
    const one = facet([{ channel_account_uuid: 'a', title: 'a', chats_count: 3 }]);
    expect(channelToolbarApplies(one, true)).toBe(false);
    const completed = completeFacets(one, [
      { channel: 'Telegram', provider: 'BOT', channel_account_uuid: 'a', username: 'shop_bot' },
      { channel: 'telegram', provider: 'bot', channel_account_uuid: 'b', account_id: '42' },
      { channel: 'vk', provider: '', channel_account_uuid: 'c' },
    ]);
    expect(completed[0].connectors.map((c) => [c.channel_account_uuid, c.title, c.chats_count])).toEqual([
      ['a', 'shop_bot', 3],
      ['b', '42', 0],
    ]);
    expect(channelToolbarApplies(completed, true)).toBe(true);
    expect(channelToolbarApplies(completed, false)).toBe(false);
  });

  it('connectors no operator channel names stay after the named ones', () => {
    const completed = completeFacets(facet([{ channel_account_uuid: 'x', chats_count: 1 }]), [
      { channel: 'telegram', provider: 'bot', channel_account_uuid: 'y' },
    ]);
    expect(completed[0].connectors.map((c) => c.channel_account_uuid)).toEqual(['y', 'x']);
  });
});

describe('tagColorsOf', () => {
  it.each([
    ['blue', { background: '#CDE6FF', text: '#0A45A3', dot: '#1677FF' }],
    ['#fff', { background: '#ffffff', text: '#333333', dot: '#333333' }],
    ['#102030', { background: '#102030', text: '#ffffff', dot: '#ffffff' }],
    ['url(x)', { background: '#E6E0DA', text: '#3B332B', dot: '#A4968A' }],
  ])('%s', (color, colors) => expect(tagColorsOf(color)).toEqual(colors));
});

describe('fittingChipCount', () => {
  it.each([
    [[50, 50], 200, 56, 2],
    [[50, 50, 50, 50], 200, 56, 2],
    [[300], 200, 56, 0],
    [[300], 40, 56, -1],
  ])('%j in %d px (more chip %d) → %d', (widths, row, more, fit) =>
    expect(fittingChipCount(widths, row, more)).toBe(fit),
  );
});
