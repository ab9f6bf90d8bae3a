import { describe, expect, it } from 'vitest';
import { connectorOf } from '../../../api/decoders/channelConnector';
import { connectorHasService, connectorMatchesProvider, resolveChannelProviderKey } from '../../../api/settings';
import { keepConnected, nextStageOf, providerLists } from './wizardModel';

const keys = (list: Array<{ key: string }>) => list.map((entry) => entry.key);

describe('providerLists', () => {
  it('puts the featured first and the rest behind "Ещё"', () => {
    const lists = providerLists(['telegram-bot', 'max-bot', 'vk'], 'rest');
    expect(keys(lists.primary)).toEqual(['telegram-bot', 'max-bot', 'vk']);
    expect(keys(lists.secondary)).toEqual(['telegram-user', 'whatsapp', 'max-user', 'avito', 'email']);
  });

  it.each([
    [undefined, 'rest', 8, 0],
    [['tg', 'telegram', 'MAX'], undefined, 8, 0],
    [undefined, ['email', 'smtp'], 7, 1],
  ] as const)('featured %j, secondary %j → %i and %i', (featured, secondary, primary, rest) => {
    const lists = providerLists(featured, secondary);
    expect([lists.primary.length, lists.secondary.length]).toEqual([primary, rest]);
  });

  it('resolves aliases and drops duplicates', () => {
    expect(keys(providerLists(['tg', 'telegram', ' MAX '], undefined).primary).slice(0, 3)).toEqual([
      'telegram-bot',
      'max-user',
      'telegram-user',
    ]);
    expect(resolveChannelProviderKey('telegram_userapi')).toBe('telegram-user');
    expect(resolveChannelProviderKey('viber')).toBeNull();
  });
});

describe('connectors and providers', () => {
  const connector = (fields: Record<string, unknown>) => connectorOf({ id: 1, ...fields })!;

  it('matches the api variant only when given', () => {
    expect(connectorMatchesProvider(connector({ channel: 'max', provider: 'userapi' }), 'max-user')).toBe(true);
    expect(
      connectorMatchesProvider(connector({ channel: 'max', provider: 'userapi', api_variant: 'other' }), 'max-user'),
    ).toBe(false);
  });

  it('e-mail has no new connection; an attached service is kept once', () => {
    expect(nextStageOf('email', false)).toBe('accounts');
    expect(nextStageOf('vk', false)).toBe('setup');
    const first = connector({ services_connected: [{ service: 'Chat', is_active: 0 }] });
    expect(connectorHasService(first, 'chat')).toBe(false);
    const kept = keepConnected([first], first, 'Chat');
    expect(kept).toHaveLength(1);
    expect(connectorHasService(kept[0], 'Chat')).toBe(true);
  });
});
