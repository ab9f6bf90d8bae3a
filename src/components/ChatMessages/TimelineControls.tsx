// The list's own controls around the messages: the jump to the first unread message, the spinner of an older page,
// the skeleton of a slow first load and the button back to the latest messages with the unread counter.
import { ArrowDown, Loader2 } from 'lucide-react';
import classNames from 'classnames';
import { badgeText } from './timelineModel';
import { LIST_TEXTS } from './timelineTexts';

/** Takes no room (a sticky slot of no height), so showing or hiding it moves nothing. */
export function FirstUnreadButton({ jumping, onJump }: { jumping: boolean; onJump: () => void }) {
  return (
    <div className="qz-timeline__first-unread-slot">
      <button
        type="button"
        className="qz-timeline__first-unread"
        data-qzchat-first-unread-jump="true"
        disabled={jumping}
        onClick={onJump}
      >
        {jumping ? <Loader2 className="qz-spin" size={14} aria-hidden="true" /> : null}
        {LIST_TEXTS.firstUnread}
      </button>
    </div>
  );
}

/** Takes no room, so showing it moves nothing. */
export function OlderPageSpinner() {
  return (
    <div className="qz-timeline__more" role="status">
      <Loader2 className="qz-spin" size={18} aria-hidden="true" />
    </div>
  );
}

export function TimelineSkeleton() {
  return (
    <div className="qz-timeline__skeleton" role="status" aria-label={LIST_TEXTS.loading}>
      <Loader2 className="qz-spin" size={24} aria-hidden="true" />
      <span>{LIST_TEXTS.loading}</span>
    </div>
  );
}

interface ToLatestButtonProps {
  visible: boolean;
  unreadBelow: number;
  isNewMessage: boolean;
  onClick: () => void;
}

/** Always rendered (it fades in and out); out of the tab order while hidden. */
export function ToLatestButton({ visible, unreadBelow, isNewMessage, onClick }: ToLatestButtonProps) {
  return (
    <button
      type="button"
      className={classNames('qz-timeline__to-bottom', visible && 'qz-timeline__to-bottom--visible')}
      aria-label={LIST_TEXTS.toLatest}
      title={LIST_TEXTS.toLatest}
      data-qzchat-scroll-render="bottom-sentinel"
      data-qzchat-scroll-render-visible={visible ? 'true' : 'false'}
      tabIndex={visible ? 0 : -1}
      onClick={onClick}
    >
      <ArrowDown size={20} strokeWidth={2} aria-hidden="true" />
      {unreadBelow > 0 ? (
        <span className="qz-timeline__badge" data-qzchat-unread-below={unreadBelow}>
          {badgeText(unreadBelow)}
        </span>
      ) : isNewMessage ? (
        <span className="qz-timeline__dot" aria-hidden="true" />
      ) : null}
    </button>
  );
}
