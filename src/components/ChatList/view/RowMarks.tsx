// The small marks of a row: the avatar (or the self chat's icon), the provider's icon and the unread badge.
import { Bookmark, Globe } from 'lucide-react';
import { rowChannelCodeOf } from '../../../api/decoders/chat';
import type { AnyRecord } from '../../../api/records';
import { stringOrNumberText } from '../../../lib/values';
import { cn, UserAvatarWithStatus } from '../../../tolvane/ui';
import { MessengerMark, messengerOf } from '../../../tolvane/ui/messengerMark';
import { providerTitleOf, type UnreadBadge } from './rowFormat';
import { LIST_VIEW_TEXTS as T } from './texts';

export function ProviderMark({ row, size = 14 }: { row: AnyRecord; size?: number }) {
  const icon = stringOrNumberText(row.providerIcon);
  const title = providerTitleOf(row);
  if (icon) return <img className="qz-chat-row__provider" src={icon} alt="" title={title} width={size} height={size} />;
  const messenger = messengerOf(rowChannelCodeOf(row), row.providerProvider, row.providerTitle);
  if (messenger) {
    const named = stringOrNumberText(row.providerTitle) || messenger.name;
    return <MessengerMark className="qz-chat-row__provider" messenger={messenger} size={size} title={named} />;
  }
  return <Globe className="qz-chat-row__provider" size={size} aria-label={title} role="img" />;
}

export interface RowAvatarProps {
  row: AnyRecord;
  self: boolean;
  compact: boolean;
  name: string;
  online: boolean;
}

export function RowAvatar({ row, self, compact, name, online }: RowAvatarProps) {
  if (self)
    return (
      <span className="qz-chat-row__self-icon" role="img" aria-label={T.favorites}>
        <Bookmark size={compact ? 20 : 22} />
      </span>
    );
  return (
    <UserAvatarWithStatus
      className="qz-chat-row__avatar"
      avatar={stringOrNumberText(row.chatIcon) || null}
      userName={name}
      isOnline={online}
    />
  );
}

export function UnreadMark({ unread }: { unread: UnreadBadge | null }) {
  if (!unread) return null;
  return (
    <span className={cn('qz-chat-row__unread', unread.dot && 'qz-chat-row__unread--dot')} title={unread.title}>
      {unread.text}
    </span>
  );
}
