// One message: the row (`MessageItem`) with its attributes, highlight and selection, and the bubble
// (`MessageBubble`) with its captions, text, tags, time and the ways to open the message menu.
import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type MouseEvent,
  type PointerEvent,
} from 'react';
import type { AnyRecord } from '../../api/records';
import { avatarColorPair, cn, UserAvatar } from '../../tolvane/ui';
import { useChatScroll } from '../ChatScroll';
import { MessageTagRow } from '../MessageTags/MessageTagRow';
import {
  BUBBLE_TEXTS,
  actorCaption,
  deleteConfirmTitle,
  editMark,
  forwardedCaption,
  hasContent,
  hasRich,
  hasVisualMedia,
  isEmojiOnly,
  isHiddenMessage,
  isOwnSide,
  isSelectable,
  minimumBubbleWidth,
  operatorSignature,
  type BubbleContext,
} from './bubbleModel';
import { closeMessageMenu, currentMessageMenu, openMessageMenu, type MessageMenuEntry } from './messageMenu';
import { MessageText } from './MessageText';
import { useTimelineContext } from './timelineContext';
import { chatMessageIdOf, domMessageId, messageKey, timeLabel } from './timelineModel';

export type MessageDeleteFn = (messageId: number) => boolean | Promise<boolean>;

const LONG_PRESS_MS = 450;
const LONG_PRESS_SLOP_PX = 10;
const NO_CONTEXT_MENU = 'input, textarea, [contenteditable=""], [contenteditable="true"], [data-qz-media-viewer]';
const NO_LONG_PRESS =
  'a, button, input, textarea, select, [role="button"], [role="link"], [contenteditable=""], [contenteditable="true"], [data-qz-command], audio, video, iframe';

export interface MessageBubbleProps {
  message: AnyRecord;
  messageDelete?: MessageDeleteFn;
  actionsDisabled?: boolean;
  onSelect?: (message: AnyRecord) => void;
  groupStart: boolean;
  groupEnd: boolean;
}

function nameColour(name: string): CSSProperties {
  const [, strong] = avatarColorPair(name);
  return { '--qz-msg-sender-colour': strong } as CSSProperties;
}

