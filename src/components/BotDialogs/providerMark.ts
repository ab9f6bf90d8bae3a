// A provider's letters: the catalogue's for a known channel, else the first two of channel, provider or title.
import type { ProviderItem } from '../BotsView/botsModel';
import { getChannelProvider, resolveChannelProviderKey } from '../../api/settings';

export function providerMarkOf(item: ProviderItem): string {
  const key = resolveChannelProviderKey(`${item.channel}_${item.provider}`) ?? resolveChannelProviderKey(item.channel);
  if (key) return getChannelProvider(key).fallback;
  return (item.channel || item.provider || item.title).slice(0, 2).toUpperCase();
}
