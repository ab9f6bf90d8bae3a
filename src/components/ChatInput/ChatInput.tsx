// The composer at the bottom of the open chat: gate, context lines, header, the field and its tools.
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { Expand } from 'lucide-react';
import { articleFromPlainText, type ArticleDocument } from '../../api/decoders/article';
import type { AnyRecord } from '../../api/records';
import { useAppSelector } from '../../store/hooks';
import { ARTICLE_UI_TEXTS, ArticleComposerSlot } from '../Articles';
import {
  AssistantDialogs,
  AssistantMenu,
  AssistantPanel,
  chatBotNameOf,
  useAssistantPanel,
} from '../ComposerAssistant';
import {
  ChatReplyKeyboard,
  InlineKeyboardDraftPreview,
  ReplyKeyboardToggle,
  keyboardHasButtons,
  useComposerKeyboards,
} from '../BotKeyboards';
import { DeliveryChannelsBar } from '../DeliveryChannels';
import { EmojiButton } from '../EmojiPicker';
import { InlineResultsSlot } from '../InlineBots';
import { useDraftIndexMirror } from './drafts/useComposerDraft';
import { botCommandsOf, composePermissionOf, isSelfChatData, isWriteBlocked, placeholderOf } from './state/chatModel';
import { useComposerState } from './state/useComposerState';
import { useComposerTyping } from './state/useComposerTyping';
import { useSendAsOptions } from './state/useSendAsOptions';
import { useComposerScheduling } from './state/useComposerScheduling';
import { TemplatesPopover } from '../MessageTemplates';
import { useAttachmentBinding } from './useAttachmentBinding';
import { useDraftBinding, useSubmitBinding } from './useComposerBindings';
import { AttachmentMenu } from './surface/AttachmentMenu';
import { CommandMenu } from './surface/CommandMenu';
import { ComposeGate } from './surface/ComposeGate';
import { ComposerContext } from './surface/ComposerContext';
import { ComposerField } from './surface/ComposerField';
import { EditBar } from './surface/EditBar';
import { FilePreviews } from './surface/FilePreviews';
import { ReplyPreview } from './surface/ReplyPreview';
import { SendAsSelector } from './surface/SendAsSelector';
import { SendButton } from './surface/SendButton';
import { useComposerCommands } from './surface/useComposerCommands';
import { useComposerInput } from './surface/useComposerInput';
import { useComposerMenus, useMenusDismiss } from './surface/useComposerMenus';
import { useFieldEscape } from './surface/useFieldEscape';
import './ChatInput.css';

export { inlineQueryText } from './state/composerRecords';
export { INLINE_QUERY_EVENT, INPUT_TEXTS } from './surface/inputTexts';

export interface ChatInputProps {
  chatData: unknown;
  sessionId: string;
  isSelfChat: boolean;
}

