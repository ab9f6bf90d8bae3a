// Carrying out a press on an inline keyboard: links, inline queries, mini apps, callbacks and message buttons.
import { useCallback, useRef, useState } from 'react';
import { useStore } from 'react-redux';
import { chatApi } from '../../api/chatApi';
import { backendErrorText } from '../../api/errors';
import { getChatRuntime } from '../../api/runtimeAccess';
import { copyTextToClipboard } from '../../desktop/files';
import { asRecord, type AnyRecord } from '../../lib/object';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { EVENTS } from '../../platform/texts';
import { openChat, rememberReturnTarget } from '../../routes';
import { callbackPendingRegistered, callbackPendingResolved } from '../../store/callbackAckSlice';
import { sendMessage } from '../../store/chatMessagesSlice';
import { getClientInstanceId } from '../../store/clientInstance';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import type { RootState } from '../../store';
import { qzLiteModal } from '../../tolvane/ui/liteModal/qzLiteModal';
import { toast } from '../../tolvane/ui/toast';
import {
  buttonInlineQuery,
  buttonKey,
  buttonKind,
  buttonLabel,
  buttonMiniAppInfo,
  buttonUrl,
  firstString,
  newCallbackId,
} from './buttons';
import {
  callbackFields,
  inlineMessageIdOf,
  isTelegramUserApi,
  linkTargetOf,
  messageTextOf,
  pressMeta,
  providerMessageIdOf,
} from './buttonPress';
import { KEYBOARD_TEXTS as T } from './texts';

export const CALLBACK_TIMEOUT_MS = 12_000;

function ownHosts(): string[] {
  const hosts = [window.location.host];
  try {
    hosts.push(new URL(getChatRuntime().apiBaseUrl, window.location.href).host);
  } catch {
    // no backend known
  }
  return hosts;
}

/** Opens a link button's address: a chat of ours inside, a foreign site after asking, refused ones not at all. */
export async function openButtonLink(url: string, chatId: string, message: AnyRecord): Promise<void> {
  const target = linkTargetOf(url, window.location.href, ownHosts());
  if (target.kind === 'refused') return;
  if (target.kind === 'chat') {
    rememberReturnTarget(chatId, message.chat_message_id);
    openChat(target.address);
    return;
  }
  if (target.kind === 'confirm') {
    const yes = await qzLiteModal.confirm({
      title: target.host ? T.goToHost(target.host) : T.goToExternal,
      successText: T.goConfirm,
      cancelText: T.goCancel,
      footerActionText: T.copyLink,
      footerActionSuccessText: T.linkCopied,
      footerActionErrorText: T.linkCopyFailed,
      onFooterAction: () => copyTextToClipboard(target.url),
    });
    if (yes) openSafeLink(target.url, { schemes: WEB_LINK_SCHEMES });
    return;
  }
  openSafeLink(target.url);
}

interface CallbackArgs {
  message: AnyRecord;
  button: AnyRecord;
  key: string;
  chatId: string;
  meta: AnyRecord;
}

