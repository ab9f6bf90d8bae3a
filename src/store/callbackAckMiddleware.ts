// Turns realtime frames into callback acknowledgement actions, times pending callbacks out, drops duplicate and
// foreign acknowledgements, and opens acknowledged links through the shared safe-link check. A store listener: acts
// after the reducers. Each store gets its own timers and duplicate memory.
import {
  isAnyOf,
  type Dispatch,
  type ListenerMiddlewareInstance,
  type MiddlewareAPI,
  type UnknownAction,
} from '@reduxjs/toolkit';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import {
  aboutMessageIdOf,
  editedInlineMessageIdOf,
  editedMessageIdOf,
  inlineFrameMessageIdOf,
} from '../api/decoders/frame';
import { openSafeLink, safeExternalUrl, WEB_LINK_SCHEMES } from '../lib/safeLink';
import { positiveInteger, scalarText } from '../lib/values';
import {
  ackLinkTextOf,
  buildCallbackAck,
  callbackAckIgnored,
  callbackAckReceived,
  callbackAckUrlOpenBlocked,
  callbackAckUrlOpenCompleted,
  callbackPendingRegistered,
  callbackPendingResolved,
  callbackPendingTimedOut,
  DEFAULT_CALLBACK_TIMEOUT_MS,
  MIN_CALLBACK_TIMEOUT_MS,
  sessionsDiffer,
  type CallbackAck,
  type CallbackAckState,
  type CallbackRecord,
  type IgnoreReason,
} from './callbackAckSlice';
import { getClientInstanceId, isOwnClientInstanceId } from './clientInstance';
import { framesOfAction } from './wsActions';

/** An acknowledgement older than this with nothing waiting for it is stale. */
export const ACK_STALE_MS = 30_000;
export const ACK_DEDUPE_WINDOW_MS = 60_000;
export const ACK_DEDUPE_LIMIT = 200;

const MESSAGE_EDIT_FRAMES = new Set(['chat_edit_message', 'chat_edit_keyboard', 'chat_update_message_avatar']);
const INLINE_MESSAGE_FRAMES = new Set(['chat_inline_message_edit', 'chat_inline_message_delete']);
/** The frames the listener acts on: acknowledgements and every frame `messageUpdateOf` reads. */
const WATCHED_FRAMES = new Set([
  'chat_callback_ack',
  'chat_delete_message',
  ...MESSAGE_EDIT_FRAMES,
  ...INLINE_MESSAGE_FRAMES,
]);
const isCallbackAction = isAnyOf(
  callbackPendingRegistered,
  callbackPendingResolved,
  callbackPendingTimedOut,
  callbackAckReceived,
);

type State = { callbackAck: CallbackAckState };

const keepWebLink = (link: string) => safeExternalUrl(link, { schemes: WEB_LINK_SCHEMES });

function frameSession(frame: AnyRecord, message: AnyRecord | null): string {
  return toSessionKey(frame) || (message ? toSessionKey(message) : '');
}

/** The resolution a message-changing frame implies for callbacks waiting on that message, if any. */
function messageUpdateOf(frame: AnyRecord): AnyRecord | null {
  const type = String(frame.type ?? '');
  const message = asRecord(frame.message);
  const session_id = frameSession(frame, message);
  if (INLINE_MESSAGE_FRAMES.has(type)) {
    const inline = inlineFrameMessageIdOf(frame, message);
    return inline ? { inline_message_id: inline, session_id, reason: 'message_update' } : null;
  }
  if (MESSAGE_EDIT_FRAMES.has(type)) {
    const messageId = positiveInteger(editedMessageIdOf(frame, message));
    const inline = editedInlineMessageIdOf(frame, message);
    if (messageId === undefined && !inline) return null;
    return {
      ...(messageId !== undefined ? { message_id: messageId } : {}),
      ...(inline ? { inline_message_id: inline } : {}),
      session_id,
      reason: 'message_update',
    };
  }
  if (type === 'chat_delete_message') {
    const messageId = positiveInteger(aboutMessageIdOf(frame)) ?? positiveInteger(aboutMessageIdOf(message));
    return messageId === undefined ? null : { message_id: messageId, session_id, reason: 'message_update' };
  }
  return null;
}

/** The held callback an acknowledgement answers; one registered by another tab counts as none. */
function callbackFor(state: CallbackAckState, ack: CallbackAck): CallbackRecord | null {
  const held = Object.values(state.pendingById);
  const found =
    (ack.callback_id ? state.pendingById[ack.callback_id] : undefined) ??
    (ack.callback_query_id ? held.find((record) => record.callback_query_id === ack.callback_query_id) : undefined) ??
    held.find(
      (record) =>
        !sessionsDiffer(ack.session_id, record.session_id) &&
        ((ack.inline_message_id !== undefined && record.inline_message_id === ack.inline_message_id) ||
          (ack.origin_message_id !== undefined && record.message_id === ack.origin_message_id)),
    );
  if (!found) return null;
  return found.client_instance_id && !isOwnClientInstanceId(found.client_instance_id) ? null : found;
}

