// Enter and the send button: the plain-text fast path with its queue, the remembered pending submit and the
// ordinary send of everything else.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { AnyRecord } from '../../../api/records';
import { removeChatDraftSummary, upsertChatDraftSummary } from '../../../store/chatDraftsSlice';
import { discardRejectedOutboxPlaceholder } from '../../../store/chatMessagesSlice';
import { useAppDispatch } from '../../../store/hooks';
import type { AppStore } from '../../../store';
import { useStore } from 'react-redux';
import { toast } from '../../../tolvane/ui';
import { readDraftIndex } from '../drafts/draftStore';
import {
  holdDraftForSend,
  joinTexts,
  settleAcknowledgedSend,
  settleFailedSend,
  settleRefusedSend,
} from '../drafts/pendingSends';
import { newClientMessageId, PRESERVE_DRAFT } from './payload';
import { SEND_TEXTS } from './sendRoad';
import { SendQueue } from './sendQueue';
import { useAttachmentSends } from './useAttachmentSends';
import type { SendResult } from './useComposerState';

export const SUBMIT_TEXTS = {
  keyboardOnly: 'Добавьте текст сообщения или уберите клавиатуру',
} as const;

export interface ComposerSubmitArgs {
  sessionId: string;
  text: string;
  article: AnyRecord | null;
  hasFiles: boolean;
  hasKeyboardButtons: boolean;
  keyboardOnly: boolean;
  keyboardOverride: AnyRecord | null;
  isEditing: boolean;
  isSend: boolean;
  uploading: boolean;
  replyMessage: AnyRecord | null;
  sendOverrides: AnyRecord;
  selectedSendAsId: string | null;
  sendNewMessage: (overrides: AnyRecord, newOnly?: boolean) => Promise<SendResult>;
  handleSendMessage: (overrides: AnyRecord) => Promise<boolean>;
  clearState: () => void;
  setText: (update: (current: string) => string) => void;
  clearDraftForSession: (sessionId?: string) => void;
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  openKeyboardEditor: () => void;
  stopTyping: () => void;
  contentGeneration: () => number;
}

/** One queue per page: messages typed in quick succession go out in order even across chat switches. */
const pageQueue = new SendQueue();

export function useComposerSubmit(args: ComposerSubmitArgs) {
  const dispatch = useAppDispatch();
  const store = useStore() as AppStore;
  const latest = useRef(args);
  latest.current = args;
  const [draining, setDraining] = useState(pageQueue.draining);
  useEffect(() => pageQueue.onChange(setDraining), []);
  const pendingSubmit = useRef<string | null>(null);
  const attachmentSends = useAttachmentSends(args);

  const settleDraftSummary = useCallback(
    (sessionId: string) => {
      const entry = readDraftIndex()[sessionId];
      dispatch(entry ? upsertChatDraftSummary(entry) : removeChatDraftSummary(sessionId));
    },
    [dispatch],
  );

  const handleSubmit = useCallback(async () => {
    const current = latest.current;
    if (current.uploading) {
      toast.message(SEND_TEXTS.waitUploads);
      return;
    }
    const session = current.sessionId;
    const fast =
      !current.isEditing &&
      !current.article &&
      !current.hasFiles &&
      !current.hasKeyboardButtons &&
      current.text.trim() !== '';
    if (fast) {
      const sent = current.text;
      const replyId = Number(current.replyMessage?.id);
      const clientMessageId = newClientMessageId();
      const overrides: AnyRecord = {
        ...current.sendOverrides,
        text: sent,
        files: 0,
        reply_to: replyId > 0 ? replyId : 0,
        session_id: session,
        client_message_id: clientMessageId,
        [PRESERVE_DRAFT]: true,
      };
      // The field is free at once; the stored draft keeps the text until the backend has it.
      holdDraftForSend(session, sent, current.selectedSendAsId);
      settleDraftSummary(session);
      current.stopTyping();
      current.clearState();
      current.setDraftKeyboard(null);
      pageQueue.enqueue(async () => {
        const result = await latest.current.sendNewMessage(overrides, true);
        if (result === 'ok') {
          settleAcknowledgedSend(session, sent);
          settleDraftSummary(session);
          return;
        }
        if (result === 'contact') return;
        if (store.getState().chatMessages.outboxByClientMessageId[clientMessageId]?.status === 'failed') {
          // Refused: the failed message keeps the text (with "Повторить" and "Удалить"), not the draft.
          settleRefusedSend(session, sent);
          settleDraftSummary(session);
          return;
        }
        // Not even sent: the text goes back where the user can send it again.
        dispatch(discardRejectedOutboxPlaceholder({ clientMessageId }));
        const here = latest.current.sessionId === session;
        settleFailedSend(session, sent, here);
        if (here) latest.current.setText((text) => joinTexts(text, sent));
        else settleDraftSummary(session);
      });
      await pageQueue.drain();
      return;
    }
    const hasContent = current.text.trim() !== '' || current.hasFiles || current.hasKeyboardButtons;
    if (!current.isEditing && !hasContent) return;
    if (current.isSend || pageQueue.draining) {
      pendingSubmit.current = session;
      return;
    }
    if (current.keyboardOnly) {
      toast.warning(SUBMIT_TEXTS.keyboardOnly);
      current.openKeyboardEditor();
      return;
    }
    current.stopTyping();
    const overrides: AnyRecord = { ...current.sendOverrides };
    if (current.keyboardOverride) overrides.keyboard = current.keyboardOverride;
    const ok = await current.handleSendMessage(overrides);
    const after = latest.current;
    // The send cleared the composer; what was typed meanwhile stays in the draft.
    if (ok && (after.sessionId !== session || after.text.trim() === '')) after.clearDraftForSession(session);
    await pageQueue.drain();
  }, [dispatch, settleDraftSummary, store]);

  // A submit that arrived while a send was running runs again when it ends, for the same chat with content.
  useEffect(() => {
    if (args.isSend || draining || !pendingSubmit.current) return;
    const session = pendingSubmit.current;
    pendingSubmit.current = null;
    const current = latest.current;
    if (current.sessionId === session && (current.text.trim() || current.hasKeyboardButtons)) void handleSubmit();
  }, [args.isSend, draining, handleSubmit]);

  return useMemo(() => ({ handleSubmit, draining, ...attachmentSends }), [handleSubmit, draining, attachmentSends]);
}