export function useKeyboardPress(message: AnyRecord, readOnly: boolean) {
  const dispatch = useAppDispatch();
  const chatId = useAppSelector((state) => state.chat.chatId);
  const pendingKeys = useAppSelector((state) => state.callbackAck.pendingButtonKeys);
  const store = useStore<RootState>();
  const [busy, setBusy] = useState('');
  const busyRef = useRef('');
  const setBusyKey = (key: string) => {
    busyRef.current = key;
    setBusy(key);
  };

  const runCallback = useCallback(
    async ({ message: msg, button, key, chatId: session, meta }: CallbackArgs) => {
      const callbackId = newCallbackId();
      const clientInstanceId = getClientInstanceId();
      const fields = callbackFields(button, callbackId, clientInstanceId);
      const inlineId = inlineMessageIdOf(msg);
      const userApi = !inlineId && isTelegramUserApi(msg);
      dispatch(
        callbackPendingRegistered({
          callback_id: callbackId,
          callback_query_id: callbackId,
          client_instance_id: clientInstanceId,
          session_id: session,
          message_id: msg.id,
          inline_message_id: inlineId || undefined,
          button_key: key,
          button_text: buttonLabel(button),
          transport_kind: inlineId ? 'inline_callback' : userApi ? 'telegram_userapi_callback' : 'callback',
          timeout_ms: CALLBACK_TIMEOUT_MS,
        }),
      );
      const fail = (error: unknown) => {
        const text = backendErrorText(error, T.actionFailed);
        toast.error(text);
        dispatch(callbackPendingResolved({ callback_id: callbackId, reason: 'error', error: text }));
      };
      try {
        if (inlineId || userApi) {
          const codes = { bot_code: meta.bot_code, inline_bot_code: meta.inline_bot_code };
          const answer = await chatApi.inlineCallback(
            {
              session_id: session,
              ...(inlineId ? { inline_message_id: inlineId } : { message_id: msg.id }),
              callback_data: fields.callback_data,
              callback_id: callbackId,
              client_instance_id: clientInstanceId,
              ...codes,
              meta: {
                origin_message_id: msg.id,
                origin_provider_message_id: meta.origin_provider_message_id,
                button_text: meta.button_text,
                data: meta.data,
                client_instance_id: clientInstanceId,
                ...codes,
              },
            },
            { suppressErrorAlert: true },
          );
          if (userApi) {
            dispatch(callbackPendingResolved({ callback_id: callbackId, reason: 'ack' }));
            const info = firstString(asRecord(asRecord(answer)?.provider_answer)?.message);
            if (info) toast.info(info);
          }
          return;
        }
        await dispatch(
          sendMessage({
            session_id: session,
            reply_to: msg.id,
            text: '',
            meta: { ...meta, ...fields },
            __suppressErrorAlert: true,
          }),
        ).unwrap();
      } catch (error) {
        fail(error);
      }
    },
    [dispatch],
  );

  const press = useCallback(
    async (button: AnyRecord, row: number, col: number) => {
      const key = buttonKey(message.id, row, col);
      // The store, not the last render: a second quick press finds the first one's pending callback.
      if (readOnly || busyRef.current || Object.hasOwn(store.getState().callbackAck.pendingButtonKeys, key)) return;
      const kind = buttonKind(button);
      if (kind === 'url') return openButtonLink(buttonUrl(button), chatId, message);
      if (kind === 'inline_query') {
        const query = buttonInlineQuery(button)!;
        const detail = {
          query: query.query,
          mode: query.mode || 'current_chat',
          bot_code: query.botCode,
          origin_message_id: message.id,
          button_text: buttonLabel(button),
        };
        window.dispatchEvent(new CustomEvent(EVENTS.inlineQueryOpen, { detail }));
        return;
      }
      if (kind === 'disabled') return void toast.warning(T.unavailable);
      if (!chatId) return void toast.warning(T.chooseChat);
      if (kind === 'mini_app') {
        setBusyKey(key);
        try {
          // The mini app's launcher (and its quick form) loads with the first press of such a button.
          const { launchMiniApp } = await import('../MiniApp/launchMiniApp');
          await launchMiniApp({
            info: buttonMiniAppInfo(button),
            sessionId: chatId,
            buttonText: buttonLabel(button),
            originMessageId: Number(message.id) || 0,
            row,
            col,
            originProviderMessageId: providerMessageIdOf(message) ?? null,
          });
        } finally {
          setBusyKey('');
        }
        return;
      }
      const meta = pressMeta(message, button, kind);
      if (kind === 'callback') return runCallback({ message, button, key, chatId, meta });
      const text = messageTextOf(button);
      if (!text) return void toast.warning(T.unavailable);
      setBusyKey(key);
      try {
        await dispatch(
          sendMessage({ session_id: chatId, reply_to: message.id, meta, text, __suppressErrorAlert: true }),
        ).unwrap();
      } catch (error) {
        toast.error(backendErrorText(error, T.actionFailed));
      } finally {
        setBusyKey('');
      }
    },
    [chatId, dispatch, message, readOnly, runCallback, store],
  );

  return { press, busy, pendingKeys };
}
