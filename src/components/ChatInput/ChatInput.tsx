// The composer at the bottom of the open chat: gate, context lines, header, the field and its tools.
import { useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import TextareaAutosize from 'react-textarea-autosize';
import { ChevronDown, Pencil, SquareSlash, X } from 'lucide-react';
import { asRecord, type AnyRecord } from '../../api/records';
import { useAppSelector } from '../../store/hooks';
import { DeliveryChannelsBar } from '../DeliveryChannels';
import { keyboardHasButtons } from './drafts/draftStore';
import { useComposerDraft, useDraftIndexMirror } from './drafts/useComposerDraft';
import {
  botCommandsOf,
  composePermissionOf,
  isSelfChatData,
  isWriteBlocked,
  MODE_TEXTS,
  placeholderOf,
} from './state/chatModel';
import { useComposerState } from './state/useComposerState';
import { useComposerSubmit } from './state/useComposerSubmit';
import { useComposerTyping } from './state/useComposerTyping';
import { useSendAsOptions } from './state/useSendAsOptions';
import { composerTextRequest } from './state/requestChannels';
import { composerSlots } from './slots';
import { ComposeGate } from './surface/ComposeGate';
import { ReplyPreview } from './surface/ReplyPreview';
import { SendButton } from './surface/SendButton';
import { useComposerInput } from './surface/useComposerInput';
import './ChatInput.css';

export const INPUT_TEXTS = {
  menu: 'Меню',
  commands: 'Команды бота',
  sendAs: 'Отправить как',
  sendFrom: 'Отправить от имени',
  editScheduled: 'Редактирование запланированного',
  editMessage: 'Редактирование сообщения',
  cancel: 'Отменить',
  cancelEdit: 'Отменить редактирование',
  client: 'Клиент',
  clients: 'Клиенты',
  inChat: 'В переписке: ',
  more: (count: number) => ` и ещё ${count}`,
} as const;

export const INLINE_QUERY_EVENT = 'dezavu:inline-query:open';

export interface ChatInputProps {
  chatData: unknown;
  sessionId: string;
  isSelfChat: boolean;
}

function participantsOf(chatData: unknown): AnyRecord[] {
  const chat = asRecord(chatData) ?? {};
  const list = Array.isArray(chat.participants_all)
    ? chat.participants_all
    : Array.isArray(chat.participants)
      ? chat.participants
      : Array.isArray(asRecord(chat.session)?.participants)
        ? (asRecord(chat.session)?.participants as unknown[])
        : [];
  return list.map(asRecord).filter((entry): entry is AnyRecord => entry !== null);
}

function audienceOf(chatData: unknown): { label: string; names: string; all: string } | null {
  const names = participantsOf(chatData)
    .filter((entry) => entry.role === 'customer')
    .map((entry) => String(entry.userName ?? entry.name ?? entry.user_name ?? '').trim())
    .filter(Boolean);
  if (!names.length) return null;
  const shown = names.slice(0, 2).join(', ') + (names.length > 2 ? INPUT_TEXTS.more(names.length - 2) : '');
  return {
    label: names.length === 1 ? INPUT_TEXTS.client : INPUT_TEXTS.clients,
    names: shown,
    all: INPUT_TEXTS.inChat + names.join(', '),
  };
}

/** The text an inline query puts in the field. */
export function inlineQueryText(detail: AnyRecord): string {
  const query = String(detail.query ?? '').slice(0, 256);
  const code = String(detail.bot_code ?? detail.botCode ?? '')
    .replace(/^@+/, '')
    .replace(/[^A-Za-z0-9_]/g, '')
    .slice(0, 64);
  const mode = String(detail.mode ?? 'current_chat');
  if (code) return `@${code} ${query}`;
  if (mode === 'mention') return `@${query}`;
  return `/inline ${query}`;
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
  const [commandMenuOpen, setCommandMenuOpen] = useState(false);
  const [sendAsMenuOpen, setSendAsMenuOpen] = useState(false);
  const menuContainer = useRef<HTMLDivElement | null>(null);
  const hasKeyboardButtons = keyboardHasButtons(draftKeyboard);
  const botCommands = useMemo(() => botCommandsOf(chatData), [chatData]);

  useDraftIndexMirror();
  const closeMenus = useCallback(() => {
    setCommandMenuOpen(false);
    setSendAsMenuOpen(false);
  }, []);
  const drafts = useComposerDraft({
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

  const typingFields = sendAs.typingFields;
  const buildTypingPayload = useCallback(() => typingFields, [typingFields]);
  const typing = useComposerTyping(
    sessionId,
    writeBlocked || composer.isEditing || composer.isSend,
    buildTypingPayload,
  );

  const submit = useComposerSubmit({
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
    clearDraftForSession: drafts.clearDraftForSession,
    setDraftKeyboard,
    openKeyboardEditor: () => undefined,
    stopTyping: typing.stopComposerTyping,
  });

  const onEscape = useCallback(
    (event: KeyboardEvent<HTMLTextAreaElement>) => {
      if (event.defaultPrevented) return;
      if (commandMenuOpen || sendAsMenuOpen) {
        closeMenus();
        return;
      }
      if (composer.isEditing) {
        event.preventDefault();
        composer.cancelEdit();
      } else if (composer.replyMessage) {
        event.preventDefault();
        composer.onCloseReplyMessage();
      }
    },
    [closeMenus, commandMenuOpen, composer, sendAsMenuOpen],
  );

  const input = useComposerInput({
    sessionId,
    writable: !writeBlocked,
    setText: composer.setText,
    onSubmit: () => void submit.handleSubmit(),
    onEscape,
  });

  // Commands (menu, bot command links in messages) fill the field and submit once it shows them.
  const autoSubmit = useRef<string | null>(null);
  const runCommand = useCallback(
    (command: string) => {
      if (writeBlocked) return;
      if (composer.isEditing) composer.cancelEdit();
      setDraftKeyboard(null);
      closeMenus();
      composer.setText(command);
      autoSubmit.current = command;
    },
    [closeMenus, composer, writeBlocked],
  );
  useEffect(() => {
    const armed = autoSubmit.current;
    if (armed === null || composer.isSend || composer.isEditing || composer.text !== armed) return;
    autoSubmit.current = null;
    void submit.handleSubmit();
  }, [composer.isEditing, composer.isSend, composer.text, submit]);

  const runCommandRef = useRef(runCommand);
  runCommandRef.current = runCommand;
  useEffect(
    () =>
      composerTextRequest.subscribe((value) => {
        if (typeof value !== 'string' || !value.trim()) return;
        composerTextRequest.setValue(null);
        runCommandRef.current(value.trim());
      }),
    [],
  );

  const inlineOpen = useRef({ writeBlocked, composer, input });
  inlineOpen.current = { writeBlocked, composer, input };
  useEffect(() => {
    const onOpen = (event: Event) => {
      const { writeBlocked: blocked, composer: state, input: field } = inlineOpen.current;
      if (blocked) return;
      if (state.isEditing) state.cancelEdit();
      setDraftKeyboard(null);
      state.setText(inlineQueryText(asRecord((event as CustomEvent).detail) ?? {}));
      requestAnimationFrame(() => field.fieldRef.current?.focus({ preventScroll: true }));
    };
    window.addEventListener(INLINE_QUERY_EVENT, onOpen);
    return () => window.removeEventListener(INLINE_QUERY_EVENT, onOpen);
  }, []);

  // Menus close on a press outside them.
  useEffect(() => {
    if (!commandMenuOpen && !sendAsMenuOpen) return;
    const onPress = (event: Event) => {
      const target = event.target as Element | null;
      if (!target || menuContainer.current?.contains(target)) return;
      if (target.closest?.('em-emoji-picker, [data-qzchat-composer-floating="true"]')) return;
      closeMenus();
    };
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key === 'Escape') closeMenus();
    };
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('touchstart', onPress, true);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('touchstart', onPress, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [closeMenus, commandMenuOpen, sendAsMenuOpen]);

  const gateShown = !permission.allowed && permission.longText !== '';
  // The field stays free during sends: the fast path queues what is typed next.
  const controlsDisabled = writeBlocked || accessLoading;
  const canSubmit =
    composer.isEditing || composer.text.trim() !== '' || composer.files.length > 0 || hasKeyboardButtons;
  const audience = staff && sendAs.isGroup ? audienceOf(chatData) : null;
  const mode = MODE_TEXTS[permission.mode];
  const scheduleOpen = composerSlots.scheduleSheet;
  const selectorOptions = sendAs.canChooseExternalBotSender
    ? sendAs.externalBotSenders
    : !sendAs.isExternalGroup && sendAs.canChooseSendAs
      ? sendAs.sendAsOptions
      : [];
  const selectorLabel = sendAs.canChooseExternalBotSender ? INPUT_TEXTS.sendFrom : INPUT_TEXTS.sendAs;

  return (
    <div
      className="qz-chat-input"
      data-qzchat-target="chat-input"
      data-session-id={sessionId}
      data-write-blocked={writeBlocked ? 'true' : 'false'}
    >
      {!selfChat ? (
        <div className="qz-composer-overlay">
          <DeliveryChannelsBar chatData={chatData} sessionId={sessionId} />
        </div>
      ) : null}
      {gateShown ? (
        <ComposeGate sessionId={sessionId} permission={permission} />
      ) : (
        <div className="qz-composer-card" ref={menuContainer}>
          {audience || mode ? (
            <div className="qz-composer-context">
              {audience ? (
                <div className="qz-composer-audience" title={audience.all}>
                  <span className="qz-composer-audience__label">{audience.label}</span>
                  <span className="qz-composer-audience__names">{audience.names}</span>
                </div>
              ) : null}
              {mode ? (
                <div className={permission.mode === 'call_note' ? 'qz-composer-mode is-note' : 'qz-composer-mode'}>
                  {mode.banner}
                </div>
              ) : null}
            </div>
          ) : null}
          {selectorOptions.length > 1 ? (
            <div className="qz-composer-header-row">
              <span className="qz-composer-sendas__label">{selectorLabel}</span>
              <div className="qz-composer-sendas">
                <button
                  type="button"
                  className="qz-composer-pill"
                  aria-haspopup="listbox"
                  aria-expanded={sendAsMenuOpen}
                  disabled={controlsDisabled}
                  onClick={() => {
                    setCommandMenuOpen(false);
                    setSendAsMenuOpen((open) => !open);
                  }}
                >
                  {sendAs.selectedSendAsOption?.label ?? 'Оператор'}
                  <ChevronDown size={14} aria-hidden />
                </button>
                {sendAsMenuOpen ? (
                  <div className="qz-composer-popover" role="listbox" aria-label={selectorLabel}>
                    {selectorOptions.map((option) => (
                      <button
                        key={option.id}
                        type="button"
                        role="option"
                        aria-selected={option.id === sendAs.selectedSendAsId}
                        className="qz-composer-menu-item"
                        onClick={() => {
                          sendAs.setSelectedSendAsId(option.id);
                          setSendAsMenuOpen(false);
                        }}
                      >
                        {option.kind === 'operator' ? 'Оператор' : option.label || 'Бот'}
                      </button>
                    ))}
                  </div>
                ) : null}
              </div>
            </div>
          ) : null}
          {composer.isEditing ? (
            <div className="qz-composer-edit-bar" data-qzchat-target="composer-edit-bar">
              <Pencil size={16} aria-hidden />
              <span className="qz-composer-edit-bar__text">
                {composer.editMode === 'scheduled'
                  ? INPUT_TEXTS.editScheduled + (composer.scheduledEditLabel ? ` · ${composer.scheduledEditLabel}` : '')
                  : INPUT_TEXTS.editMessage}
              </span>
              <button
                type="button"
                className="qz-composer-text-btn"
                aria-label={INPUT_TEXTS.cancelEdit}
                onClick={composer.cancelEdit}
              >
                <X size={14} aria-hidden />
                {INPUT_TEXTS.cancel}
              </button>
            </div>
          ) : null}
          {composer.replyMessage ? (
            <ReplyPreview message={composer.replyMessage} onClose={composer.onCloseReplyMessage} />
          ) : null}
          <div className="qz-composer-body">
            {botCommands.length && !composer.article ? (
              <div className="qz-composer-commands">
                <button
                  type="button"
                  className="qz-composer-menu-btn"
                  aria-expanded={commandMenuOpen}
                  disabled={controlsDisabled}
                  onClick={() => {
                    setSendAsMenuOpen(false);
                    setCommandMenuOpen((open) => !open);
                  }}
                >
                  <SquareSlash size={16} aria-hidden />
                  {INPUT_TEXTS.menu}
                </button>
                {commandMenuOpen ? (
                  <div
                    className="qz-composer-popover qz-composer-popover--commands"
                    role="menu"
                    aria-label={INPUT_TEXTS.commands}
                  >
                    {botCommands.map((item) => (
                      <button
                        key={item.command}
                        type="button"
                        role="menuitem"
                        className="qz-composer-command"
                        onClick={() => runCommand(`/${item.command}`)}
                      >
                        <span className="qz-composer-command__name">/{item.command}</span>
                        <span className="qz-composer-command__desc">{item.description}</span>
                      </button>
                    ))}
                  </div>
                ) : null}
              </div>
            ) : null}
            <div className="qz-composer-slot" data-qzchat-slot="attachments" />
            <TextareaAutosize
              ref={input.fieldRef}
              className="qz-composer-field"
              data-qz-object-drop="true"
              data-qzchat-target="composer-field"
              aria-label={placeholderOf(acl, selfChat)}
              placeholder={placeholderOf(acl, selfChat)}
              minRows={1}
              maxRows={12}
              value={composer.text}
              disabled={controlsDisabled}
              readOnly={composer.isSend && composer.isEditing}
              onChange={(event) => {
                composer.setText(event.target.value);
                typing.startOrRefreshComposerTyping(event.target.value);
              }}
              onBlur={typing.stopComposerTyping}
              onKeyDown={input.handleStopWrapLocal}
            />
            <div className="qz-composer-tools" data-qzchat-slot="tools" />
            <SendButton
              disabled={controlsDisabled || !canSubmit || (composer.isSend && composer.isEditing)}
              sending={composer.isSend}
              editing={composer.isEditing}
              onSendLater={staff && scheduleOpen ? () => scheduleOpen({ sessionId, text: composer.text }) : null}
              onSubmit={() => void submit.handleSubmit()}
            />
          </div>
        </div>
      )}
    </div>
  );
}
