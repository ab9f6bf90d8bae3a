// Turning addresses into chats and chats into links through the backend, opening a chat, and the one-slot
// memory of the conversation to return to.
import { EVENTS } from '../platform/texts';
import { linkFor, linkResolve } from '../api/groupApi';
import { payloadOf } from '../api/decoders/envelope';
import { asRecord, type AnyRecord } from '../api/records';
import { nonBlankText, scalarText } from '../lib/values';
import { DESKTOP_EVENTS } from '../platform/events/desktopEvents';
import { appStore, type AppDispatch } from '../store';
import { getChat, setChatId } from '../store/chatSlice';
import { isSessionKeyAddress } from './chatAddress';
import { canonicalizeRouteAddress } from './chatRoutes';

export const PUBLIC_GROUP_OPEN_EVENT = EVENTS.publicGroupOpen;
const QUIET = { suppressErrorAlert: true } as const;

function emit(name: string, detail: unknown): void {
  try {
    window.dispatchEvent(new CustomEvent(name, { detail }));
  } catch {
    /* a host page without listeners, or no window */
  }
}

// ---- link look-ups -------------------------------------------------------------------------------------------

export interface ChatLinkRecord {
  sessionKey: string;
  address: string;
  canLinkMessage: boolean;
  dialog: string | null;
  via: string | null;
  personAddress: string | null;
}

export async function resolveChatLink(sessionKey: string): Promise<ChatLinkRecord | null> {
  try {
    const payload = payloadOf(await linkFor({ session_id: sessionKey }, QUIET));
    if (payload.status !== 'ok') return null;
    const route = asRecord(payload.route) ?? {};
    let address = scalarText(route.address);
    if (!address) {
      const version = Number(payload.version);
      if (Number.isFinite(version) && version >= 2) address = scalarText(payload.address);
      else if (String(sessionKey ?? '').startsWith('SESSION-')) address = String(sessionKey);
    }
    if (!address) return null;
    return {
      sessionKey: scalarText(sessionKey),
      address,
      canLinkMessage: payload.can_link_message === true,
      dialog: nonBlankText(route.dialog) ?? null,
      via: nonBlankText(route.via) ?? null,
      personAddress: nonBlankText(payload.person_address) ?? null,
    };
  } catch {
    return null;
  }
}

export interface AddressResolution {
  status: string;
  address: string;
  targetType: string;
  targetCode: string;
  sessionKey: string;
  title: string;
  candidates: unknown[];
  hasMore: boolean;
  nextOffset: number | null;
}

export async function resolveChatAddress(
  address: string,
  via?: string | null,
  dialog?: string | null,
  offset?: number | null,
): Promise<AddressResolution> {
  const given = String(address ?? '').trim();
  const defaults: AddressResolution = {
    status: 'unavailable',
    address: given,
    targetType: '',
    targetCode: '',
    sessionKey: '',
    title: '',
    candidates: [],
    hasMore: false,
    nextOffset: null,
  };
  if (!given) return { ...defaults, status: 'invalid' };
  const body: AnyRecord = { address: given };
  if (via !== undefined && via !== null) body.via = via;
  if (dialog !== undefined && dialog !== null) body.dialog = dialog;
  if (offset !== undefined && offset !== null) body.offset = offset;
  try {
    const payload = payloadOf(await linkResolve(body, QUIET));
    const status = scalarText(payload.status);
    if (!status) return defaults;
    const targetType = scalarText(payload.target_type);
    const targetCode = scalarText(payload.target_code);
    const resolvedAddress = scalarText(payload.address) || given;
    return {
      status,
      address: resolvedAddress,
      targetType,
      targetCode,
      sessionKey: scalarText(payload.session_key) || (targetType === 'session' ? targetCode || resolvedAddress : ''),
      title: scalarText(payload.title),
      candidates: Array.isArray(payload.candidates) ? (payload.candidates as unknown[]) : [],
      hasMore: payload.has_more === true,
      nextOffset: Number.isInteger(payload.next_offset) ? (payload.next_offset as number) : null,
    };
  } catch {
    return defaults;
  }
}

// ---- opening -------------------------------------------------------------------------------------------------

export function openChat(sessionKey: string, meta?: AnyRecord, dispatch: AppDispatch = appStore.dispatch): void {
  dispatch(setChatId(meta ? { chatId: sessionKey, meta } : { chatId: sessionKey }));
  void dispatch(getChat({ session_id: sessionKey }));
}

export async function openChatByAddress(
  address: string,
  via?: string | null,
  dialog?: string | null,
  dispatch: AppDispatch = appStore.dispatch,
): Promise<void> {
  const given = String(address ?? '').trim();
  if (isSessionKeyAddress(given)) {
    openChat(given, undefined, dispatch);
    return;
  }
  const result = await resolveChatAddress(given, via, dialog);
  switch (result.status) {
    case 'ok':
      if (result.targetType === 'self') {
        void dispatch(getChat({ target_type: 'self' }));
      } else if (result.targetType === 'session') {
        const key = result.sessionKey || result.address;
        openChat(key, undefined, dispatch);
        if (isSessionKeyAddress(key)) canonicalizeRouteAddress(key);
      } else if (result.targetCode) {
        void dispatch(getChat({ target_type: result.targetType, target_code: result.targetCode }));
      }
      return;
    case 'join_required':
      emit(PUBLIC_GROUP_OPEN_EVENT, { name: result.address || given });
      return;
    case 'ambiguous':
      emit(DESKTOP_EVENTS.linkAmbiguity, { address: result.address, candidates: result.candidates });
      return;
    case 'forbidden':
    case 'not_found':
    case 'invalid':
      emit(DESKTOP_EVENTS.linkUnopenable, { status: result.status, address: result.address });
      return;
    default:
      emit(DESKTOP_EVENTS.linkUnopenable, { status: 'unavailable' });
  }
}

// ---- the conversation to return to ---------------------------------------------------------------------------

export interface ReturnTarget {
  chatId: string;
  messageId: number;
}
let returnTarget: ReturnTarget | null = null;

export function rememberReturnTarget(chatId: unknown, messageId?: unknown): void {
  const id = scalarText(chatId);
  if (!id) {
    returnTarget = null;
    return;
  }
  const number = Number(messageId);
  returnTarget = { chatId: id, messageId: Number.isFinite(number) && number > 0 ? number : 0 };
}

export const peekReturnTarget = (): ReturnTarget | null => returnTarget;
export function takeReturnTarget(): ReturnTarget | null {
  const target = returnTarget;
  returnTarget = null;
  return target;
}
export function clearReturnTarget(): void {
  returnTarget = null;
}

// ---- jumping to a message ------------------------------------------------------------------------------------

const SCROLL_RETRY_MS = [0, 400, 1200, 2500, 4000];

export function scrollToMessageWithRetries(chatMessageId: unknown): void {
  const id = Number(chatMessageId);
  if (!Number.isFinite(id) || id <= 0) return;
  for (const delay of SCROLL_RETRY_MS) {
    setTimeout(() => {
      try {
        if (document.querySelector(`[data-chat-message-id="${id}"]`)) return;
        window.dispatchEvent(new CustomEvent(DESKTOP_EVENTS.messageScrollTo, { detail: { chatMessageId: id } }));
      } catch {
        /* no page */
      }
    }, delay);
  }
}
