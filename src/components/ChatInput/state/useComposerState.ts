// The composer's core state for the active chat: content, reply, edit modes, sends and the held contact ask, each
// in its own hook; this one binds them to the active chat.
import { useMemo } from 'react';
import { useAppSelector } from '../../../store/hooks';
import { SUPPRESS_FEEDBACK } from './payload';
import { useComposerContent } from './useComposerContent';
import { useComposerFiles, usePreviewFiles } from './useComposerFiles';
import { useComposerGenerations, useGenerationBumps } from './useComposerGenerations';
import { useComposerRequests } from './useComposerRequests';
import { useComposerSend } from './useComposerSend';
import { useContactAsk, useContactAskSubmit } from './useContactAsk';
import { useEditModes } from './useEditModes';
import { useReplyMessage } from './useReplyMessage';

export type { ScheduledEdit } from './composerRecords';
export { STATE_TEXTS } from './editSaves';
export type { SendResult } from './useComposerSend';
export type { ContactAsk, HeldSend } from './useContactAsk';
export type { EditMode } from './useEditModes';

export function useComposerState() {
  const chatId = useAppSelector((state) => state.chat.chatId);
  const aclStatus = useAppSelector((state) => state.chatAcl.status);
  const canWrite = useAppSelector((state) => state.chatAcl.capabilities.write);

  const generations = useComposerGenerations(chatId);
  const reply = useReplyMessage();
  const content = useComposerContent(chatId, generations, reply.closeReply);
  const edits = useEditModes(chatId, content.clearState);
  const contact = useContactAsk(chatId, content.setText);
  const snapshot = { chatId, replyMessage: reply.replyMessage, ...content, ...edits };
  useGenerationBumps(generations, snapshot);
  useComposerRequests({ chatId, content, reply, edits });
  const send = useComposerSend(snapshot, { generations, ...content, ...edits, ...contact });
  const { sendFiles, handleFileRemove } = useComposerFiles({ chatId, generations, ...content });
  const previewFiles = usePreviewFiles(content.files, handleFileRemove, content.lengthUploadFiles);
  const submitContactAsk = useContactAskSubmit(contact.currentContactAsk, send.handleSendMessage);
  const aclBlocked = aclStatus === 'success' && !canWrite;

  const { text, setText, article, setArticle, articleSendId, setArticleSendId, files, setFiles, gid, setGid } = content;
  const { lengthUploadFiles, clearState } = content;
  const { replyMessage, setReplyMessageFromDraft, closeReply } = reply;
  const { activeEditId, activeScheduledEdit, isEditing, editMode, cancelEdit } = edits;
  const { isSend, buildPayload, runSend, handleSendMessage } = send;
  const { contactAsk, cancelContactAsk } = contact;
  const contentGen = generations.content;
  return useMemo(
    () => ({
      chatId,
      text,
      setText,
      article,
      setArticle,
      articleSendId,
      setArticleSendId,
      files,
      setFiles,
      gid,
      setGid,
      replyMessage,
      setReplyMessageFromDraft,
      onCloseReplyMessage: closeReply,
      isSend,
      isEditing,
      editMode,
      scheduledEditLabel: activeScheduledEdit?.scheduledLabel ?? '',
      articleEditorKey: String(activeScheduledEdit?.id ?? activeEditId ?? 'draft'),
      cancelEdit,
      clearState,
      buildSendPayload: buildPayload,
      handleSendMessage,
      sendNewMessage: runSend,
      contentGeneration: () => contentGen.current,
      lengthUploadFiles,
      sendFiles,
      previewFiles,
      handleFileRemove,
      contactAsk,
      submitContactAsk,
      cancelContactAsk,
      aclBlocked,
      suppressKey: SUPPRESS_FEEDBACK,
    }),
    [
      chatId,
      text,
      setText,
      article,
      setArticle,
      articleSendId,
      setArticleSendId,
      files,
      setFiles,
      gid,
      setGid,
      replyMessage,
      setReplyMessageFromDraft,
      closeReply,
      isSend,
      isEditing,
      editMode,
      activeScheduledEdit,
      activeEditId,
      cancelEdit,
      clearState,
      buildPayload,
      handleSendMessage,
      runSend,
      lengthUploadFiles,
      sendFiles,
      previewFiles,
      handleFileRemove,
      contactAsk,
      submitContactAsk,
      cancelContactAsk,
      aclBlocked,
      contentGen,
    ],
  );
}

export type ComposerState = ReturnType<typeof useComposerState>;