export function ChatInput({ chatData, sessionId: sessionProp, isSelfChat: selfProp }: ChatInputProps) {
  const role = useAppSelector((state) => state.chatInit.role);
  const acl = useAppSelector((state) => state.chatAcl);
  const staff = role === 'admin' || role === 'operator';
  const composer = useComposerState();
  const sessionId = sessionProp || composer.chatId;
  const selfChat = isSelfChatData(chatData, selfProp);
  const permission = composePermissionOf(acl);
  const writeBlocked = isWriteBlocked(acl, selfChat);
  const accessLoading = !selfChat && acl.status === 'loading';
  const sendAs = useSendAsOptions(chatData, staff, permission.signatureAuto);
  const [draftKeyboard, setDraftKeyboard] = useState<AnyRecord | null>(null);
  const [keyboardEditorOpen, setKeyboardEditorOpen] = useState(false);
  const menus = useComposerMenus();
  const { commandMenuOpen, sendAsMenuOpen, closeMenus } = menus;
  const menuContainer = useRef<HTMLDivElement | null>(null);
  const hasKeyboardButtons = keyboardHasButtons(draftKeyboard);
  const botCommands = useMemo(() => botCommandsOf(chatData), [chatData]);

  useDraftIndexMirror();
  const keyboard = { draftKeyboard, setDraftKeyboard };
  const drafts = useDraftBinding({ sessionId, composer, sendAs, ...keyboard, closeMenus });

  const typingFields = sendAs.typingFields;
  const buildTypingPayload = useCallback(() => typingFields, [typingFields]);
  const typing = useComposerTyping(
    sessionId,
    writeBlocked || composer.isEditing || composer.isSend,
    buildTypingPayload,
  );

  const submit = useSubmitBinding({
    sessionId,
    staff,
    composer,
    sendAs,
    ...keyboard,
    clearDraftForSession: drafts.clearDraftForSession,
    stopTyping: typing.stopComposerTyping,
    openKeyboardEditor: () => setKeyboardEditorOpen(true),
  });

  const onEscape = useFieldEscape(menus, composer, keyboardEditorOpen);
  const input = useComposerInput({
    sessionId,
    writable: !writeBlocked,
    setText: composer.setText,
    onSubmit: () => void submit.handleSubmit(),
    onEscape,
  });
  const runCommand = useComposerCommands({ writeBlocked, composer, input, submit, setDraftKeyboard, closeMenus });
  useMenusDismiss(menus, menuContainer);
  const keyboards = useComposerKeyboards({
    chatData,
    sessionId,
    staff,
    writeBlocked,
    isEditing: composer.isEditing,
    cancelEdit: composer.cancelEdit,
    ...keyboard,
    editorOpen: keyboardEditorOpen,
    setEditorOpen: setKeyboardEditorOpen,
    closeMenus,
    runCommand,
  });
  const { replyKeyboard, isReplyKeyboardCollapsed, toggleReplyKeyboard } = keyboards.reply;

  const gateShown = !permission.allowed && permission.longText !== '';
  // The field stays free during sends: the fast path queues what is typed next.
  const controlsDisabled = writeBlocked || accessLoading;
  const attachments = useAttachmentBinding({ sessionId, staff, composer, submit, controlsDisabled, closeMenus });
  const canSubmit =
    composer.isEditing || composer.text.trim() !== '' || composer.files.length > 0 || hasKeyboardButtons;
  const article = composer.article as ArticleDocument | null;
  const [articleExpanded, setArticleExpanded] = useState(false);
  // The expanded editor ends with the chat or the edited item.
  useEffect(() => setArticleExpanded(false), [sessionId, composer.articleEditorKey]);
  // A sent or dropped article takes the expanded editor with it.
  const articleOpen = article !== null;
  useEffect(() => {
    if (!articleOpen) setArticleExpanded(false);
  }, [articleOpen]);
  const openArticleEditor = () => {
    if (!article) composer.setArticle(articleFromPlainText(composer.text) as unknown as AnyRecord);
    setArticleExpanded(true);
  };
  const inlineResultsDisabled = writeBlocked || composer.isEditing || composer.files.length > 0 || hasKeyboardButtons;
  const assistant = useAssistantPanel({
    sessionId,
    staff,
    text: composer.text,
    setText: composer.setText,
    insert: input.insertTextAtCursor,
    replyMessage: composer.replyMessage,
  });
  const onInlineResultInserted = () => {
    drafts.clearDraftForSession(sessionId);
    composer.clearState();
    setDraftKeyboard(null);
  };
  const scheduling = useComposerScheduling({
    sessionId,
    staff,
    composer,
    sendOverrides: sendAs.sendOverrides,
    sendAsLabel: sendAs.sendAsLabel,
    ...keyboard,
    clearDraftForSession: drafts.clearDraftForSession,
    stopTyping: typing.stopComposerTyping,
  });

  return (
    <div
      className="qz-chat-input"
      data-qzchat-target="chat-input"
      data-session-id={sessionId}
      data-write-blocked={writeBlocked ? 'true' : 'false'}
    >
      {!selfChat || assistant.shown ? (
        <div className="qz-composer-overlay">
          {!selfChat ? <DeliveryChannelsBar chatData={chatData} sessionId={sessionId} /> : null}
          <AssistantPanel panel={assistant} />
        </div>
      ) : null}
      <AssistantDialogs panel={assistant} botName={chatBotNameOf(chatData)} />
      {gateShown ? (
        <ComposeGate sessionId={sessionId} permission={permission} />
      ) : (
        <div className="qz-composer-card" ref={menuContainer}>
          <ComposerContext
            chatData={chatData}
            showAudience={staff && sendAs.isGroup}
            permissionMode={permission.mode}
          />
          <SendAsSelector
            sendAs={sendAs}
            open={sendAsMenuOpen}
            disabled={controlsDisabled}
            onToggle={menus.toggleSendAsMenu}
            onClose={menus.closeSendAsMenu}
          />
          {composer.isEditing ? (
            <EditBar
              editMode={composer.editMode}
              scheduledLabel={composer.scheduledEditLabel}
              onCancel={composer.cancelEdit}
            />
          ) : null}
          {composer.replyMessage ? (
            <ReplyPreview message={composer.replyMessage} onClose={composer.onCloseReplyMessage} />
          ) : null}
          {staff ? (
            <InlineKeyboardDraftPreview
              keyboard={draftKeyboard}
              onChange={setDraftKeyboard}
              open={keyboardEditorOpen}
              onOpenChange={setKeyboardEditorOpen}
              disabled={controlsDisabled || composer.isEditing}
              deliveryMode={keyboards.deliveryMode}
              messageText={composer.text}
            />
          ) : null}
          <FilePreviews {...composer.previewFiles} />
          <InlineResultsSlot
            sessionId={sessionId}
            text={composer.text}
            disabled={inlineResultsDisabled}
            sendOverrides={sendAs.sendOverrides}
            onTextChange={composer.setText}
            onResultInserted={onInlineResultInserted}
          />
          <div className="qz-composer-body">
            {botCommands.length && !composer.article ? (
              <CommandMenu
                commands={botCommands}
                open={commandMenuOpen}
                disabled={controlsDisabled}
                onToggle={menus.toggleCommandMenu}
                onRun={runCommand}
              />
            ) : null}
            <div className="qz-composer-slot" data-qzchat-slot="attachments">
              <AttachmentMenu
                {...attachments.menu}
                openRequest={keyboards.panelRequest}
                onKeyboardButton={staff ? keyboards.openEditor : undefined}
                keyboardDisabled={composer.isEditing}
              />
            </div>
            {article ? (
              <ArticleComposerSlot
                key={`${sessionId}:${composer.articleEditorKey}`}
                document={article}
                onChange={(next) => composer.setArticle(next as unknown as AnyRecord)}
                expanded={articleExpanded}
                onToggle={() => setArticleExpanded((value) => !value)}
                onReady={input.setArticleInsert}
                onMessageKeyDown={(event) => input.handleStopWrapLocal(event as KeyboardEvent<HTMLTextAreaElement>)}
                onFiles={attachments.onArticleFiles}
                disabled={controlsDisabled || composer.isSend}
                files={composer.files}
              />
            ) : (
              <ComposerField
                fieldRef={input.fieldRef}
                placeholder={placeholderOf(acl, selfChat)}
                text={composer.text}
                disabled={controlsDisabled}
                readOnly={composer.isSend && composer.isEditing}
                onText={(value) => {
                  composer.setText(value);
                  typing.startOrRefreshComposerTyping(value);
                }}
                onBlur={typing.stopComposerTyping}
                onKeyDown={input.handleStopWrapLocal}
                onPaste={attachments.onPaste}
                onDrop={attachments.onDrop}
              />
            )}
            <div className="qz-composer-tools" data-qzchat-slot="tools">
              {!articleExpanded ? (
                <button
                  type="button"
                  className="qz-composer-icon-btn"
                  aria-label={ARTICLE_UI_TEXTS.expand}
                  title={ARTICLE_UI_TEXTS.expand}
                  disabled={controlsDisabled}
                  onClick={openArticleEditor}
                >
                  <Expand size={18} aria-hidden="true" />
                </button>
              ) : null}
              <EmojiButton disabled={controlsDisabled} onInsert={input.insertTextAtCursor} />
              {staff ? (
                <TemplatesPopover
                  disabled={controlsDisabled}
                  sessionId={sessionId}
                  canManage
                  manageScopes={['user', 'global']}
                  onInsertText={input.insertTextAtCursor}
                  onRequestFocus={() => input.fieldRef.current?.focus()}
                />
              ) : null}
              {staff ? <AssistantMenu panel={assistant} disabled={controlsDisabled} /> : null}
              {replyKeyboard ? (
                <ReplyKeyboardToggle collapsed={isReplyKeyboardCollapsed} onToggle={toggleReplyKeyboard} />
              ) : null}
            </div>
            <SendButton
              disabled={controlsDisabled || !canSubmit || (composer.isSend && composer.isEditing)}
              sending={composer.isSend}
              editing={composer.isEditing}
              onSendLater={staff ? scheduling.handleScheduleOpen : null}
              onSubmit={() => void submit.handleSubmit()}
            />
          </div>
          {replyKeyboard ? (
            <ChatReplyKeyboard
              keyboard={replyKeyboard.keyboard}
              collapsed={isReplyKeyboardCollapsed}
              onToggleCollapsed={toggleReplyKeyboard}
              onClick={keyboards.onReplyButton}
              originMessageId={replyKeyboard.messageId}
              sessionId={sessionId}
            />
          ) : null}
        </div>
      )}
      {scheduling.sheet}
    </div>
  );
}
