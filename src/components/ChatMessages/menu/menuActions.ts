// What the message menu's own items do against the backend and the clipboard: save to the saved-messages chat,
// pin and unpin (with the local frame that shows the change at once), copy the message's link, copy text and
// links, open a clicked link. Each answers whether it worked and tells the user by a toast.
import { messageForward, messagePin, messageUnpin, selfChatGet, selfChatSessionKeyOf } from '../../../api/chatApi';
import { pinsPayloadOf } from '../../../api/decoders/pinnedMessages';
import { backendErrorText } from '../../../api/errors';
import { asRecord, type AnyRecord } from '../../../api/records';
import { copyTextToClipboard } from '../../../desktop/files';
import { openSafeLink, safeExternalUrl } from '../../../lib/safeLink';
import { firstPositiveWhole, nonBlankString, positiveWholeNumeric } from '../../../lib/values';
import { EVENTS } from '../../../platform/texts';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { buildChatLink, resolveChatLink } from '../../../routes';
import type { AppDispatch } from '../../../store';
import { wsEventReceived } from '../../../store/wsActions';
import { toast } from '../../../tolvane/ui';
import { PINS_EVENTS, publishedPinsOf } from '../../PinnedMessages';
import { forwardOutcomeOf } from '../../TargetSelection/forwardOutcome';
import { MESSAGE_LINK_SCHEMES } from '../messageText';
import { MENU_TEXTS as T } from './menuTexts';

const QUIET = { suppressErrorAlert: true };

function emit(name: string, detail?: unknown): void {
  try {
    window.dispatchEvent(new CustomEvent(name, { detail }));
  } catch {
    /* no page */
  }
}

/** An answer's own failure text: `err`, else `message`. */
function answerText(answer: unknown): string | undefined {
  const record = asRecord(answer);
  return nonBlankString(record?.err) ?? nonBlankString(record?.message);
}

// ---- the saved-messages chat ---------------------------------------------------------------------------------

export async function saveToFavorites(message: AnyRecord, session: string): Promise<boolean> {
  try {
    const target = selfChatSessionKeyOf(await selfChatGet(QUIET));
    if (!target) {
      toast.error(T.favoritesUnavailable);
      return false;
    }
    const ids = [positiveWholeNumeric(message.id) ?? 0];
    const answer = await messageForward(
      { source_session_id: session, source_message_ids: ids, target_session_ids: [target] },
      QUIET,
    );
    const outcome = forwardOutcomeOf(answer, 1);
    if (outcome.kind !== 'done') {
      toast.error(outcome.kind === 'failed' && outcome.text ? outcome.text : T.saveFailed);
      return false;
    }
    emit(EVENTS.chatListRefresh);
    toast.success(T.saved);
    return true;
  } catch (error) {
    toast.error(backendErrorText(error, T.saveFailed));
    return false;
  }
}

// ---- pins ----------------------------------------------------------------------------------------------------

export interface PinLookup {
  pinned: boolean;
  /** The pin's id when known (0 otherwise). */
  pinId: number;
}

/** Whether the message is pinned: the bar's loaded pins decide; before they loaded, the message's own record too. */
export function pinLookupOf(message: AnyRecord, session: string): PinLookup {
  const id = positiveWholeNumeric(message.id) ?? 0;
  const published = publishedPinsOf(session);
  const entry =
    published?.items.find((pin) => pin.messageId === id) ??
    (published?.current?.messageId === id ? published.current : undefined);
  const ownPin = asRecord(message.pin);
  const ownPinId = firstPositiveWhole(ownPin?.pin_id, ownPin?.id) ?? 0;
  const pinId = entry && entry.pinId > 0 ? entry.pinId : ownPinId;
  if (published?.status === 'success') return { pinned: entry !== undefined, pinId };
  const ownFlag = message.is_pinned === true || message.is_pinned === 1 || message.is_pinned === '1';
  return { pinned: entry !== undefined || ownPinId > 0 || ownFlag, pinId };
}

