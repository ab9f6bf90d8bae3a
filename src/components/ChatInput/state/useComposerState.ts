// The composer's core state for the active chat: content, reply, edit modes, sends and the held contact ask.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { getApiErrorMessage, type ContactPrompt } from '../../../api/errors';
import { asRecord, type AnyRecord } from '../../../api/records';
import { editMessage } from '../../../store/chatSlice';
import { discardRejectedOutboxPlaceholder, loadInitial } from '../../../store/chatMessagesSlice';
import { fetchMessages, updateMessage } from '../../../store/scheduledMessagesSlice';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import type { AppStore } from '../../../store';
import { useStore } from 'react-redux';
import { wsEventReceived } from '../../../store/wsActions';
import { toast } from '../../../tolvane/ui';
import { articlePlainText, DRAFT_FLUSH_EVENT, keyboardHasButtons } from '../drafts/draftStore';
import { joinTexts, releasePendingSend, settleAcknowledgedSend } from '../drafts/pendingSends';
import { buildSendPayload, newClientMessageId, SUPPRESS_FEEDBACK } from './payload';
import { emitWindowEvent, SEND_TEXTS, sendBuiltPayload } from './sendRoad';
import { composerEditRequest, composerReplyRequest, scheduledEditRequest, type MessageRequest } from './requestChannels';

export const STATE_TEXTS = {
  editFailed: 'Не удалось изменить сообщение',
  scheduledFailed: 'Не удалось изменить запланированное сообщение',
  scheduledEmpty: 'Сообщение не может быть пустым',
  scheduledChanged: 'Запланированное сообщение изменено',
  scheduledUnreadable: 'Не удалось открыть запланированное сообщение для редактирования',
} as const;

export interface ScheduledEdit {
  id: number;
  sessionId: string;
  payload: AnyRecord;
  scheduledLabel: string;
}

export interface HeldSend {
  overrides: AnyRecord;
  clientMessageId: string;
}

export interface ContactAsk extends ContactPrompt {
  requestId: number;
  held: HeldSend[];
}

export type SendResult = 'ok' | 'contact' | 'failed' | 'refused';

export type EditMode = 'scheduled' | 'message' | null;

function readScheduled(value: unknown, activeChat: string): ScheduledEdit | null {
  const record = asRecord(value);
  const id = Number(record?.id);
  const sessionId = String(record?.session_key ?? record?.session_id ?? activeChat ?? '').trim();
  if (!record || !(id > 0) || !sessionId) return null;
  return {
    id,
    sessionId,
    payload: { ...(asRecord(record.payload) ?? {}) },
    scheduledLabel: String(record.scheduled_at_local ?? record.scheduled_at_utc ?? ''),
  };
}

const SCHEDULED_KEYS = [
  'files',
  'rich',
  'content_type',
  'parse_mode',
  'reply_to',
  'keyboard',
  'send_as',
  'send_as_bot_identity_id',
  'send_as_bot_service_code',
  'visible_operator_signature',
  'to_endpoint_id',
  'to_channel_account_uuid',
  'meta',
];

