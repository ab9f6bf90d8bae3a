// Binding a free channel to a bot and unbinding one: the snapshot's checked action with the bot and the channel.
import { apiClient } from '../../api/client';
import { resolveApiUrl } from '../../api/runtimeAccess';
import type { ProviderItem, ProviderSnapshot } from '../BotsView/botsModel';
import { BOTS_TEXTS } from '../BotsView/texts';

const QUIET = { suppressErrorAlert: true, timeout: 15000 };

async function post(snapshot: ProviderSnapshot, item: ProviderItem, kind: 'bind' | 'unbind'): Promise<void> {
  const action = snapshot.actions[kind];
  if (!action) throw new Error(BOTS_TEXTS.actionUnavailable);
  await apiClient.post(
    resolveApiUrl(action.url),
    { bot_code: snapshot.botCode, channel_account_uuid: item.channelAccountUuid },
    QUIET,
  );
}

export const bindProvider = (snapshot: ProviderSnapshot, item: ProviderItem) => post(snapshot, item, 'bind');
export const unbindProvider = (snapshot: ProviderSnapshot, item: ProviderItem) => post(snapshot, item, 'unbind');
