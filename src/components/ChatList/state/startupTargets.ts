// The start-up targets of the first list load: the start route's chat, a legacy person or user, or the chat
// the list answer asks to preload. At most once per page and once per kind.
import { asRecord, type AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';
import type { AppDispatch } from '../../../store';
import { getChat } from '../../../store/chatSlice';
import { openChat, openChatByAddress } from '../../../routes/chatLinks';
import { isUrlStateEnabled, readBootRoute } from '../../../routes/chatRoutes';

const done = new Set<string>();

function once(kind: string): boolean {
  if (done.has(kind)) return false;
  done.add(kind);
  return true;
}

export function hasExplicitBootstrapTarget(): boolean {
  const boot = readBootRoute();
  return boot.route.kind === 'chat' || boot.legacyTarget !== null;
}

export function performStartupTargets(answer: AnyRecord, dispatch: AppDispatch, activeChatId: () => string): void {
  const boot = readBootRoute();
  if (boot.route.kind === 'chat') {
    // In URL state mode the hash only records where the user was; it opens nothing at start.
    if (!isUrlStateEnabled() && once('route')) {
      void openChatByAddress(boot.route.address, boot.route.via, boot.route.dialog ?? null, dispatch);
    }
    return;
  }
  if (boot.legacyTarget?.via === 'person_id') {
    if (once('person')) void dispatch(getChat({ person_id: boot.legacyTarget.value }));
    return;
  }
  if (boot.legacyTarget?.via === 'user_id') {
    if (once('user')) void dispatch(getChat({ user_id: boot.legacyTarget.value }));
    return;
  }
  const preload = answer.preload_chat;
  const key = toSessionKey(asRecord(preload) ?? preload);
  if (key && !activeChatId() && once('preload')) openChat(key, undefined, dispatch);
}

/** Test hook. */
export function resetStartupTargetsForTests(): void {
  done.clear();
}
