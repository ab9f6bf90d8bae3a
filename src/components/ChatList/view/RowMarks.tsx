// The small marks of a row: the avatar (or the self chat's icon), the provider's icon and the unread badge.
import { Bookmark, Globe } from 'lucide-react';
import { rowChannelCodeOf } from '../../../api/decoders/chat';
import type { AnyRecord } from '../../../api/records';
import { stringOrNumberText } from '../../../lib/values';
import { avatarColorIndex, avatarInitials, avatarSourceOf, cn, UI_TEXTS } from '../../../tolvane/ui';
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

const PICTURE_LOADED_ATTR = 'data-qzchat-loaded';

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
  return <RowPicture source={avatarSourceOf(stringOrNumberText(row.chatIcon))} name={name} online={online} />;
}

/**
 * The user avatar of a row, lighter than the UI kit's (no state, no effects: rows mount while the list scrolls):
 * the picture, sized by the avatar before it loads, lies over the initials and hides them once loaded; a picture
 * that fails to load is hidden. The initials' colours are one of the palette's rules (`rowPaint.css`), chosen by
 * an attribute: a recycled row changes no inline style.
 */
function RowPicture({ source, name, online }: { source: string; name: string; online: boolean }) {
  return (
    <span
      className="qz-ui-avatar qz-ui-user-avatar qz-chat-row__avatar"
      role={name ? 'img' : undefined}
      aria-label={name || undefined}
    >
      {source ? (
        <img
          key={source}
          className="qz-ui-avatar__image qz-chat-row__picture"
          src={source}
          alt=""
          decoding="async"
          onLoad={(event) => event.currentTarget.setAttribute(PICTURE_LOADED_ATTR, '')}
          onError={(event) => {
            event.currentTarget.hidden = true;
          }}
        />
      ) : null}
      <span
        className="qz-ui-avatar__fallback qz-ui-user-avatar__fallback"
        data-qzchat-tone={avatarColorIndex(name)}
        aria-hidden="true"
      >
        {avatarInitials(name)}
      </span>
      {online ? (
        <span className="qz-ui-avatar__badge" role="img" aria-label={UI_TEXTS.online} title={UI_TEXTS.online} />
      ) : null}
    </span>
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
