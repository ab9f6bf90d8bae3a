// The comments drawer over the chat window: the root message, its thread (paged, live), and the reply footer.
// Loaded on demand by `MessageCommentsLayer`.
import * as DialogPrimitive from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type CSSProperties } from 'react';
import type { AnyRecord } from '../../api/records';
import { useAppSelector } from '../../store/hooks';
import { cn, toast } from '../../tolvane/ui';
import { useChatScroll } from '../ChatScroll';
import { CommentList } from './CommentList';
import { CommentsFooter } from './CommentsFooter';
import { authorOf, headerCount, headerTitle, textOrDash } from './commentsModel';
import { useMessageComments } from './MessageCommentsProvider';
import { COMMENTS_TEXTS as T } from './texts';
import { useCommentComposer } from './useCommentComposer';
import { useCommentThread } from './useCommentThread';
import { useDrawerPresence, useSwipeToClose } from './useDrawerMotion';
import './MessageComments.css';

const FOCUS_DELAY_MS = 50;

/** Opening with comments off shows the notice and closes; comments switched off while open close it quietly. */
function useClosesWhenDisabled(isOpen: boolean, enabled: boolean, close: () => void) {
  const opened = useRef(false);
  useEffect(() => {
    if (!isOpen) {
      opened.current = false;
      return;
    }
    if (!enabled) {
      if (!opened.current) toast.error(T.disabledToast);
      close();
      return;
    }
    opened.current = true;
  }, [isOpen, enabled, close]);
}

/** Counts the openings (a new root counts too): the footer starts each with an empty draft. */
function useOpenings(active: boolean, rootId: number): number {
  const [openings, setOpenings] = useState(0);
  useEffect(() => {
    if (active) setOpenings((count) => count + 1);
  }, [active, rootId]);
  return openings;
}

function RootBlock({ root, onShow }: { root: AnyRecord; onShow: () => void }) {
  return (
    <section className="qz-comments__root" aria-label={T.message}>
      <div className="qz-comments__root-head">
        <span className="qz-comments__root-author">{authorOf(root) || T.message}</span>
        <button type="button" className="qz-comments__link" onClick={onShow}>
          {T.showInChat}
        </button>
      </div>
      <p className="qz-comments__root-text">{textOrDash(root.text)}</p>
    </section>
  );
}

export default function MessageCommentsDrawer() {
  const { enabled, isOpen, rootMessage, close } = useMessageComments();
  const chatId = useAppSelector((state) => state.chat.chatId);
  const { scrollToMessage } = useChatScroll();
  useClosesWhenDisabled(isOpen, enabled, close);

  const root = rootMessage;
  const rootId = Number(root?.id) || 0;
  const active = isOpen && enabled && rootId > 0;
  const { mounted, shown } = useDrawerPresence(active);
  const opening = useOpenings(active, rootId);
  const thread = useCommentThread({ chatId, rootId, active });
  const composer = useCommentComposer({ chatId, rootId, enabled, opening, onSent: thread.addSent });
  const swipe = useSwipeToClose(close);
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const returnFocus = useRef<HTMLElement | null>(null);
  const { reset: resetSwipe } = swipe;
  const { setReplyTarget } = composer;

  useEffect(() => {
    if (active) resetSwipe();
  }, [active, resetSwipe]);

  const focusInput = useCallback(() => inputRef.current?.focus(), []);
  const showRoot = useCallback(() => {
    if (!root) return;
    close();
    requestAnimationFrame(() => scrollToMessage(root.id, root.chat_message_id));
  }, [root, close, scrollToMessage]);
  const reply = useCallback(
    (comment: AnyRecord) => {
      setReplyTarget(comment);
      focusInput();
    },
    [setReplyTarget, focusInput],
  );

  if (!mounted || !root) return null;
  const style = { '--qz-comments-offset': `${swipe.offset}px` } as CSSProperties;
  return (
    <DialogPrimitive.Root open modal={false} onOpenChange={(next) => (next ? undefined : close())}>
      <div className={cn('qz-comments', shown && 'qz-comments--shown')} data-qzchat-target="comments-layer">
        <div className="qz-comments__overlay" aria-hidden="true" />
        <DialogPrimitive.Content
          className={cn('qz-comments__drawer', swipe.dragging && 'qz-comments__drawer--dragging')}
          style={style}
          aria-describedby={undefined}
          data-qzchat-target="comments-drawer"
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            returnFocus.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
            setTimeout(focusInput, FOCUS_DELAY_MS);
          }}
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            const target = returnFocus.current;
            returnFocus.current = null;
            if (target?.isConnected) target.focus();
          }}
          onInteractOutside={(event) => {
            // Notices sit above the drawer: pressing one (its close button) leaves the drawer open.
            const target = event.target instanceof Element ? event.target : null;
            if (target?.closest('[data-sonner-toaster]')) event.preventDefault();
          }}
          {...swipe.handlers}
        >
          <header className="qz-comments__header">
            <DialogPrimitive.Title className="qz-comments__title">
              {headerTitle(headerCount(thread.state, root))}
            </DialogPrimitive.Title>
            <button
              type="button"
              className="qz-comments__icon-button"
              aria-label={T.close}
              title={T.close}
              onClick={close}
            >
              <X size={18} aria-hidden="true" />
            </button>
          </header>
          <RootBlock root={root} onShow={showRoot} />
          <CommentList
            thread={thread.state}
            rootId={rootId}
            onReply={reply}
            onToChat={showRoot}
            onRetry={() => void thread.load()}
            onMore={() => void thread.loadMore()}
          />
          <CommentsFooter
            inputRef={inputRef}
            enabled={enabled}
            draft={composer.draft}
            onDraft={composer.setDraft}
            replyTarget={composer.replyTarget}
            onCancelReply={() => setReplyTarget(null)}
            sending={composer.sending}
            canSend={composer.canSend}
            onSend={() => void composer.send()}
          />
        </DialogPrimitive.Content>
      </div>
    </DialogPrimitive.Root>
  );
}
