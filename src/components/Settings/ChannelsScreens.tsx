// The organisation's channels and the screen of one channel with its operator-mode switch.
import { ChevronRight } from 'lucide-react';
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import {
  channelProviderIcon,
  channelProviderIconBaseUrl,
  channelsCache,
  channelShortTitle,
  isSettingsAccessDenied,
} from '../../api/settings';
import { PlainButton, useLeftScreens } from '../../tolvane/ui';
import { ChannelProviderIcon } from '../../tolvane/ui/providerIcon';
import { ChannelOperatorToggle } from './ChannelOperatorToggle';
import { SETTINGS_TEXTS as T } from './texts';

const subscribeChannels = (listener: () => void) => channelsCache.subscribe(listener);
const readChannels = () => channelsCache.get();
const useCachedChannels = () => useSyncExternalStore(subscribeChannels, readChannels);

export function ChannelsScreen() {
  const { push } = useLeftScreens();
  const rows = useCachedChannels();
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    channelsCache.refresh().then(
      () => setFailed(false),
      () => setFailed(true),
    );
  }, []);
  if (!rows) return failed ? <p className="qz-settings-note">{T.channelsFailed}</p> : null;
  const base = channelProviderIconBaseUrl();
  return (
    <div className="qz-settings-entries" data-qzchat-settings-channels="true">
      {rows.map((row) => {
        const title = row.title || row.username || row.channel || T.channelFallback;
        return (
          <button
            type="button"
            key={row.channel_account_uuid}
            className="qz-settings-entry"
            onClick={() => push({ id: 'settings.channel', payload: row.channel_account_uuid, title })}
          >
            <ChannelProviderIcon definition={channelProviderIcon(row)} baseUrl={base} />
            <span className="qz-settings-entry__label">{title}</span>
            <span className="qz-settings-entry__value">{row.is_operator_channel ? T.operators : T.bot}</span>
            <ChevronRight size={16} aria-hidden="true" />
          </button>
        );
      })}
    </div>
  );
}

type ChannelState = 'loading' | 'ready' | 'missing' | 'forbidden' | 'failed';

export function ChannelScreen({ uuid }: { uuid: string }) {
  const rows = useCachedChannels();
  const row = rows?.find((entry) => entry.channel_account_uuid === uuid) ?? null;
  const [state, setState] = useState<ChannelState>(() =>
    !uuid ? 'missing' : channelsCache.find(uuid) ? 'ready' : 'loading',
  );
  const load = useCallback(() => {
    if (!uuid) return setState('missing');
    channelsCache.refresh().then(
      (list) => setState(list.some((entry) => entry.channel_account_uuid === uuid) ? 'ready' : 'missing'),
      (error: unknown) => setState(isSettingsAccessDenied(error) ? 'forbidden' : 'failed'),
    );
  }, [uuid]);
  useEffect(load, [load]);
  if (state === 'loading') return null;
  const head = row ? [channelShortTitle(row), row.username || row.account_id].filter(Boolean).join(' · ') : '';
  return (
    <div className="qz-settings-channel" data-qzchat-channel-screen={uuid}>
      {head ? <p className="qz-settings-channel__head">{head}</p> : null}
      {state === 'ready' && row ? (
        <ChannelOperatorToggle
          key={`${uuid}:${row.is_operator_channel}`}
          uuid={uuid}
          initial={row.is_operator_channel}
        />
      ) : state === 'failed' ? (
        <div className="qz-settings-note">
          <p>{T.failed}</p>
          <PlainButton className="qz-settings-link-button" onClick={load}>
            {T.retry}
          </PlainButton>
        </div>
      ) : (
        <p className="qz-settings-note">{state === 'forbidden' ? T.forbidden : T.missing}</p>
      )}
    </div>
  );
}