/** The local frame of a pin or unpin answer, so the store marks the message at once. */
export function pinFrameOf(answer: unknown, pinning: boolean, session: string, message: AnyRecord, pinId: number) {
  const payload = pinsPayloadOf(answer);
  const messageId = positiveWholeNumeric(message.id) ?? 0;
  const chatMessageId = positiveWholeNumeric(message.chat_message_id);
  const answerSession = nonBlankString(payload.session_id) ?? session;
  const fallback: AnyRecord = {
    session_id: answerSession,
    session_key: nonBlankString(payload.session_key) ?? answerSession,
    message_id: messageId,
  };
  if (pinId > 0) {
    fallback.pin_id = pinId;
    fallback.id = pinId;
  }
  if (chatMessageId) fallback.chat_message_id = chatMessageId;
  const given = asRecord(payload.pin) ?? (pinning ? asRecord(payload.current) : null);
  const type = pinning ? 'chat_message_pinned' : 'chat_message_unpinned';
  const projected: AnyRecord = {
    ...payload,
    type,
    session_id: answerSession,
    session_key: fallback.session_key,
    pin: { ...fallback, ...(given ?? {}) },
  };
  if (payload.session_pk !== undefined) projected.session_pk = payload.session_pk;
  return { type, message: projected, local_projection: true };
}

export async function togglePin(
  dispatch: AppDispatch,
  message: AnyRecord,
  session: string,
  lookup: PinLookup,
): Promise<boolean> {
  const pinning = !lookup.pinned;
  const failed = pinning ? T.pinFailed : T.unpinFailed;
  try {
    const messageId = positiveWholeNumeric(message.id) ?? 0;
    const body: AnyRecord = { session_id: session, message_id: messageId };
    if (pinning) {
      const chatMessageId = positiveWholeNumeric(message.chat_message_id);
      if (chatMessageId) body.chat_message_id = chatMessageId;
    } else if (lookup.pinId > 0) {
      body.pin_id = lookup.pinId;
    }
    const answer = await (pinning ? messagePin : messageUnpin)(body, QUIET);
    if (!asRecord(answer) || asRecord(answer)?.success === false) {
      toast.error(answerText(answer) ?? failed);
      return false;
    }
    dispatch(wsEventReceived(pinFrameOf(answer, pinning, session, message, lookup.pinId)));
    emit(PINS_EVENTS.refresh, { session_id: session, action: pinning ? 'pin' : 'unpin', response: answer });
    toast.success(pinning ? T.pinned : T.unpinned);
    return true;
  } catch (error) {
    toast.error(backendErrorText(error, failed));
    return false;
  }
}

// ---- links and text ------------------------------------------------------------------------------------------

export async function copyMessageLink(session: string, chatMessageId: number): Promise<boolean> {
  const record = await resolveChatLink(session);
  const link =
    record?.canLinkMessage && chatMessageId > 0
      ? buildChatLink(record.address, chatMessageId, record.via, record.dialog)
      : '';
  const copied = link ? await copyTextToClipboard(link) : false;
  if (copied) toast.success(T.linkCopied);
  else toast.error(T.linkCopyFailed);
  return copied;
}

/**
 * A clicked link as it may be opened: a backend path moves onto the backend, anything else must already be an
 * absolute address of the message link schemes (never resolved against the page); else null.
 */
export function menuLinkOf(href: string | undefined): string | null {
  const given = (href ?? '').trim();
  const address = given.startsWith('/') && !given.startsWith('//') ? resolveApiUrl(given) : given;
  if (!/^[a-z][a-z0-9+.-]*:/i.test(address)) return null;
  return safeExternalUrl(address, { schemes: MESSAGE_LINK_SCHEMES });
}

export function openMenuLink(link: string): boolean {
  return openSafeLink(link, { schemes: MESSAGE_LINK_SCHEMES }) === 'opened';
}

export async function copyLinkText(link: string): Promise<boolean> {
  const copied = await copyTextToClipboard(link);
  if (copied) toast.success(T.linkCopied);
  else toast.error(T.linkCopyFailed);
  return copied;
}

export async function copyMessageText(text: string): Promise<boolean> {
  const copied = await copyTextToClipboard(text);
  if (copied) toast.success(T.textCopied);
  else toast.error(T.textCopyFailed);
  return copied;
}
