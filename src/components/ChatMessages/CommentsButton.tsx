// Under a bubble of a group chat whose comments are on: the message's comment count, which opens its thread.
import { ChevronRight, MessageSquare } from 'lucide-react';
import type { AnyRecord } from '../../api/records';
import { flagOn } from '../../lib/values';
import { useOptionalMessageComments } from '../MessageComments/MessageCommentsProvider';
import { BUBBLE_TEXTS, commentsWord } from './bubbleModel';
import './CommentsButton.css';

/** Messages that can carry a thread: sent ones that are not service rows, comments or callback presses. */
export function takesComments(message: AnyRecord): boolean {
  if (!(Number(message.id) > 0)) return false;
  if (message.type === 'system' || message.type === 'suggested') return false;
  if (message.message_kind === 'callback') return false;
  return !flagOn(message.is_comment);
}

export function commentsCountOf(message: AnyRecord): number {
  const thread = message.thread as AnyRecord | undefined;
  const count = Number(thread?.comments_count);
  return Number.isFinite(count) && count > 0 ? Math.floor(count) : 0;
}

export function MessageCommentsButton({ message, disabled = false }: { message: AnyRecord; disabled?: boolean }) {
  const comments = useOptionalMessageComments();
  if (!comments?.enabled || !takesComments(message)) return null;
  const count = commentsCountOf(message);
  return (
    <button
      type="button"
      className="qz-msg-comments"
      data-qzchat-target="message-comments"
      data-comments-count={count}
      aria-label={count > 0 ? `${BUBBLE_TEXTS.openComments}: ${count}` : BUBBLE_TEXTS.openComments}
      disabled={disabled}
      onClick={() => comments.openFor(message)}
    >
      <MessageSquare size={15} aria-hidden="true" />
      <span className="qz-msg-comments__label">
        {count > 0 ? `${count} ${commentsWord(count)}` : BUBBLE_TEXTS.comments}
      </span>
      <ChevronRight size={15} aria-hidden="true" className="qz-msg-comments__chevron" />
    </button>
  );
}
