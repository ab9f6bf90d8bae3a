// The drawer's footer: the comment being answered, the one-row text area and the send button.
import { SendHorizontal, X } from 'lucide-react';
import type { KeyboardEvent, RefObject } from 'react';
import TextareaAutosize from 'react-textarea-autosize';
import type { AnyRecord } from '../../api/records';
import { authorOf, inputPlaceholder, replyPreviewText } from './commentsModel';
import { COMMENTS_TEXTS as T } from './texts';

export interface CommentsFooterProps {
  inputRef: RefObject<HTMLTextAreaElement>;
  enabled: boolean;
  draft: string;
  onDraft: (text: string) => void;
  replyTarget: AnyRecord | null;
  onCancelReply: () => void;
  sending: boolean;
  canSend: boolean;
  onSend: () => void;
}

export function CommentsFooter({
  inputRef,
  enabled,
  draft,
  onDraft,
  replyTarget,
  onCancelReply,
  sending,
  canSend,
  onSend,
}: CommentsFooterProps) {
  const placeholder = inputPlaceholder(enabled, replyTarget);
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter sends, Shift+Enter starts a new line (as in the chat's own composer).
    if (event.key !== 'Enter' || event.shiftKey || event.ctrlKey || event.metaKey || event.altKey) return;
    if (event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (canSend) onSend();
  };
  return (
    <footer className="qz-comments__footer">
      {replyTarget ? (
        <div className="qz-comments__replying" data-qzchat-target="comment-reply-preview">
          <span className="qz-comments__replying-bar" aria-hidden="true" />
          <div className="qz-comments__replying-body" aria-label={T.replyingTo}>
            <strong>{authorOf(replyTarget) || T.message}</strong>
            <span>{replyPreviewText(replyTarget)}</span>
          </div>
          <button
            type="button"
            className="qz-comments__icon-button"
            aria-label={T.cancelReply}
            title={T.cancelReply}
            onClick={onCancelReply}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </div>
      ) : null}
      <div className="qz-comments__compose">
        <TextareaAutosize
          ref={inputRef}
          className="qz-comments__input"
          minRows={1}
          maxRows={6}
          value={draft}
          placeholder={placeholder}
          aria-label={placeholder}
          disabled={!enabled || sending}
          onChange={(event) => onDraft(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <button
          type="button"
          className="qz-comments__send"
          aria-label={T.send}
          title={enabled ? T.send : T.disabled}
          disabled={!canSend}
          onClick={onSend}
        >
          <SendHorizontal size={18} aria-hidden="true" />
        </button>
      </div>
    </footer>
  );
}
