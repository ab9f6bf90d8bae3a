// One message: the row (`MessageItem`) with its attributes, highlight and selection, and the bubble
// (`MessageBubble`) with its captions, text, tags, time and the ways to open the message menu.
// Rows carry only their own BEM classes: joined by classnames, with no utility-class merging on the row path.
import classNames from 'classnames';
import { memo, useMemo, useRef } from 'react';
import { articleDocumentOf } from '../../api/decoders/article';
import { clientKeyOf, messageFieldsOf } from '../../api/decoders/message';
import type { AnyRecord } from '../../api/records';
import { UserAvatar } from '../../tolvane/ui/avatar';
import { MessageArticle, withoutArticleMedia } from '../Articles/MessageArticle';
import { MessageTagRow } from '../MessageTags/MessageTagRow';
import { MessageDocuments, MessageImages } from './attachments';
import { BubbleCaptions, BubbleMeta, MenuButton } from './BubbleParts';
import { bubbleLookOf } from './bubbleFields';
import { BUBBLE_TEXTS, isHiddenMessage, isOwnSide, isSelectable, type BubbleContext } from './bubbleModel';
import { BubbleCallCard, BubbleEntityCards } from './cards/BubbleCards';
import { MessageInlineKeyboard } from '../BotKeyboards/MessageInlineKeyboard';
import { MessageCommentsButton } from './CommentsButton';
import { cardsReplaceText } from './cards/bubbleCards';
import { MessageText } from './MessageText';
import { OutboxFailure } from './OutboxFailure';
import { RichMessageBody } from './rich/RichMessageBody';
import { useTimelineContext } from './timelineContext';
import { chatMessageIdOf, domMessageId, messageKey } from './timelineModel';
import { useBubblePointer } from './useBubblePointer';
import type { MessageDeleteFn } from './useConfirmDelete';
import { useMessageHighlight } from './useMessageHighlight';
import { useMessageMenu } from './useMessageMenu';
import { useReadRegistration } from './readTracking/readTrackerContext';

export type { MessageDeleteFn } from './useConfirmDelete';

export interface MessageBubbleProps {
  message: AnyRecord;
  messageDelete?: MessageDeleteFn;
  actionsDisabled?: boolean;
  onSelect?: (message: AnyRecord) => void;
  groupStart: boolean;
  groupEnd: boolean;
}

function MessageBubbleInner({
  message,
  messageDelete,
  actionsDisabled = false,
  onSelect,
  groupStart,
}: MessageBubbleProps) {
  const context = useTimelineContext();
  const bubbleRef = useRef<HTMLDivElement>(null);
  const bubbleContext: BubbleContext = {
    isStaff: context.isStaff,
    ownBotSelfDialog: context.ownBotSelfDialog,
    groupChat: context.groupChat,
  };
  const look = bubbleLookOf(message, bubbleContext, groupStart);
  const { own, media, content, emojiOnly, minWidth } = look;
  const menu = useMessageMenu({ message, own, actionsDisabled, bubbleRef, messageDelete });
  const openMenu = menu.available ? menu.openMenu : undefined;
  const pointer = useBubblePointer({ message, actionsDisabled, onSelect, bubbleRef, openMenu });

  const hasArticle = articleDocumentOf(message.rich) !== null;
  // The files an article shows inside itself are not listed again under the bubble.
  const attached = useMemo(() => withoutArticleMedia(message), [message]);

  if (menu.deleting) return null;
  // A refused send (its placeholder): the client id its actions act on.
  const failedSend = look.outbox === 'failed' && look.id < 0 ? clientKeyOf(message) : '';
  return (
    <div
      ref={bubbleRef}
      className={classNames(
        'qz-msg__bubble',
        look.compactMeta && 'qz-msg__bubble--compact',
        emojiOnly && 'qz-msg__bubble--emoji',
        media && !content && 'qz-msg__bubble--media',
        menu.menuOpen && 'qz-msg__bubble--menu-open',
      )}
      data-qzchat-message-bubble="true"
      data-qz-object-view="medium"
      data-qzchat-media-mode={look.mediaMode}
      data-outbox-status={look.outbox}
      data-qzchat-outbox-failure={failedSend ? 'true' : undefined}
      style={minWidth > 0 ? { minWidth: `min(${minWidth}px, calc(100cqi - 48px))` } : undefined}
      {...pointer}
    >
      <MessageImages message={attached} />
      <BubbleCaptions look={look} />
      <MessageDocuments message={attached} />
      <BubbleEntityCards message={message} />
      {cardsReplaceText(message) || hasArticle ? null : <MessageText message={message} />}
      <BubbleCallCard message={message} />
      {hasArticle ? <MessageArticle message={message} /> : <RichMessageBody message={message} />}
      <MessageTagRow messageId={look.id} />
      <BubbleMeta look={look} message={message} />
      {failedSend ? <OutboxFailure clientMessageId={failedSend} reason={look.outboxError} /> : null}
      {menu.available ? (
        <MenuButton open={menu.menuOpen} onPointerDown={menu.onMenuPointerDown} onClick={menu.onMenuClick} />
      ) : null}
    </div>
  );
}

