// What a row does when opened and what its menu items run. Each failure is told by a toast here.
import { replyDebtDismiss, replyDebtRestore } from '../../../api/chatApi';
import { isSelfChat } from '../../../api/chatRecord';
import { rowLastChatMessageIdOf } from '../../../api/decoders/chat';
import { asRecord, type AnyRecord } from '../../../api/records';
import { copyTextToClipboard } from '../../../desktop/files/actions';
import type { AppDispatch } from '../../../store';
import { getChat, setChatId } from '../../../store/chatSlice';
import { qzLiteModal, toast } from '../../../tolvane/ui';
import { buildChatLink, chatAddressOf, clearReturnTarget, resolveChatLink } from '../../../routes';
import { CHAT_LIST_EVENTS } from '../state/useChatList';
import { isPresent } from '../../../lib/values';
import { LIST_VIEW_TEXTS as T } from './texts';

const QUIET = { suppressErrorAlert: true };

/** The meta record the chat window shows before the chat's own record arrives. */
export function openMetaOf(row: AnyRecord, displayName: string): AnyRecord {
  const self = isSelfChat(row);
  const lastId = rowLastChatMessageIdOf(row);
  const meta: AnyRecord = {
    type: row.type,
    chatName: displayName,
    chatIcon: row.chatIcon,
    users: self ? [] : row.users,
    is_self_chat: self,
    chat_kind: self ? 'favorites' : row.chat_kind,
    conversation_kind: self ? 'favorites' : row.conversation_kind,
    self_chat: self
      ? (asRecord(row.self_chat) ?? { title: T.favorites, subtitle: T.favoritesSubtitle })
      : { title: T.favorites, subtitle: T.favoritesSubtitle },
    comments_enabled: row.comments_enabled,
    channel_account_uuid: row.channel_account_uuid,
    transport_binding: row.transport_binding,
    transport_route: row.transport_route,
    providerIcon: row.providerIcon,
    providerTitle: row.providerTitle,
    providerCode: row.providerCode,
    providerProvider: row.providerProvider,
    person_aggregate: self ? null : row.person_aggregate,
    search_result_type: row.search_result_type,
    result_type: row.result_type,
    target_type: row.target_type,
    target_code: row.target_code,
    can_open: row.can_open,
  };
  if (lastId > 0) meta.last_chat_message_id = lastId;
  if (isPresent(row.bot_service_code)) meta.bot_service_code = row.bot_service_code;
  if (isPresent(row.bot_runtime)) meta.bot_runtime = row.bot_runtime;
  return meta;
}

export function openRow(dispatch: AppDispatch, key: string, row: AnyRecord, displayName: string): void {
  if (!key) return;
  clearReturnTarget();
  dispatch(setChatId({ chatId: key, meta: openMetaOf(row, displayName) }));
  void dispatch(getChat({ session_id: key }));
}

function timelineChanged(): void {
  window.dispatchEvent(new CustomEvent(CHAT_LIST_EVENTS.timelineChanged));
}

async function replyDebtCall(
  call: typeof replyDebtDismiss,
  key: string,
  flag: 'acknowledged' | 'restored',
  done: string,
  failed: string,
): Promise<boolean> {
  try {
    const answer = await call({ session_id: key }, QUIET);
    const data = asRecord(answer?.data) ?? {};
    if (data[flag] !== true) throw new Error(failed);
    toast.success(done);
    timelineChanged();
    return true;
  } catch {
    toast.error(failed);
    return false;
  }
}

export const dismissReplyDebt = (key: string) =>
  replyDebtCall(replyDebtDismiss, key, 'acknowledged', T.replyNotNeededDone, T.replyNotNeededFailed);
export const restoreReplyDebt = (key: string) =>
  replyDebtCall(replyDebtRestore, key, 'restored', T.restoreWaitingDone, T.restoreWaitingFailed);

export function canRestoreWaiting(row: AnyRecord): boolean {
  if (isPresent(row.awaiting_since) && row.awaiting_since !== '') return false;
  const reason = asRecord(row.reply_debt)?.reason;
  return reason === 'dismissed' || reason === 'expired';
}

export async function copyRowLink(key: string, row: AnyRecord): Promise<boolean> {
  const own = chatAddressOf(row);
  let link = '';
  const resolved = await resolveChatLink(key);
  if (resolved?.address) link = buildChatLink(resolved.address);
  if (!link && own) link = buildChatLink(own);
  const copied = link ? await copyTextToClipboard(link) : false;
  if (copied) toast.success(T.linkCopied);
  else toast.error(T.linkCopyFailed);
  return copied;
}

/** Unpinning asks first; a cancelled question leaves the row pinned. */
export async function confirmUnpin(name: string): Promise<boolean> {
  try {
    return await qzLiteModal.confirm({ title: T.unpinConfirm(name), successText: T.unpin, cancelText: T.cancel });
  } catch {
    return false;
  }
}

/** Pins at once; unpins only after the user confirmed. */
export async function setRowPinned(
  key: string,
  pinned: boolean,
  name: string,
  patch: (key: string, prefs: { is_pinned: boolean }) => Promise<void>,
  confirm: (name: string) => Promise<boolean> = confirmUnpin,
): Promise<boolean> {
  if (!pinned && !(await confirm(name))) return false;
  await patch(key, { is_pinned: pinned });
  return true;
}
