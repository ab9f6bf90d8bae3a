// The thread's comments: loading, the error block, the older-page row, the empty note and each comment.
import { CornerUpLeft, MessageSquareText } from 'lucide-react';
import { memo, useLayoutEffect, useRef, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import { Button, UserAvatar } from '../../tolvane/ui';
import { authorOf, replyLineOf, textOrDash, timeLabel, type ThreadState } from './commentsModel';
import { COMMENTS_TEXTS as T } from './texts';
import { ITEM_ATTR, useRovingList } from './useRovingList';

interface CommentItemProps {
  comment: AnyRecord;
  replyLine: string | null;
  tabStop: boolean;
  onReply: (comment: AnyRecord) => void;
  onToChat: () => void;
}

const CommentItem = memo(function CommentItem({ comment, replyLine, tabStop, onReply, onToChat }: CommentItemProps) {
  const id = Number(comment.id);
  const author = authorOf(comment) || T.message;
  const time = timeLabel(comment.date);
  const tab = tabStop ? 0 : -1;
  return (
    <article
      className="qz-comments__item"
      {...{ [ITEM_ATTR]: String(id) }}
      tabIndex={tab}
      aria-labelledby={`qz-comment-${id}-author`}
      data-qzchat-target="comment"
    >
      <UserAvatar
        className="qz-comments__avatar"
        avatar={typeof comment.avatar === 'string' ? comment.avatar : ''}
        userName={author}
        // The author's name is written beside it.
        aria-hidden="true"
      />
      <div className="qz-comments__item-body">
        <div className="qz-comments__item-head">
          <span className="qz-comments__author" id={`qz-comment-${id}-author`}>
            {author}
          </span>
          {time ? <time className="qz-comments__time">{time}</time> : null}
        </div>
        {replyLine ? <p className="qz-comments__reply-line">{replyLine}</p> : null}
        <p className="qz-comments__text">{textOrDash(comment.text)}</p>
        <div className="qz-comments__item-actions">
          <button type="button" className="qz-comments__action" tabIndex={tab} onClick={() => onReply(comment)}>
            <CornerUpLeft size={14} aria-hidden="true" />
            {T.reply}
          </button>
          <button type="button" className="qz-comments__action" tabIndex={tab} onClick={onToChat}>
            <MessageSquareText size={14} aria-hidden="true" />
            {T.toChat}
          </button>
        </div>
      </div>
    </article>
  );
});

export interface CommentListProps {
  thread: ThreadState;
  rootId: number;
  onReply: (comment: AnyRecord) => void;
  onToChat: () => void;
  onRetry: () => void;
  onMore: () => void;
}

/** Keeps the newest comment in view as comments arrive at the bottom, and the reader's place when older ones load. */
function useListScroll(element: HTMLElement | null, comments: readonly AnyRecord[]) {
  const last = useRef<{ first: unknown; last: unknown; height: number; nearBottom: boolean } | null>(null);
  useLayoutEffect(() => {
    if (!element) return;
    const first = comments[0]?.id;
    const newest = comments.at(-1)?.id;
    const before = last.current;
    if (!before || (before.first === undefined && first !== undefined)) {
      element.scrollTop = element.scrollHeight;
    } else if (before.first !== first && before.last === newest) {
      element.scrollTop += element.scrollHeight - before.height;
    } else if (before.last !== newest && before.nearBottom) {
      element.scrollTop = element.scrollHeight;
    }
    const remember = () => {
      last.current = {
        first,
        last: newest,
        height: element.scrollHeight,
        nearBottom: element.scrollHeight - element.scrollTop - element.clientHeight < 80,
      };
    };
    remember();
    element.addEventListener('scroll', remember, { passive: true });
    return () => element.removeEventListener('scroll', remember);
  }, [element, comments]);
}

export function CommentList({ thread, rootId, onReply, onToChat, onRetry, onMore }: CommentListProps) {
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [feed, setFeed] = useState<HTMLDivElement | null>(null);
  const ids = thread.comments.map((comment) => Number(comment.id));
  const tabStop = useRovingList(ids, feed);
  useListScroll(scroller, thread.comments);

  return (
    <div className="qz-comments__scroll" ref={setScroller}>
      {thread.loading ? (
        <p className="qz-comments__note" role="status">
          {T.loading}
        </p>
      ) : null}
      {thread.error ? (
        <div className="qz-comments__error" role="alert">
          <strong>{T.loadFailed}</strong>
          <span>{thread.error}</span>
          <Button type="button" size="sm" variant="outline" onClick={onRetry}>
            {T.retry}
          </Button>
        </div>
      ) : null}
      {thread.hasMore && !thread.loading ? (
        <div className="qz-comments__more">
          <Button type="button" size="sm" variant="ghost" disabled={thread.loadingMore} onClick={onMore}>
            {thread.loadingMore ? T.loading : T.showMore}
          </Button>
        </div>
      ) : null}
      {!thread.loading && !thread.error && thread.comments.length === 0 ? (
        <p className="qz-comments__note">{T.empty}</p>
      ) : null}
      <div className="qz-comments__feed" role="feed" aria-label={T.list} aria-busy={thread.loading} ref={setFeed}>
        {thread.comments.map((comment) => (
          <CommentItem
            key={String(comment.id)}
            comment={comment}
            replyLine={replyLineOf(comment, rootId, thread.comments)}
            tabStop={Number(comment.id) === tabStop}
            onReply={onReply}
            onToChat={onToChat}
          />
        ))}
      </div>
    </div>
  );
}
