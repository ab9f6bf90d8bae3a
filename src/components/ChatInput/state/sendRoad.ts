// The road of a new message: the optimistic list row, the store's send with its outbox placeholder, the reloads
// after an acknowledged send, and the reading of a failure (contact requirement or plain error; the list row
// patched for the send is taken back).
import { EVENTS } from '../../../platform/texts';
import { contactGatePrompt, getApiErrorMessage, type ContactPrompt } from '../../../api/errors';
import { asRecord, type AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';
import { getChat, setChatId } from '../../../store/chatSlice';
import {
  discardRejectedOutboxPlaceholder,
  dropStaleOutboxPlaceholder,
  holdOutboxPlaceholder,
  loadInitial,
  sendMessage,
} from '../../../store/chatMessagesSlice';
import type { AppDispatch, RootState } from '../../../store';
import type { BuiltPayload } from './payload';

export const LIST_PATCH_EVENT = EVENTS.chatListPatch;
export const LIST_PATCH_REVERT_EVENT = EVENTS.chatListPatchRevert;
export const LIST_REFRESH_EVENT = EVENTS.chatListRefresh;
export const RELOAD_DELAYS_MS = [150, 900, 2500] as const;
export const LIST_REFRESH_DELAYS_MS = [900, 2500] as const;
export const STALE_PLACEHOLDER_MS = 8000;

export const SEND_TEXTS = {
  failed: 'Не удалось отправить сообщение',
  chooseChat: 'Сначала выберите чат',
  waitUploads: 'Дождитесь завершения загрузки файлов',
  checkingAccess: 'Проверяем доступ…',
  noWrite: 'Нет прав писать в этот чат',
} as const;

export function emitWindowEvent(name: string, detail?: unknown): void {
  try {
    window.dispatchEvent(detail === undefined ? new Event(name) : new CustomEvent(name, { detail }));
  } catch {
    /* no window */
  }
}

/** The optimistic last message the chat list shows while the send is on its way. */
export function listPatchOf(payload: AnyRecord, clientMessageId: string, files: unknown[], now = new Date()) {
  const sessionId = String(payload.session_id ?? '');
  const iso = now.toISOString();
  return {
    session: {
      id: sessionId,
      session_id: sessionId,
      last_message_at: iso,
      lastMessage: {
        id: 0,
        chat_message_id: 0,
        client_message_id: clientMessageId,
        client_outbox_status: 'pending',
        text: typeof payload.text === 'string' ? payload.text.trim() : '',
        date: iso,
        files,
        linkPreview: false,
        isOwn: true,
        sends: [],
        parse_mode: typeof payload.parse_mode === 'string' ? payload.parse_mode : 'plain',
      },
    },
  };
}

function firstSession(...values: unknown[]): string {
  for (const value of values) {
    const text = typeof value === 'string' || typeof value === 'number' ? String(value).trim() : '';
    if (text) return text;
  }
  return '';
}

/** The session an answer names: the answer's, its data's, its message's or its channels' message's. */
export function resolvedSessionOf(answer: unknown): string {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  const channels = asRecord(root.channels) ?? {};
  return firstSession(
    root.session_id,
    data.session_id,
    asRecord(root.message)?.session_id,
    asRecord(channels.message)?.session_id,
    asRecord(asRecord(channels.data)?.message)?.session_id,
  );
}

export interface SendOutcome {
  ok: boolean;
  /** Set when the backend wants the customer's contact first. */
  contact?: ContactPrompt;
  error?: string;
  /** The refusal stays on the failed message in the timeline (with its reason), so no notice repeats it. */
  shownOnMessage?: boolean;
  resolvedSession?: string;
}

export interface SendRoadDeps {
  dispatch: AppDispatch;
  getState: () => RootState;
  /** Whether the composer still shows the chat the send started in. */
  stillCurrent: () => boolean;
  files?: unknown[];
  schedule?: (run: () => void, ms: number) => void;
  /** False for a resend from a failed message: a contact requirement leaves it failed instead of held. */
  holdForContact?: boolean;
}

/** Sends a built payload through the store and runs the follow-ups of an acknowledged send. */
export async function sendBuiltPayload(deps: SendRoadDeps, built: BuiltPayload): Promise<SendOutcome> {
  const { dispatch, getState } = deps;
  const schedule = deps.schedule ?? ((run, ms) => void setTimeout(run, ms));
  const { payload, clientMessageId } = built;
  const requested = String(payload.session_id ?? '');
  emitWindowEvent(LIST_PATCH_EVENT, listPatchOf(payload, clientMessageId, deps.files ?? []));
  let answer: AnyRecord;
  try {
    answer = await dispatch(sendMessage({ ...payload, __suppressErrorAlert: built.suppressFeedback })).unwrap();
  } catch (failure) {
    // Nothing was sent: the row gets back the last message it had before the pending one.
    emitWindowEvent(LIST_PATCH_REVERT_EVENT, { session_id: requested, client_message_id: clientMessageId });
    emitWindowEvent(LIST_REFRESH_EVENT);
    const contact = contactGatePrompt(failure);
    if (contact && deps.holdForContact !== false) {
      dispatch(holdOutboxPlaceholder({ clientMessageId }));
      return { ok: false, contact };
    }
    const failed = getState().chatMessages.outboxByClientMessageId[clientMessageId]?.status === 'failed';
    return { ok: false, error: getApiErrorMessage(failure, SEND_TEXTS.failed), shownOnMessage: failed };
  }
  const resolved = resolvedSessionOf(answer) || requested;
  if (resolved && toSessionKey(resolved) !== toSessionKey(requested) && deps.stillCurrent()) {
    const meta = getState().chat.activeChatMeta ?? {};
    dispatch(setChatId({ chatId: resolved, meta: { ...meta, session_id: resolved, pending_service_session: 0 } }));
    void dispatch(getChat({ session_id: resolved, soft: true }));
  }
  for (const delay of RELOAD_DELAYS_MS)
    schedule(() => {
      void dispatch(loadInitial({ chatId: resolved })).catch(() => undefined);
    }, delay);
  for (const delay of LIST_REFRESH_DELAYS_MS) schedule(() => emitWindowEvent(LIST_REFRESH_EVENT), delay);
  schedule(() => dispatch(dropStaleOutboxPlaceholder({ clientMessageId })), STALE_PLACEHOLDER_MS);
  return { ok: true, resolvedSession: resolved };
}

export { discardRejectedOutboxPlaceholder };