function MessageBubbleInner({
  message,
  messageDelete,
  actionsDisabled = false,
  onSelect,
  groupStart,
}: MessageBubbleProps) {
  const context = useTimelineContext();
  const { scrollToMessage } = useChatScroll();
  const bubbleRef = useRef<HTMLDivElement>(null);
  const menuButtonRef = useRef<HTMLButtonElement>(null);
  const menuEntry = useRef<MessageMenuEntry | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const touch = useRef<{ x: number; y: number; timer: ReturnType<typeof setTimeout> | null; long: boolean } | null>(
    null,
  );
  const swallowNext = useRef(false);
  const buttonPressed = useRef(false);

  const bubbleContext: BubbleContext = {
    isStaff: context.isStaff,
    ownBotSelfDialog: context.ownBotSelfDialog,
    groupChat: context.groupChat,
  };
  const own = isOwnSide(message, bubbleContext);
  const media = hasVisualMedia(message);
  const content = hasContent(message);
  const rich = hasRich(message);
  const emojiOnly = isEmojiOnly(message);
  const signature = groupStart && !own ? operatorSignature(message) : null;
  const actor = actorCaption(message, bubbleContext, own, groupStart);
  const forwarded = forwardedCaption(message);
  const edit = editMark(message, context.isStaff);
  const files = Array.isArray(message.files) ? message.files : [];
  const entities = Array.isArray(message.entities) ? message.entities : [];
  const reply = message.replyTo as AnyRecord | undefined;
  const meta = (message.meta ?? {}) as AnyRecord;
  const userName = typeof message.userName === 'string' ? message.userName : '';
  const showSender = context.groupChat && groupStart && !own && !(media && !content) && userName !== '';
  const compactMeta =
    !media &&
    !rich &&
    !reply &&
    files.length === 0 &&
    entities.length === 0 &&
    !signature &&
    !actor &&
    !forwarded &&
    !edit &&
    !meta.call_transcript_sequence &&
    !meta.call_voice &&
    !emojiOnly;
  const mediaMode = media ? (content ? 'caption' : 'media-only') : undefined;
  const minWidth = rich ? 0 : minimumBubbleWidth({ commentsWidth: 0, keyboard: message.keyboard, callCard: false });
  const id = Number(message.id);

  const closeMenu = useCallback(() => {
    const entry = menuEntry.current;
    menuEntry.current = null;
    setMenuOpen(false);
    if (entry) closeMessageMenu(entry);
  }, []);

  const confirmDelete = useCallback(async () => {
    closeMenu();
    if (!messageDelete) return;
    const confirmed = await context.confirm({
      title: deleteConfirmTitle(message),
      confirmLabel: BUBBLE_TEXTS.deleteConfirm,
      cancelLabel: BUBBLE_TEXTS.deleteCancel,
      tone: 'danger',
    });
    if (!confirmed) return;
    setDeleting(true);
    let removed = false;
    try {
      removed = await messageDelete(id);
    } catch {
      removed = false;
    }
    if (!removed) setDeleting(false);
  }, [closeMenu, context, id, message, messageDelete]);

  const openMenu = useCallback(
    (options: {
      point?: { x: number; y: number };
      placement?: 'left' | 'right';
      extra?: MessageMenuEntry['context'];
    }) => {
      if (actionsDisabled) return;
      const entry: MessageMenuEntry = {
        message,
        sessionId: context.chatId,
        anchor: bubbleRef.current,
        container: context.containerRef.current,
        placement: options.placement ?? (own ? 'left' : 'right'),
        point: options.point,
        context: options.extra,
        onClose: () => {
          if (menuEntry.current === entry) {
            menuEntry.current = null;
            setMenuOpen(false);
          }
        },
        onDeleteMessage: () => void confirmDelete(),
      };
      menuEntry.current = entry;
      setMenuOpen(true);
      openMessageMenu(entry);
    },
    [actionsDisabled, message, context.chatId, context.containerRef, own, confirmDelete],
  );

  // The entry goes with the bubble.
  useEffect(
    () => () => {
      const entry = menuEntry.current;
      if (entry && currentMessageMenu() === entry) closeMessageMenu(entry);
    },
    [],
  );

  const toggleMenu = useCallback(() => {
    if (menuEntry.current && currentMessageMenu() === menuEntry.current) closeMenu();
    else openMenu({});
  }, [closeMenu, openMenu]);

  const onMenuPointerDown = useCallback(() => {
    buttonPressed.current = true;
    toggleMenu();
  }, [toggleMenu]);
  const onMenuClick = useCallback(() => {
    if (buttonPressed.current) {
      buttonPressed.current = false;
      return;
    }
    toggleMenu();
  }, [toggleMenu]);

  const onContextMenu = useCallback(
    (event: MouseEvent<HTMLDivElement>) => {
      if (swallowNext.current) {
        swallowNext.current = false;
        event.preventDefault();
        return;
      }
      if (actionsDisabled) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest(NO_CONTEXT_MENU)) return;
      event.preventDefault();
      const file = target?.closest<HTMLElement>('[data-qz-file-id]') ?? null;
      const link = file ? null : target?.closest('a');
      const selection = window.getSelection();
      const selected =
        selection && !selection.isCollapsed && bubbleRef.current?.contains(selection.anchorNode)
          ? selection.toString()
          : '';
      const extra: MessageMenuEntry['context'] = {};
      if (file) {
        extra.attachmentId = file.getAttribute('data-qz-file-id') ?? undefined;
        extra.onOpenAttachment = () => file.click();
      }
      if (selected) extra.selectedText = selected;
      const href = link?.getAttribute('href');
      if (href && !link?.hasAttribute('data-qz-command')) extra.linkUrl = href;
      openMenu({ point: { x: event.clientX, y: event.clientY }, placement: 'right', extra });
    },
    [actionsDisabled, openMenu],
  );

  const clearTouch = () => {
    if (touch.current?.timer) clearTimeout(touch.current.timer);
    touch.current = null;
  };
  const onPointerDown = useCallback(
    (event: PointerEvent<HTMLDivElement>) => {
      if (event.pointerType !== 'touch' || !event.isPrimary || actionsDisabled) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest(NO_LONG_PRESS)) return;
      const state = {
        x: event.clientX,
        y: event.clientY,
        timer: null as ReturnType<typeof setTimeout> | null,
        long: false,
      };
      state.timer = setTimeout(() => {
        state.long = true;
        swallowNext.current = true;
        if (onSelect && isSelectable(message)) onSelect(message);
      }, LONG_PRESS_MS);
      touch.current = state;
    },
    [actionsDisabled, message, onSelect],
  );
  const onPointerMove = useCallback((event: PointerEvent<HTMLDivElement>) => {
    const state = touch.current;
    if (!state) return;
    if (Math.hypot(event.clientX - state.x, event.clientY - state.y) > LONG_PRESS_SLOP_PX) clearTouch();
  }, []);
  const onPointerUp = useCallback(
    (event: PointerEvent<HTMLDivElement>) => {
      const state = touch.current;
      if (!state) return;
      clearTouch();
      if (state.long) return;
      const target = event.target instanceof Element ? event.target : null;
      // A quick tap on an image is the image's.
      if (target?.closest('img, [data-qz-file-id]')) return;
      swallowNext.current = true;
      openMenu({});
    },
    [openMenu],
  );
  const onClickCapture = useCallback((event: MouseEvent<HTMLDivElement>) => {
    if (!swallowNext.current) return;
    swallowNext.current = false;
    event.preventDefault();
    event.stopPropagation();
  }, []);

  if (deleting) return null;
  const time = timeLabel(message.date);
  const outbox = typeof message.client_outbox_status === 'string' ? message.client_outbox_status : undefined;

  return (
    <div
      ref={bubbleRef}
      className={cn(
        'qz-msg__bubble',
        compactMeta && 'qz-msg__bubble--compact',
        emojiOnly && 'qz-msg__bubble--emoji',
        media && !content && 'qz-msg__bubble--media',
        menuOpen && 'qz-msg__bubble--menu-open',
      )}
      data-qzchat-message-bubble="true"
      data-qz-object-view="medium"
      data-qzchat-media-mode={mediaMode}
      data-outbox-status={outbox}
      style={minWidth > 0 ? { minWidth: `min(${minWidth}px, calc(100cqi - 48px))` } : undefined}
      onContextMenu={onContextMenu}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={clearTouch}
      onClickCapture={onClickCapture}
    >
      {showSender ? (
        <div className="qz-msg__sender" style={nameColour(userName)}>
          {userName}
        </div>
      ) : null}
      {signature ? (
        <div className="qz-msg__signature" title={BUBBLE_TEXTS.operatorTitle(signature.name)}>
          <UserAvatar className="qz-msg__signature-avatar" avatar={signature.avatar} userName={signature.name} />
          <span>{signature.name}</span>
        </div>
      ) : null}
      {actor ? <div className="qz-msg__caption">{actor}</div> : null}
      {forwarded ? <div className="qz-msg__caption qz-msg__caption--forwarded">{forwarded}</div> : null}
      {reply ? (
        <button
          type="button"
          className="qz-msg__reply"
          onClick={() => scrollToMessage(Number(reply.id), undefined, { behavior: 'smooth' })}
        >
          <span className="qz-msg__reply-name">{String(reply.userName ?? '')}</span>
          <span className="qz-msg__reply-text">{String(reply.text ?? '')}</span>
        </button>
      ) : null}
      {/* Attachments, entity cards, call cards and rich bodies render here once their parts land. */}
      <MessageText message={message} />
      <MessageTagRow messageId={id} />
      <div className="qz-msg__meta">
        {edit ? (
          <span className="qz-msg__edited" title={edit.title} aria-label={BUBBLE_TEXTS.editedAria}>
            {edit.label}
          </span>
        ) : null}
        {time ? (
          <time className="qz-msg__time" dateTime={String(message.date ?? '')}>
            {time}
          </time>
        ) : null}
      </div>
      {actionsDisabled ? null : (
        <button
          ref={menuButtonRef}
          type="button"
          className="qz-msg__menu-button"
          aria-label={BUBBLE_TEXTS.menuButton}
          title={BUBBLE_TEXTS.menuButton}
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          onPointerDown={onMenuPointerDown}
          onClick={onMenuClick}
        >
          <span className="qz-msg__menu-dots" aria-hidden="true" />
        </button>
      )}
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
  groupStart,
  groupEnd,
  actionsDisabled = false,
}: MessageItemProps) {
  const context = useTimelineContext();
  const { scrollRequest, highlightedMessageId, highlightedMessageKind, searchHighlight } = useChatScroll();
  const bubbleContext = useMemo(
    () => ({ isStaff: context.isStaff, ownBotSelfDialog: context.ownBotSelfDialog, groupChat: context.groupChat }),
    [context.isStaff, context.ownBotSelfDialog, context.groupChat],
  );
  if (isHiddenMessage(message)) return null;
  const own = isOwnSide(message, bubbleContext);
  const id = Number(message.id);
  const chatId = chatMessageIdOf(message);
  const highlighted =
    highlightedMessageId !== null &&
    (scrollRequest?.chatMessageId ? scrollRequest.chatMessageId === chatId : highlightedMessageId === id);
  const searchHit =
    searchHighlight.resultMessageIds.includes(id) || (chatId > 0 && searchHighlight.resultMessageIds.includes(chatId));
  const searchActive =
    searchHighlight.activeMessageId !== null &&
    (searchHighlight.activeMessageId === id || searchHighlight.activeMessageId === chatId);
  const showAvatar = context.groupChat && !own;
  const userName = typeof message.userName === 'string' ? message.userName : '';
  const avatar = typeof message.avatar === 'string' ? message.avatar : '';

  return (
    // In selection mode a click anywhere on the row toggles it; the check button is the keyboard's way.
    // eslint-disable-next-line jsx-a11y/click-events-have-key-events, jsx-a11y/no-static-element-interactions
    <div
      className={cn(
        'qz-msg',
        own ? 'qz-msg--own' : 'qz-msg--other',
        groupStart && 'qz-msg--group-start',
        groupEnd && 'qz-msg--group-end',
        highlighted && (highlightedMessageKind === 'pin' ? 'qz-msg--pin-highlight' : 'qz-msg--highlight'),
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
        selectionMode
          ? (event) => {
              if ((event.target as Element).closest('.qz-msg__check')) return;
              onToggleSelect?.(message);
            }
          : undefined
      }
    >
      {selectionMode ? (
        <button
          type="button"
          className="qz-msg__check"
          aria-pressed={selected}
          aria-label={selected ? BUBBLE_TEXTS.unselectMessage : BUBBLE_TEXTS.selectMessage}
          tabIndex={selectionMode ? 0 : -1}
          onClick={() => onToggleSelect?.(message)}
        />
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
      </div>
    </div>
  );
}

export const MessageItem = memo(MessageItemInner);