function dedupeKey(ack: CallbackAck): string {
  if (ack.callback_id) return `callback:${ack.callback_id}`;
  return `fallback:${[
    ack.session_id ?? '',
    ack.inline_message_id ?? '',
    ack.origin_message_id ?? '',
    ack.client_instance_id ?? '',
    ack.kind,
    ack.show_alert ? '1' : '0',
    ack.text ?? '',
    ack.url ?? '',
    Math.floor(ack.created_at / 1000),
  ].join('|')}`;
}

export function startCallbackAcks(listeners: ListenerMiddlewareInstance): void {
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  const acceptedKeys = new Map<string, number>();

  const cancelTimer = (id: string) => {
    const timer = timers.get(id);
    if (timer !== undefined) clearTimeout(timer);
    timers.delete(id);
  };

  /** Whether the key was new (and is now remembered). */
  const rememberKey = (key: string, now: number): boolean => {
    for (const [held, at] of acceptedKeys) if (now - at > ACK_DEDUPE_WINDOW_MS) acceptedKeys.delete(held);
    // Map order is insertion order, so the first keys are the oldest.
    for (const held of acceptedKeys.keys()) {
      if (acceptedKeys.size <= ACK_DEDUPE_LIMIT) break;
      acceptedKeys.delete(held);
    }
    if (acceptedKeys.has(key)) return false;
    acceptedKeys.set(key, now);
    return true;
  };

  const react = (action: UnknownAction, api: MiddlewareAPI<Dispatch, State>) => {
    const now = Date.now();
    const state = () => api.getState().callbackAck;

    if (callbackPendingRegistered.match(action)) {
      const id = scalarText(action.payload?.callback_id);
      const record = id ? state().pendingById[id] : undefined;
      if (record && record.status === 'pending') {
        cancelTimer(id);
        const timeoutMs =
          typeof action.payload.timeout_ms === 'number' && Number.isFinite(action.payload.timeout_ms)
            ? action.payload.timeout_ms
            : DEFAULT_CALLBACK_TIMEOUT_MS;
        const delay = record.timeout_at > now ? record.timeout_at - now : Math.max(MIN_CALLBACK_TIMEOUT_MS, timeoutMs);
        timers.set(
          id,
          setTimeout(() => {
            timers.delete(id);
            api.dispatch(callbackPendingTimedOut({ callback_id: id, resolved_at: Date.now() }));
          }, delay),
        );
      }
    } else if (
      callbackPendingResolved.match(action) ||
      callbackPendingTimedOut.match(action) ||
      callbackAckReceived.match(action)
    ) {
      const named = scalarText((action.payload as AnyRecord | undefined)?.callback_id);
      if (named) cancelTimer(named);
      const held = state().pendingById;
      for (const id of [...timers.keys()]) if (held[id]?.status !== 'pending') cancelTimer(id);
    } else {
      for (const item of framesOfAction(action)) {
        const frame = asRecord(item);
        if (frame?.type === 'chat_callback_ack') handleAck(frame);
        else if (frame) {
          const update = messageUpdateOf(frame);
          if (update) api.dispatch(callbackPendingResolved(update));
        }
      }
    }

    function ignore(reason: IgnoreReason, ack: CallbackAck, key?: string) {
      api.dispatch(
        callbackAckIgnored({
          reason,
          ...(key ? { key } : {}),
          callback_id: ack.callback_id,
          callback_query_id: ack.callback_query_id,
          session_id: ack.session_id,
          inline_message_id: ack.inline_message_id,
          client_instance_id: ack.client_instance_id,
          text: ack.text,
          url: ack.url,
          created_at: Date.now(),
        }),
      );
    }

    function handleAck(frame: AnyRecord) {
      const ack = buildCallbackAck(frame, keepWebLink);
      getClientInstanceId();
      if (ack.client_instance_id && !isOwnClientInstanceId(ack.client_instance_id)) {
        ignore('foreign_client', ack);
        return;
      }
      const callback = callbackFor(state(), ack);
      const age = now - ack.created_at;
      if (!callback) {
        const ownFresh = Boolean(ack.client_instance_id) && age <= ACK_STALE_MS;
        if (ack.callback_id || !ownFresh) {
          ignore(age > ACK_STALE_MS ? 'stale_without_pending' : 'unmatched', ack);
          return;
        }
      }
      const key = dedupeKey(ack);
      if (!rememberKey(key, now)) {
        ignore('duplicate', ack, key);
        return;
      }
      api.dispatch(callbackAckReceived(ack));
      if (ack.url) {
        const outcome = openSafeLink(ack.url, { schemes: WEB_LINK_SCHEMES });
        if (outcome === 'opened') api.dispatch(callbackAckUrlOpenCompleted({ ack, status: 'opened' }));
        else if (outcome === 'invalid')
          api.dispatch(callbackAckUrlOpenCompleted({ ack, status: 'invalid', error: 'invalid_url' }));
        else api.dispatch(callbackAckUrlOpenBlocked({ ack, error: 'popup_blocked' }));
      } else if (ackLinkTextOf(frame)) {
        // A link that is not a web link is never opened.
        api.dispatch(callbackAckUrlOpenCompleted({ ack, status: 'invalid', error: 'invalid_url' }));
      }
    }
  };

  listeners.startListening.withTypes<State>()({
    predicate: (action) =>
      isCallbackAction(action) || framesOfAction(action).some((frame) => WATCHED_FRAMES.has(frame?.type)),
    effect: react,
  });
}
