// What each chat action does: the question, the backend call, the store and list updates, the notice.
import {
  sessionClearHistory,
  sessionDelete,
  sessionDeleteBotMessages,
  sessionGroupDelete,
  sessionLeave,
} from '../../../api/groupApi';
import { getApiErrorCode, getApiErrorMessage } from '../../../api/errors';
import { asRecord } from '../../../lib/object';
import { openSafeLink } from '../../../lib/safeLink';
import { EVENTS } from '../../../platform/texts';
import { emitSidebarTab } from '../../../platform/events/desktopEvents';
import type { AppDispatch } from '../../../store';
import { getChat, resetChat } from '../../../store/chatSlice';
import { clearChatMessages, loadInitial } from '../../../store/chatMessagesSlice';
import { dropMessageSnapshot } from '../../../store/messageCache';
import { qzLiteModal, toast } from '../../../tolvane/ui';
import type { ChatRights, ExternalAction } from './chatKind';
import { ACTION_TEXTS as T } from './texts';

const QUIET = { suppressErrorAlert: true };

// A backend code (lower-case letters, digits and separators) is not a sentence for the user: the Russian
// fallback is shown and the code goes to the log.
const MACHINE_CODE = /^[a-z0-9]+(?:[_.:-][a-z0-9]+)*$/;

/** The failure's text for a notice: the backend's words, else `fallback`; with its code in brackets. */
export function failureText(error: unknown, fallback: string): string {
  const message = getApiErrorMessage(error, '');
  const code = getApiErrorCode(error);
  const words = message && !MACHINE_CODE.test(message) ? message : '';
  if (!words && (message || code)) console.warn('[DE Zavu chat actions]', message || code, code);
  if (!words) return fallback;
  return code && !MACHINE_CODE.test(words) && code !== words ? `${words} (${code})` : words;
}

const ask = (title: string, successText: string) => qzLiteModal.confirm({ title, successText, cancelText: T.cancel });
const refreshList = () => window.dispatchEvent(new CustomEvent(EVENTS.chatListRefresh));

/**
 * After the backend changed the chat's history: the stored snapshot goes (the chat would open from the old messages
 * again), and the timeline is read from the backend's head, which replaces what it held.
 */
async function reloadChat(dispatch: AppDispatch, sessionId: string): Promise<void> {
  await dropMessageSnapshot(sessionId);
  dispatch(clearChatMessages({ chatId: sessionId }));
  void dispatch(getChat({ session_id: sessionId, soft: true }));
  void dispatch(loadInitial({ chatId: sessionId, forceSnapshot: true, resetToHead: true }));
}

export function openExternalAction(action: ExternalAction | { url: string; available?: boolean; reason?: string }) {
  if (!action.url || action.available === false) {
    toast((action as { reason?: string }).reason || T.linkUnavailable);
    return;
  }
  if (openSafeLink(action.url) !== 'opened') toast(T.linkUnavailable);
}

export async function clearChat(dispatch: AppDispatch, sessionId: string): Promise<void> {
  if (!(await ask(T.clearQuestion, T.clearConfirm))) return;
  try {
    await sessionClearHistory({ session_id: sessionId }, QUIET);
  } catch (error) {
    toast.error(failureText(error, T.clearFailed));
    return;
  }
  await reloadChat(dispatch, sessionId);
  window.dispatchEvent(new CustomEvent(EVENTS.chatHistoryCleared, { detail: { session_id: sessionId } }));
  refreshList();
  toast.success(T.cleared);
}

export async function deleteBotMessages(dispatch: AppDispatch, sessionId: string): Promise<void> {
  if (!(await ask(T.deleteBotQuestion, T.deleteConfirm))) return;
  let answer: unknown = null;
  let failure: unknown = null;
  try {
    answer = await sessionDeleteBotMessages({ session_id: sessionId }, QUIET);
  } catch (error) {
    failure = error;
  }
  await reloadChat(dispatch, sessionId);
  refreshList();
  if (failure) {
    const payload = asRecord(asRecord(failure)?.payload) ?? {};
    const failed = Number(payload.failed_count ?? asRecord(payload.data)?.failed_count) || 0;
    const deleted = Number(payload.deleted_count ?? asRecord(payload.data)?.deleted_count) || 0;
    toast.error(failed > 0 ? T.botPartly(deleted, failed) : failureText(failure, T.botDeleteFailed));
    return;
  }
  const body = asRecord(answer) ?? {};
  const deleted = Number(body.deleted_count ?? asRecord(body.data)?.deleted_count) || 0;
  toast.success(deleted > 0 ? T.botDeleted : T.botNone);
}

export async function leaveGroup(dispatch: AppDispatch, sessionId: string, rights: ChatRights): Promise<void> {
  if (rights.isOwner && !rights.isGlobalAdmin) {
    toast.error(T.ownerCannotLeave);
    emitSidebarTab('participants');
    return;
  }
  if (!(await ask(T.leaveQuestion, T.leaveConfirm))) return;
  try {
    await sessionLeave({ session_id: sessionId }, QUIET);
  } catch (error) {
    toast.error(failureText(error, T.leaveFailed));
    return;
  }
  toast.success(T.left);
  refreshList();
  dispatch(resetChat());
}

export async function deleteGroup(dispatch: AppDispatch, sessionId: string): Promise<void> {
  if (!(await ask(T.deleteGroupQuestion, T.deleteConfirm))) return;
  try {
    await sessionGroupDelete({ session_id: sessionId }, QUIET);
  } catch (first) {
    try {
      await sessionDelete({ session_id: sessionId }, QUIET);
    } catch (second) {
      const text = failureText(second, '') || failureText(first, T.deleteGroupFailed);
      toast.error(text);
      return;
    }
  }
  toast.success(T.groupDeleted);
  refreshList();
  dispatch(resetChat());
}