export const MessageBubble = memo(MessageBubbleInner);

export interface MessageItemProps {
  message: AnyRecord;
  messageDelete?: MessageDeleteFn;
  selectionMode?: boolean;
  selected?: boolean;
  onToggleSelect?: (message: AnyRecord) => void;
  /** In selection mode a right click opens the selection's menu at the pointer. */
  onSelectionMenu?: (x: number, y: number) => void;
  groupStart: boolean;
  groupEnd: boolean;
  actionsDisabled?: boolean;
}

function MessageItemInner({
  message,
  messageDelete,
  selectionMode = false,
  selected = false,
  onToggleSelect,
  onSelectionMenu,
  groupStart,
  groupEnd,
  actionsDisabled = false,
}: MessageItemProps) {
  const context = useTimelineContext();
  const { highlighted, highlightKind, searchHit, searchActive } = useMessageHighlight(message);
  const rowRef = useReadRegistration<HTMLDivElement>(message);
  const bubbleContext = useMemo(
    () => ({ isStaff: context.isStaff, ownBotSelfDialog: context.ownBotSelfDialog, groupChat: context.groupChat }),
    [context.isStaff, context.ownBotSelfDialog, context.groupChat],
  );
  if (isHiddenMessage(message)) return null;
  const own = isOwnSide(message, bubbleContext);
  const chatId = chatMessageIdOf(message);
  const showAvatar = context.groupChat && !own;
  const { userName, avatar } = messageFieldsOf(message);
  // Rows selection cannot hold (system, suggested, callback, comment rows) get neither a check nor a toggle.
  const selectable = selectionMode && isSelectable(message);

  return (
    // In selection mode a click anywhere on the row toggles it; the check button is the keyboard's way.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div
      ref={rowRef}
      className={classNames(
        'qz-msg',
        own ? 'qz-msg--own' : 'qz-msg--other',
        groupStart && 'qz-msg--group-start',
        groupEnd && 'qz-msg--group-end',
        highlighted && (highlightKind === 'pin' ? 'qz-msg--pin-highlight' : 'qz-msg--highlight'),
        searchHit && 'qz-msg--search-hit',
        searchActive && 'qz-msg--search-active',
        selectionMode && 'qz-msg--selecting',
        selected && 'qz-msg--selected',
      )}
      data-qzchat-message-shell="true"
      data-message-key={messageKey(message)}
      data-message-id={domMessageId(message)}
      data-chat-message-id={chatId ? String(chatId) : ''}
      data-own={own ? '1' : '0'}
      data-qzchat-recording-anchor="message"
      data-qzchat-recording-id={String(message.id)}
      data-forward-selected={selected ? '1' : '0'}
      data-message-selected={selected ? '1' : '0'}
      onClick={
        selectable
          ? (event) => {
              if ((event.target as Element).closest('.qz-msg__check')) return;
              onToggleSelect?.(message);
            }
          : undefined
      }
      onContextMenu={
        selectionMode && onSelectionMenu
          ? (event) => {
              event.preventDefault();
              onSelectionMenu(event.clientX, event.clientY);
            }
          : undefined
      }
    >
      {selectable ? (
        <button
          type="button"
          className="qz-msg__check"
          aria-pressed={selected}
          aria-label={selected ? BUBBLE_TEXTS.unselectMessage : BUBBLE_TEXTS.selectMessage}
          onClick={() => onToggleSelect?.(message)}
        />
      ) : selectionMode ? (
        <span className="qz-msg__check qz-msg__check--none" aria-hidden="true" />
      ) : null}
      {showAvatar ? (
        <div className="qz-msg__avatar">
          {groupEnd ? <UserAvatar className="qz-msg__avatar-image" avatar={avatar} userName={userName} /> : null}
        </div>
      ) : null}
      <div className="qz-msg__group" data-qzchat-message-selection-target="true">
        <MessageBubble
          message={message}
          messageDelete={messageDelete}
          actionsDisabled={actionsDisabled || selectionMode}
          onSelect={onToggleSelect}
          groupStart={groupStart}
          groupEnd={groupEnd}
        />
        {(message.keyboard as { type?: unknown } | undefined)?.type === 'inline' ? (
          <MessageInlineKeyboard message={message} keyboard={message.keyboard} readOnly={selectionMode} />
        ) : null}
        <MessageCommentsButton message={message} disabled={actionsDisabled || selectionMode} />
      </div>
    </div>
  );
}

export const MessageItem = memo(MessageItemInner);
