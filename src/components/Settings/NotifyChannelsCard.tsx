// The notification channels of the profile: browser push and the messengers the user may subscribe through.
import { BellRing } from 'lucide-react';
import { useEffect, useState } from 'react';
import type { ProfileEndpoint } from '../../api/decoders/settingsProfile';
import { apiClient } from '../../api/client';
import { backendErrorText } from '../../api/errors';
import { asRecord } from '../../api/records';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { openSafeLink } from '../../lib/safeLink';
import { ToneButton, toast } from '../../tolvane/ui';
import { enablePageNotifications, pageNotificationsDenied, pageNotificationsOn } from './pageNotifications';
import { PROFILE_SCREEN_TEXTS as T } from './texts';

export const SUBSCRIBE_LINK_PATH = '/api/ChannelConnectors/subscribe/create/link';

function EndpointIcon({ src }: { src: string }) {
  const [broken, setBroken] = useState(false);
  if (!src || broken) return <BellRing size={18} aria-hidden="true" className="qz-settings-endpoint__icon" />;
  return <img className="qz-settings-endpoint__icon" src={src} alt="" onError={() => setBroken(true)} />;
}

async function subscribeLink(uuid: string): Promise<void> {
  const response = await apiClient.post<unknown>(
    resolveApiUrl(SUBSCRIBE_LINK_PATH),
    { channel_account_uuid: uuid },
    { suppressErrorAlert: true },
  );
  const body = asRecord(response.data) ?? {};
  const link = typeof body.link === 'string' ? body.link : '';
  if (!body.success || !link) throw new Error(typeof body.err === 'string' && body.err ? body.err : T.linkFailed);
  if (openSafeLink(link, { base: resolveApiUrl('/') }) !== 'opened') throw new Error(T.linkFailed);
}

export function NotifyChannelsCard({ endpoints, onReload }: { endpoints: ProfileEndpoint[]; onReload: () => void }) {
  const [subscribed, setSubscribed] = useState<boolean | null>(null);
  const [busy, setBusy] = useState('');
  useEffect(() => {
    let alive = true;
    void pageNotificationsOn().then(
      (value) => alive && setSubscribed(value),
      () => alive && setSubscribed(false),
    );
    return () => {
      alive = false;
    };
  }, []);

  const run = async (entry: ProfileEndpoint): Promise<void> => {
    if (!entry.uuid) {
      toast.error(T.noUuid);
      return;
    }
    setBusy(entry.key);
    try {
      if (entry.connectMode === 'in_browser') {
        const problem = await enablePageNotifications();
        if (problem) throw new Error(problem);
        setSubscribed(true);
        onReload();
      } else {
        await subscribeLink(entry.uuid);
      }
    } catch (error) {
      toast.error(error instanceof Error && error.message ? error.message : backendErrorText(error, T.linkFailed));
    } finally {
      setBusy('');
    }
  };

  const connectedOf = (entry: ProfileEndpoint) =>
    entry.connectMode === 'in_browser' ? subscribed === true : entry.fromItems;
  const sorted = [...endpoints].sort((a, b) => Number(connectedOf(b)) - Number(connectedOf(a)));
  return (
    <section className="qz-settings-card" aria-label={T.channelsTitle}>
      <h3 className="qz-settings-card__title">{T.channelsTitle}</h3>
      <ul className="qz-settings-endpoints">
        {sorted.map((entry) => (
          <li key={entry.key} className="qz-settings-endpoint">
            <EndpointIcon src={entry.icon} />
            <span className="qz-settings-endpoint__title">{entry.title}</span>
            {connectedOf(entry) ? (
              <span className="qz-settings-tag" title={T.connectedTitle}>
                {T.connected}
              </span>
            ) : (
              <EndpointButton entry={entry} busy={busy === entry.key} pending={subscribed === null} onRun={run} />
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}

function EndpointButton(props: {
  entry: ProfileEndpoint;
  busy: boolean;
  pending: boolean;
  onRun: (entry: ProfileEndpoint) => Promise<void>;
}) {
  const { entry, busy, pending } = props;
  const browser = entry.connectMode === 'in_browser';
  const denied = browser && pageNotificationsDenied();
  const label = browser
    ? busy
      ? T.enabling
      : pending
        ? T.checking
        : denied
          ? T.blocked
          : T.allow
    : busy
      ? T.opening
      : T.subscribe;
  return (
    <ToneButton
      tone="secondary"
      disabled={!entry.uuid || busy || (browser && pending) || denied}
      onClick={() => void props.onRun(entry)}
    >
      {label}
    </ToneButton>
  );
}