export function useComposerState() {
  const dispatch = useAppDispatch();
  const store = useStore() as AppStore;
  const chatId = useAppSelector((state) => state.chat.chatId);
  const aclStatus = useAppSelector((state) => state.chatAcl.status);
  const canWrite = useAppSelector((state) => state.chatAcl.capabilities.write);

  const [text, setText] = useState('');
  const [article, setArticleState] = useState<AnyRecord | null>(null);
  const [articleSendId, setArticleSendId] = useState<string | null>(null);
  const [files, setFiles] = useState<unknown[]>([]);
  const [gid, setGid] = useState(0);
  const [replyMessage, setReplyMessage] = useState<AnyRecord | null>(null);
  const [activeEditId, setActiveEditId] = useState<number | null>(null);
  const [version, setVersion] = useState<number | null>(null);
  const [activeScheduledEdit, setActiveScheduledEdit] = useState<ScheduledEdit | null>(null);
  const [isSend, setIsSend] = useState(false);
  const [lengthUploadFiles, setLengthUploadFiles] = useState(0);
  const [contactAsk, setContactAsk] = useState<ContactAsk | null>(null);

  const replyClose = useRef<(() => void) | null>(null);
  const editClose = useRef<(() => void) | null>(null);
  const scheduledClose = useRef<(() => void) | null>(null);

  // Generations: a late completion may only touch the composer it started in.
  const chatGen = useRef(0);
  const editGen = useRef(0);
  const contentGen = useRef(0);
  const lastChat = useRef(chatId);
  if (lastChat.current !== chatId) {
    lastChat.current = chatId;
    chatGen.current += 1;
    editGen.current += 1;
    contentGen.current += 1;
  }
  useEffect(() => {
    editGen.current += 1;
  }, [activeEditId, activeScheduledEdit]);
  useEffect(() => {
    contentGen.current += 1;
  }, [text, article, files, gid, replyMessage, activeEditId, activeScheduledEdit]);

  const latest = useRef({ chatId, text, article, articleSendId, files, gid, replyMessage, contactAsk });
  latest.current = { chatId, text, article, articleSendId, files, gid, replyMessage, contactAsk };

  const setArticle = useCallback((next: AnyRecord | null) => {
    setArticleState(next);
    if (next) {
      setArticleSendId(newClientMessageId());
      setText(articlePlainText(next));
    } else setArticleSendId(null);
  }, []);

  const closeReply = useCallback(() => {
    const close = replyClose.current;
    replyClose.current = null;
    setReplyMessage(null);
    close?.();
  }, []);

  const clearState = useCallback(() => {
    editGen.current += 1;
    contentGen.current += 1;
    setText('');
    setArticleState(null);
    setArticleSendId(null);
    setFiles([]);
    setGid(0);
    setLengthUploadFiles(0);
    closeReply();
  }, [closeReply]);

  const setReplyMessageFromDraft = useCallback((message: AnyRecord | null) => {
    replyClose.current = null;
    setReplyMessage(message);
  }, []);

  // Chat switch: edit modes end without their callbacks, uploads and the contact ask are forgotten.
  useEffect(() => {
    setActiveEditId(null);
    setVersion(null);
    setActiveScheduledEdit(null);
    editClose.current = null;
    scheduledClose.current = null;
    setLengthUploadFiles(0);
    setContactAsk(null);
  }, [chatId]);

  // Request channels from the menu, the selection bar and the scheduled view.
  useEffect(() => {
    const offReply = composerReplyRequest.subscribe((request: MessageRequest | null) => {
      if (!request) {
        replyClose.current = null;
        setReplyMessage(null);
        return;
      }
      replyClose.current = request.onClose ?? null;
      setReplyMessage(request.data);
    });
    const offEdit = composerEditRequest.subscribe((request) => {
      if (!request) {
        setActiveEditId(null);
        setVersion(null);
        return;
      }
      const message = request.data;
      const id = Number(message.id);
      if (!(id > 0)) return;
      emitWindowEvent(DRAFT_FLUSH_EVENT, { sessionId: latest.current.chatId });
      setActiveScheduledEdit(null);
      scheduledClose.current = null;
      setActiveEditId(id);
      setText(typeof message.text === 'string' ? message.text : '');
      setArticleState(null);
      setVersion(Number.isFinite(Number(message.version)) ? Number(message.version) : null);
      setFiles([]);
      setGid(0);
      editClose.current = request.onClose ?? null;
    });
    const offScheduled = scheduledEditRequest.subscribe((request) => {
      if (!request) {
        setActiveScheduledEdit(null);
        return;
      }
      const record = readScheduled(request.data, latest.current.chatId);
      if (!record) {
        toast.error(STATE_TEXTS.scheduledUnreadable);
        scheduledEditRequest.dismiss();
        return;
      }
      emitWindowEvent(DRAFT_FLUSH_EVENT, { sessionId: latest.current.chatId });
      setActiveEditId(null);
      editClose.current = null;
      setActiveScheduledEdit(record);
      setText(typeof record.payload.text === 'string' ? record.payload.text : '');
      setArticleState(null);
      setFiles([]);
      setGid(0);
      setLengthUploadFiles(0);
      replyClose.current = null;
      setReplyMessage(null);
      scheduledClose.current = request.onClose ?? null;
      requestAnimationFrame(() =>
        document.querySelector<HTMLTextAreaElement>('textarea[data-qz-object-drop="true"]')?.focus(),
      );
    });
    return () => {
      offReply();
      offEdit();
      offScheduled();
    };
  }, []);

  const editMode: EditMode = activeScheduledEdit ? 'scheduled' : activeEditId !== null ? 'message' : null;
  const isEditing = editMode !== null;

  const cancelEdit = useCallback(() => {
    if (activeScheduledEdit) {
      const close = scheduledClose.current;
      scheduledClose.current = null;
      setActiveScheduledEdit(null);
      close?.();
      scheduledEditRequest.dismiss();
      clearState();
      return;
    }
    const close = editClose.current;
    editClose.current = null;
    setActiveEditId(null);
    setVersion(null);
    close?.();
  }, [activeScheduledEdit, clearState]);

  const buildPayload = useCallback(
    (overrides: AnyRecord = {}) => {
      const current = latest.current;
      return buildSendPayload({
        chatId: current.chatId,
        text: current.text,
        gid: current.gid,
        replyMessage: current.replyMessage,
        activeChatMeta: store.getState().chat.activeChatMeta ?? null,
        article: current.article,
        articleSendId: current.articleSendId,
        overrides,
      });
    },
    [store],
  );

  const lengthUploadRef = useRef(lengthUploadFiles);
  lengthUploadRef.current = lengthUploadFiles;

  const editState = useRef({ activeEditId, version, activeScheduledEdit });
  editState.current = { activeEditId, version, activeScheduledEdit };

  /** One send; `newOnly` sends a new message even while an edit mode is open (queued fast-path sends). */
  const runSend = useCallback(
    async (overrides: AnyRecord = {}, newOnly = false): Promise<SendResult> => {
      const current = latest.current;
      const chatAtStart = current.chatId;
      const chatGenAtStart = chatGen.current;
      const contentGenAtStart = contentGen.current;
      const holds = () =>
        latest.current.chatId === chatAtStart &&
        chatGen.current === chatGenAtStart &&
        contentGen.current === contentGenAtStart;
      if (!chatAtStart) {
        toast.warning(SEND_TEXTS.chooseChat);
        return 'refused';
      }
      if (lengthUploadRef.current > 0) {
        toast.message(SEND_TEXTS.waitUploads);
        return 'refused';
      }
      const acl = store.getState().chatAcl;
      if (acl.status === 'loading') {
        toast.message(SEND_TEXTS.checkingAccess);
        return 'refused';
      }
      if (acl.status === 'success' && acl.capabilities.write === false) {
        toast.error(SEND_TEXTS.noWrite);
        return 'refused';
      }
      const edits = editState.current;
      const editId = newOnly ? null : edits.activeEditId;
      const editVersion = edits.version;
      const scheduled = newOnly ? null : edits.activeScheduledEdit;
      setIsSend(true);
      try {
        if (scheduled) {
          const body: AnyRecord = { id: scheduled.id, session_id: scheduled.sessionId, text: current.text };
          for (const key of SCHEDULED_KEYS)
            if (scheduled.payload[key] !== undefined) body[key] = scheduled.payload[key];
          if (current.gid > 0) body.files = current.gid;
          const empty = !current.text.trim() && !(Number(body.files) > 0) && !keyboardHasButtons(body.keyboard);
          if (empty) {
            toast.warning(STATE_TEXTS.scheduledEmpty);
            return 'refused';
          }
          try {
            await dispatch(updateMessage(body)).unwrap();
          } catch (error) {
            toast.error(getApiErrorMessage(error, STATE_TEXTS.scheduledFailed));
            return 'failed';
          }
          void dispatch(
            fetchMessages({
              session_id: scheduled.sessionId,
              status: ['scheduled', 'failed', 'processing'],
              limit: 50,
              force: true,
            }),
          );
          if (holds()) {
            const close = scheduledClose.current;
            scheduledClose.current = null;
            setActiveScheduledEdit(null);
            clearState();
            close?.();
            toast.success(STATE_TEXTS.scheduledChanged);
          }
          return 'ok';
        }
        if (editId !== null) {
          const body: AnyRecord = { session_id: chatAtStart, message_id: editId, text: current.text };
          if (current.gid > 0) body.files = current.gid;
          if (editVersion !== null) body.expected_version = editVersion;
          let answer: AnyRecord;
          try {
            answer = asRecord(await dispatch(editMessage(body)).unwrap()) ?? {};
          } catch (error) {
            toast.error(getApiErrorMessage(error, STATE_TEXTS.editFailed));
            return 'failed';
          }
          const message = asRecord(answer.message) ?? asRecord(asRecord(answer.data)?.message);
          if (message)
            dispatch(
              wsEventReceived({
                type: 'chat_edit_message',
                message: { ...message, session_id: chatAtStart },
              }),
            );
          else void dispatch(loadInitial({ chatId: chatAtStart }));
          if (holds()) {
            const close = editClose.current;
            editClose.current = null;
            setActiveEditId(null);
            setVersion(null);
            clearState();
            close?.();
          }
          return 'ok';
        }
        const built = buildPayload(overrides);
        if (!built) {
          toast.warning(SEND_TEXTS.chooseChat);
          return 'refused';
        }
        const outcome = await sendBuiltPayload(
          {
            dispatch,
            getState: () => store.getState(),
            stillCurrent: () => latest.current.chatId === chatAtStart && chatGen.current === chatGenAtStart,
            files: current.files,
          },
          built,
        );
        if (outcome.ok) {
          if (!built.preserveDraft && holds()) clearState();
          setContactAsk(null);
          return 'ok';
        }
        if (outcome.contact) {
          const open = latest.current.contactAsk;
          const carriedContact = asRecord(overrides.visitor_contact) !== null;
          const held =
            carriedContact && open
              ? open.held
              : [
                  ...(open?.held ?? []),
                  {
                    overrides: { ...overrides, client_message_id: built.clientMessageId },
                    clientMessageId: built.clientMessageId,
                  },
                ];
          setContactAsk({ ...outcome.contact, requestId: open?.requestId ?? Date.now(), held });
          return 'contact';
        }
        if (!built.suppressFeedback) toast.error(outcome.error ?? SEND_TEXTS.failed);
        return 'failed';
      } finally {
        setIsSend(false);
      }
    },
    [buildPayload, clearState, dispatch, store],
  );

  const handleSendMessage = useCallback(
    async (overrides: AnyRecord = {}) => (await runSend(overrides)) === 'ok',
    [runSend],
  );

  /** A held fast-path send went out: its text leaves the chat's stored draft. */
  const settleHeld = (held: HeldSend) => {
    const { session_id: session, text: sentText } = held.overrides;
    if (typeof session === 'string' && typeof sentText === 'string') settleAcknowledgedSend(session, sentText);
  };

  const submitContactAsk = useCallback(
    async (values: AnyRecord): Promise<boolean> => {
      const ask = latest.current.contactAsk;
      if (!ask || !ask.held.length) return false;
      const [first, ...rest] = ask.held;
      const previous = asRecord(first.overrides.visitor_contact) ?? {};
      const ok = await handleSendMessage({ ...first.overrides, visitor_contact: { ...previous, ...values } });
      if (!ok) return false;
      settleHeld(first);
      for (const next of rest) if (await handleSendMessage(next.overrides)) settleHeld(next);
      return true;
    },
    [handleSendMessage],
  );

  const cancelContactAsk = useCallback(() => {
    const ask = latest.current.contactAsk;
    setContactAsk(null);
    if (!ask) return;
    for (const held of ask.held) {
      dispatch(discardRejectedOutboxPlaceholder({ clientMessageId: held.clientMessageId }));
      const { session_id: session, text: heldText } = held.overrides;
      if (typeof session === 'string' && typeof heldText === 'string') releasePendingSend(session, heldText);
    }
    const texts = ask.held
      .map((held) => (typeof held.overrides.text === 'string' ? held.overrides.text.trim() : ''))
      .filter(Boolean);
    if (texts.length) setText((current) => joinTexts(current, texts.join('\n\n')));
  }, [dispatch]);

  const aclBlocked = aclStatus === 'success' && !canWrite;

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
      contactAsk,
      submitContactAsk,
      cancelContactAsk,
      aclBlocked,
      suppressKey: SUPPRESS_FEEDBACK,
    }),
    [
      chatId,
      text,
      article,
      setArticle,
      articleSendId,
      files,
      gid,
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
      contactAsk,
      submitContactAsk,
      cancelContactAsk,
      aclBlocked,
    ],
  );
}

export type ComposerState = ReturnType<typeof useComposerState>;
