// What follows a successful group operation: the store, the header and the chat list learn the new state, and the
// chat is read again softly.
import { answerSessionOf, metaOfSession } from '../../api/decoders/groupMembers';
import type { AnyRecord } from '../../lib/object';
import { EVENTS } from '../../platform/texts';
import type { AppDispatch } from '../../store';
import { getChat, setChatId } from '../../store/chatSlice';

export const QUIET = { suppressErrorAlert: true } as const;

export function emitListRefresh(): void {
  window.dispatchEvent(new CustomEvent(EVENTS.chatListRefresh));
}

export function emitListPatch(session: AnyRecord): void {
  window.dispatchEvent(new CustomEvent(EVENTS.chatListPatch, { detail: { session } }));
}

export interface RefreshTarget {
  dispatch: AppDispatch;
  chatId: string;
  sessionId: string;
  /** The active meta now, so that a projected session adds to it instead of replacing it. */
  currentMeta: AnyRecord | null;
}

/** The members tab's step: the projected meta into the store, then the list and a soft reload. */
export function refreshAfterMemberChange(target: RefreshTarget, answer: unknown): void {
  const session = answerSessionOf(answer);
  if (session) {
    target.dispatch(
      setChatId({ chatId: target.chatId, meta: { ...(target.currentMeta ?? {}), ...metaOfSession(session) } }),
    );
    emitListPatch(session);
  } else emitListRefresh();
  void target.dispatch(getChat({ session_id: target.sessionId, soft: true }));
}

/** The group tab's step: the list patched or refreshed, then a soft reload. */
export function refreshAfterGroupChange(dispatch: AppDispatch, sessionId: string, answer: unknown): void {
  const session = answerSessionOf(answer);
  if (session) emitListPatch(session);
  else emitListRefresh();
  void dispatch(getChat({ session_id: sessionId, soft: true }));
}
