// The drawer's footer: the draft, the comment being answered and sending (`message/send` with `is_comment` 1).
import { useCallback, useEffect, useRef, useState } from 'react';
import { messageSendRequest } from '../../api/chatApi';
import { isCancellation } from '../../api/client';
import { commentSendAnswerOf } from '../../api/decoders/comments';
import type { AnyRecord } from '../../api/records';
import { toast } from '../../tolvane/ui';
import { failureText, FAILURE_CODES } from './failures';

export interface CommentComposerInput {
  chatId: string;
  rootId: number;
  enabled: boolean;
  /** Changes with every opening of the drawer: an answer for an earlier opening leaves the new draft alone. */
  opening: number;
  /** A sent comment the answer carries (the realtime frame brings it too). */
  onSent: (message: AnyRecord) => void;
}

/** The id a comment answers: the comment being answered, else the root. */
export function replyToId(rootId: number, target: AnyRecord | null): number {
  const id = Number(target?.id);
  return Number.isFinite(id) && id > 0 ? id : rootId;
}

export function useCommentComposer({ chatId, rootId, enabled, opening, onSent }: CommentComposerInput) {
  const [draft, setDraft] = useState('');
  const [replyTarget, setReplyTarget] = useState<AnyRecord | null>(null);
  const [sending, setSending] = useState(false);
  const current = useRef(opening);
  current.current = opening;

  useEffect(() => {
    setDraft('');
    setReplyTarget(null);
    setSending(false);
  }, [opening]);

  const send = useCallback(async () => {
    const text = draft.trim();
    if (!text || sending || !enabled || !chatId || !(rootId > 0)) return;
    const mine = opening;
    setSending(true);
    try {
      const answer = await messageSendRequest({
        params: { session_id: chatId, text, reply_to: replyToId(rootId, replyTarget), is_comment: 1 },
        config: { suppressErrorAlert: true },
      });
      if (mine !== current.current) return;
      const result = commentSendAnswerOf(answer);
      if (!result.ok) {
        toast.error(failureText({ payload: { err: result.err } }, FAILURE_CODES.commentSend));
        return;
      }
      setDraft('');
      setReplyTarget(null);
      if (result.message) onSent(result.message);
    } catch (error) {
      if (mine !== current.current || isCancellation(error)) return;
      toast.error(failureText(error, FAILURE_CODES.commentSend));
    } finally {
      if (mine === current.current) setSending(false);
    }
  }, [draft, sending, enabled, chatId, rootId, replyTarget, opening, onSent]);

  return {
    draft,
    setDraft,
    replyTarget,
    setReplyTarget,
    sending,
    send,
    canSend: enabled && !sending && !!draft.trim(),
  };
}
