// The parts of a bubble around its text: the captions above it (sender, operator signature, actor, forwarded,
// the quoted reply), the edit mark and time below it, and the menu button.
import type { CSSProperties } from 'react';
import { replyQuoteOf } from '../../api/decoders/message';
import type { AnyRecord } from '../../api/records';
import { avatarColorPair } from '../../tolvane/ui/avatarColors';
import { UserAvatar } from '../../tolvane/ui/avatar';
import { useChatScroll } from '../ChatScroll';
import { BUBBLE_TEXTS } from './bubbleModel';
import type { BubbleLook } from './bubbleFields';
import { BubbleCallMarks, BubbleChannelBadges, BubbleDelivery } from './cards/BubbleCards';
import { timeLabel } from './timelineModel';

function nameColour(name: string): CSSProperties {
  const [, strong] = avatarColorPair(name);
  return { '--qz-msg-sender-colour': strong } as CSSProperties;
}

export function BubbleCaptions({ look }: { look: BubbleLook }) {
  const { showSender, userName, signature, actor, forwarded, reply } = look;
  return (
    <>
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
      {reply ? <ReplyQuoteButton quote={replyQuoteOf(reply)} /> : null}
    </>
  );
}

/** The quoted message; pressing it jumps there. */
function ReplyQuoteButton({ quote }: { quote: ReturnType<typeof replyQuoteOf> }) {
  const { scrollToMessage } = useChatScroll();
  return (
    <button
      type="button"
      className="qz-msg__reply"
      onClick={() => scrollToMessage(quote.id, undefined, { behavior: 'smooth' })}
    >
      <span className="qz-msg__reply-name">{quote.userName}</span>
      <span className="qz-msg__reply-text">{quote.text}</span>
    </button>
  );
}

export function BubbleMeta({ look, message }: { look: BubbleLook; message: AnyRecord }) {
  const { edit, date } = look;
  const time = timeLabel(date);
  return (
    <div className="qz-msg__meta">
      <BubbleChannelBadges message={message} />
      {edit ? (
        <span className="qz-msg__edited" title={edit.title} aria-label={BUBBLE_TEXTS.editedAria}>
          {edit.label}
        </span>
      ) : null}
      <BubbleCallMarks message={message} />
      {time ? (
        <time className="qz-msg__time" dateTime={String(date ?? '')}>
          {time}
        </time>
      ) : null}
      <BubbleDelivery message={message} own={look.own} />
    </div>
  );
}

interface MenuButtonProps {
  open: boolean;
  onPointerDown: () => void;
  onClick: () => void;
}

export function MenuButton({ open, onPointerDown, onClick }: MenuButtonProps) {
  return (
    <button
      type="button"
      className="qz-msg__menu-button"
      aria-label={BUBBLE_TEXTS.menuButton}
      title={BUBBLE_TEXTS.menuButton}
      aria-haspopup="menu"
      aria-expanded={open}
      onPointerDown={onPointerDown}
      onClick={onClick}
    >
      <span className="qz-msg__menu-dots" aria-hidden="true" />
    </button>
  );
}
