// The composer's state, the send-as choice and the draft keyboard bound to the draft of the open chat and to the
// submit (Enter and the send button).
import type { AnyRecord } from '../../api/records';
import { keyboardHasButtons } from '../BotKeyboards';
import { useComposerDraft } from './drafts/useComposerDraft';
import type { ComposerState } from './state/useComposerState';
import { useComposerSubmit } from './state/useComposerSubmit';
import type { useSendAsOptions } from './state/useSendAsOptions';

type SendAs = ReturnType<typeof useSendAsOptions>;

export interface DraftBindingArgs {
  sessionId: string;
  composer: ComposerState;
  sendAs: SendAs;
  draftKeyboard: AnyRecord | null;
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  closeMenus: () => void;
}

export function useDraftBinding({
  sessionId,
  composer,
  sendAs,
  draftKeyboard,
  setDraftKeyboard,
  closeMenus,
}: DraftBindingArgs) {
  return useComposerDraft({
    sessionId,
    text: composer.text,
    article: composer.article,
    articleSendId: composer.articleSendId,
    gid: composer.gid,
    files: composer.files,
    replyMessage: composer.replyMessage,
    draftKeyboard,
    selectedSendAsId: sendAs.selectedSendAsId,
    visibleOperatorSignature: false,
    isEditing: composer.isEditing,
    setText: composer.setText,
    setArticle: composer.setArticle,
    setArticleSendId: composer.setArticleSendId,
    setGid: composer.setGid,
    setFiles: composer.setFiles,
    setReplyMessageFromDraft: composer.setReplyMessageFromDraft,
    setDraftKeyboard,
    setSelectedSendAsId: sendAs.setSelectedSendAsId,
    setVisibleOperatorSignature: () => undefined,
    defaultSendAsId: sendAs.defaultSendAsId,
    sendAsOptions: sendAs.sendAsOptions,
    closeEphemeralUi: closeMenus,
  });
}

export interface SubmitBindingArgs {
  sessionId: string;
  /** Staff may send the draft keyboard with a message. */
  staff: boolean;
  composer: ComposerState;
  sendAs: SendAs;
  draftKeyboard: AnyRecord | null;
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  clearDraftForSession: (sessionId?: string) => void;
  stopTyping: () => void;
  openKeyboardEditor?: () => void;
}

export function useSubmitBinding(args: SubmitBindingArgs) {
  const { sessionId, staff, composer, sendAs, draftKeyboard } = args;
  const hasKeyboardButtons = keyboardHasButtons(draftKeyboard);
  return useComposerSubmit({
    sessionId,
    text: composer.text,
    article: composer.article,
    hasFiles: composer.files.length > 0 || composer.gid > 0,
    hasKeyboardButtons: staff && hasKeyboardButtons,
    keyboardOnly: staff && hasKeyboardButtons && !composer.text.trim() && !composer.files.length,
    keyboardOverride: staff && !composer.isEditing && hasKeyboardButtons ? draftKeyboard : null,
    isEditing: composer.isEditing,
    isSend: composer.isSend,
    uploading: composer.lengthUploadFiles > 0,
    replyMessage: composer.replyMessage,
    sendOverrides: sendAs.sendOverrides,
    selectedSendAsId: sendAs.selectedSendAsId,
    sendNewMessage: composer.sendNewMessage,
    handleSendMessage: composer.handleSendMessage,
    clearState: composer.clearState,
    setText: composer.setText,
    clearDraftForSession: args.clearDraftForSession,
    setDraftKeyboard: args.setDraftKeyboard,
    openKeyboardEditor: args.openKeyboardEditor ?? (() => undefined),
    stopTyping: args.stopTyping,
    contentGeneration: composer.contentGeneration,
  });
}
