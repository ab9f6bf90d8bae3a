// The channel badges in the bubble's meta row. Icons load only from http(s) addresses; relative ones resolve
// against the backend.
import { memo, useMemo } from 'react';
import type { AnyRecord } from '../../../api/records';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { safeExternalUrl, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { useAppSelector } from '../../../store/hooks';
import { useTimelineContext } from '../timelineContext';
import { channelBadgesOf, type ChannelBadge } from './channelBadges';
import { CHANNEL_TEXTS } from './texts';

function iconSource(icon: string): string {
  if (!icon) return '';
  const resolved = resolveApiUrl(icon);
  // A path the backend did not make absolute has no address to load from.
  return /^https?:\/\//i.test(resolved) ? (safeExternalUrl(resolved, { schemes: WEB_LINK_SCHEMES }) ?? '') : '';
}

function Badge({ badge }: { badge: ChannelBadge }) {
  if (badge.text) {
    return (
      <li className="qz-msg-channel qz-msg-channel--text" title={badge.title}>
        {badge.text}
      </li>
    );
  }
  return (
    <li className="qz-msg-channel" title={badge.title}>
      <img src={badge.icon} alt={badge.title} width={14} height={14} loading="lazy" />
    </li>
  );
}

function ChannelBadgesInner({ message }: { message: AnyRecord }) {
  const { groupChat } = useTimelineContext();
  const ownAccount = useAppSelector((state) => state.chat.activeChatMeta?.channel_account_uuid);
  const badges = useMemo(
    () => channelBadgesOf(message, ownAccount, groupChat, iconSource),
    [message, ownAccount, groupChat],
  );
  if (badges.length === 0) return null;
  return (
    <ul
      className="qz-msg-channels"
      aria-label={CHANNEL_TEXTS.list}
      data-qzchat-message-channels="true"
      data-qzchat-message-channel-count={String(badges.length)}
      data-qzchat-message-channel-text={badges.some((badge) => badge.text) ? 'true' : undefined}
    >
      {badges.map((badge) => (
        <Badge key={badge.key} badge={badge} />
      ))}
    </ul>
  );
}

export const ChannelBadges = memo(ChannelBadgesInner);
