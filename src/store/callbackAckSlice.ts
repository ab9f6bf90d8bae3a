// Callback buttons waiting for their bot's acknowledgement, the notice and alerts those acknowledgements show,
// and the ones this tab ignored. The middleware beside it (callbackAckMiddleware.ts) feeds it from frames.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { ackLinkTextOf, ackTimeOf, callbackAckFieldsOf } from '../api/decoders/callbackAck';
import type { AnyRecord } from '../api/records';
import { isSameSession } from '../api/sessionKeys';
import { emptyDict, wireKey } from '../lib/dict';
import { positiveInteger, positiveNumber, scalarText } from '../lib/values';

export const DEFAULT_CALLBACK_TIMEOUT_MS = 12_000;
export const MIN_CALLBACK_TIMEOUT_MS = 2_000;
export const MAX_CALLBACK_TIMEOUT_MS = 60_000;
export const HELD_CALLBACK_LIMIT = 60;
export const ACK_TEXT_MAX_CHARS = 200;
export const URL_BLOCKED_TEXT = 'Браузер заблокировал открытие ссылки. Нажмите «Открыть», чтобы перейти.';

export type CallbackStatus = 'pending' | 'acked' | 'updated' | 'timeout' | 'failed';

export interface CallbackRecord {
  callback_id: string;
  callback_query_id: string;
  client_instance_id?: string;
  session_id?: string;
  message_id?: number;
  inline_message_id?: string;
  button_key?: string;
  button_text?: string;
  transport_kind: string;
  status: CallbackStatus;
  started_at: number;
  timeout_at: number;
  resolve_reason?: string;
  resolved_at?: number;
  error?: string;
}

export type AckKind = 'silent' | 'toast' | 'alert' | 'url';

export interface CallbackAck {
  id: string;
  kind: AckKind;
  text?: string;
  show_alert: boolean;
  url?: string;
  callback_id?: string;
  callback_query_id?: string;
  session_id?: string;
  inline_message_id?: string;
  client_instance_id?: string;
  origin_message_id?: number;
  created_at: number;
  url_open_status?: string;
  url_open_error?: string | null;
}

export type IgnoreReason = 'foreign_client' | 'unmatched' | 'stale_without_pending' | 'duplicate';

export interface IgnoredAck {
  reason: IgnoreReason;
  key?: string;
  callback_id?: string;
  callback_query_id?: string;
  session_id?: string;
  inline_message_id?: string;
  client_instance_id?: string;
  text?: string;
  url?: string;
  created_at: number;
}

export interface CallbackAckState {
  pendingById: Record<string, CallbackRecord>;
  pendingButtonKeys: Record<string, string>;
  lastPending: CallbackRecord | null;
  currentToast: CallbackAck | null;
  currentAlert: CallbackAck | null;
  alertQueue: CallbackAck[];
  lastAck: CallbackAck | null;
  lastIgnoredAck: IgnoredAck | null;
  ignoredAckCount: number;
  lastUrlOpen: CallbackAck | null;
}

// The two maps are keyed by ids from the wire: prototype-less.
const initialState: CallbackAckState = {
  pendingById: emptyDict(),
  pendingButtonKeys: emptyDict(),
  lastPending: null,
  currentToast: null,
  currentAlert: null,
  alertQueue: [],
  lastAck: null,
  lastIgnoredAck: null,
  ignoredAckCount: 0,
  lastUrlOpen: null,
};

/** The time-out of a callback: the given milliseconds (12 s when none) kept within 2..60 s. */
export function callbackTimeoutOf(value: unknown): number {
  const number = typeof value === 'number' && Number.isFinite(value) ? value : DEFAULT_CALLBACK_TIMEOUT_MS;
  return Math.min(MAX_CALLBACK_TIMEOUT_MS, Math.max(MIN_CALLBACK_TIMEOUT_MS, number));
}

const optional = <K extends string>(key: K, value: string | number | undefined) =>
  value === undefined || value === '' ? {} : ({ [key]: value } as Record<K, string | number>);

export interface PendingRegistration {
  callback_id?: unknown;
  callback_query_id?: unknown;
  client_instance_id?: unknown;
  session_id?: unknown;
  message_id?: unknown;
  inline_message_id?: unknown;
  button_key?: unknown;
  button_text?: unknown;
  transport_kind?: unknown;
  started_at?: unknown;
  timeout_ms?: unknown;
}

export interface PendingResolution {
  callback_id?: unknown;
  callback_query_id?: unknown;
  session_id?: unknown;
  inline_message_id?: unknown;
  button_key?: unknown;
  message_id?: unknown;
  reason?: unknown;
  error?: unknown;
  resolved_at?: unknown;
}

const STATUS_BY_REASON: Record<string, CallbackStatus> = {
  ack: 'acked',
  message_update: 'updated',
  timeout: 'timeout',
};

function releaseButton(state: CallbackAckState, record: CallbackRecord): void {
  const key = record.button_key;
  if (key && state.pendingButtonKeys[key] === record.callback_id) delete state.pendingButtonKeys[key];
}

function prune(state: CallbackAckState): void {
  const ids = Object.keys(state.pendingById);
  if (ids.length <= HELD_CALLBACK_LIMIT) return;
  const resolved = ids
    .map((id) => state.pendingById[id])
    .filter((record) => record.status !== 'pending')
    .sort((a, b) => (a.resolved_at ?? a.started_at) - (b.resolved_at ?? b.started_at));
  let excess = ids.length - HELD_CALLBACK_LIMIT;
  for (const record of resolved) {
    if (excess <= 0) break;
    releaseButton(state, record);
    delete state.pendingById[record.callback_id];
    excess -= 1;
  }
}

function resolveOne(state: CallbackAckState, id: string, reason: string, resolvedAt: number, error?: string): void {
  const record = state.pendingById[id];
  if (!record || record.status !== 'pending') return;
  record.status = STATUS_BY_REASON[reason] ?? 'failed';
  record.resolve_reason = reason;
  record.resolved_at = resolvedAt;
  if (error) record.error = error;
  releaseButton(state, record);
  state.lastPending = { ...record };
}

/** Sessions differ only when both are known and name different chats. */
export function sessionsDiffer(a: string | undefined, b: string | undefined): boolean {
  return Boolean(a && b && a !== b && !isSameSession(a, b));
}

function resolveByMatch(state: CallbackAckState, payload: PendingResolution, reason: string): void {
  const resolvedAt = positiveNumber(payload.resolved_at) ?? Date.now();
  const error = scalarText(payload.error) || undefined;
  const callbackId = scalarText(payload.callback_id);
  const queryId = scalarText(payload.callback_query_id);
  const named = [callbackId, queryId].find((id) => id && state.pendingById[id]);
  if (named) {
    resolveOne(state, named, reason, resolvedAt, error);
  } else {
    const buttonKey = scalarText(payload.button_key);
    const inlineId = scalarText(payload.inline_message_id);
    const messageId = positiveInteger(payload.message_id);
    const session = scalarText(payload.session_id) || undefined;
    for (const record of Object.values(state.pendingById)) {
      if (record.status !== 'pending' || sessionsDiffer(session, record.session_id)) continue;
      const matches =
        (queryId && record.callback_query_id === queryId) ||
        (buttonKey && record.button_key === buttonKey) ||
        (inlineId && record.inline_message_id === inlineId) ||
        (messageId !== undefined && record.message_id === messageId);
      if (matches) resolveOne(state, record.callback_id, reason, resolvedAt, error);
    }
  }
  prune(state);
}

function showAlert(state: CallbackAckState, ack: CallbackAck): void {
  if (state.currentAlert) state.alertQueue.push(ack);
  else state.currentAlert = ack;
}

/** What an accepted acknowledgement shows: an alert, else its text as a toast, else nothing. */
export function settledKind(ack: CallbackAck): AckKind {
  if (ack.kind === 'alert' || ack.show_alert) return 'alert';
  if (ack.text) return 'toast';
  return ack.kind === 'url' ? 'url' : 'silent';
}

const callbackAckSlice = createSlice({
  name: 'callbackAck',
  initialState,
  reducers: {
    callbackPendingRegistered(state, action: PayloadAction<PendingRegistration>) {
      const payload = action.payload ?? {};
      const callbackId = wireKey(scalarText(payload.callback_id));
      if (!callbackId) return;
      const startedAt = positiveNumber(payload.started_at) ?? Date.now();
      const record: CallbackRecord = {
        callback_id: callbackId,
        callback_query_id: scalarText(payload.callback_query_id) || callbackId,
        ...optional('client_instance_id', scalarText(payload.client_instance_id)),
        ...optional('session_id', scalarText(payload.session_id)),
        ...optional('message_id', positiveInteger(payload.message_id)),
        ...optional('inline_message_id', scalarText(payload.inline_message_id)),
        ...optional('button_key', scalarText(payload.button_key)),
        ...optional('button_text', scalarText(payload.button_text)),
        transport_kind: scalarText(payload.transport_kind) || 'callback',
        status: 'pending',
        started_at: startedAt,
        timeout_at: startedAt + callbackTimeoutOf(payload.timeout_ms),
      };
      state.pendingById[callbackId] = record;
      if (record.button_key && wireKey(record.button_key)) state.pendingButtonKeys[record.button_key] = callbackId;
      state.lastPending = { ...record };
      prune(state);
    },
    callbackPendingResolved(state, action: PayloadAction<PendingResolution>) {
      const payload = action.payload ?? {};
      resolveByMatch(state, payload, scalarText(payload.reason) || 'error');
    },
    callbackPendingTimedOut(state, action: PayloadAction<{ callback_id?: unknown; resolved_at?: unknown }>) {
      const payload = action.payload ?? {};
      resolveOne(state, scalarText(payload.callback_id), 'timeout', positiveNumber(payload.resolved_at) ?? Date.now());
    },
    callbackAckReceived(state, action: PayloadAction<CallbackAck>) {
      const ack = { ...action.payload };
      state.lastAck = ack;
      resolveByMatch(
        state,
        {
          callback_id: ack.callback_id,
          callback_query_id: ack.callback_query_id,
          session_id: ack.session_id,
          inline_message_id: ack.inline_message_id,
          message_id: ack.origin_message_id,
          resolved_at: ack.created_at,
        },
        'ack',
      );
      const shown = { ...ack, kind: settledKind(ack) };
      if (shown.kind === 'alert') showAlert(state, shown);
      else if (shown.kind === 'toast') state.currentToast = shown;
    },
    callbackAckIgnored(state, action: PayloadAction<IgnoredAck>) {
      state.ignoredAckCount += 1;
      state.lastIgnoredAck = action.payload;
    },
    callbackAckUrlOpenCompleted(state, action: PayloadAction<{ ack: CallbackAck; status: string; error?: string }>) {
      const { ack, status, error } = action.payload;
      state.lastUrlOpen = { ...ack, url_open_status: status, url_open_error: error ?? null };
    },
    callbackAckUrlOpenBlocked(state, action: PayloadAction<{ ack: CallbackAck; error: string }>) {
      const { ack, error } = action.payload;
      const alert: CallbackAck = {
        ...ack,
        id: `${ack.id}:url-blocked`,
        kind: 'url',
        show_alert: true,
        url_open_status: 'blocked',
        url_open_error: error,
        created_at: Date.now(),
        text: ack.text ? `${ack.text}\n\n${URL_BLOCKED_TEXT}` : URL_BLOCKED_TEXT,
      };
      showAlert(state, alert);
      state.lastUrlOpen = alert;
    },
    callbackToastDismissed(state, action: PayloadAction<string | undefined>) {
      const id = typeof action.payload === 'string' ? action.payload : '';
      if (!id || state.currentToast?.id === id) state.currentToast = null;
    },
    callbackAlertClosed(state) {
      state.currentAlert = state.alertQueue.shift() ?? null;
    },
  },
});

export const {
  callbackPendingRegistered,
  callbackPendingResolved,
  callbackPendingTimedOut,
  callbackAckReceived,
  callbackAckIgnored,
  callbackAckUrlOpenCompleted,
  callbackAckUrlOpenBlocked,
  callbackToastDismissed,
  callbackAlertClosed,
} = callbackAckSlice.actions;

// ---- acknowledgements built from frames (the callback-ack decoder reads them) ------------------------------------

const ACK_KINDS: readonly AckKind[] = ['silent', 'toast', 'alert', 'url'];
const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

function randomSuffix(length: number): string {
  let text = '';
  for (let index = 0; index < length; index += 1) text += BASE36[Math.floor(Math.random() * 36)];
  return text;
}

function cutAckText(text: string): string {
  const points = Array.from(text);
  return points.length > ACK_TEXT_MAX_CHARS ? `${points.slice(0, ACK_TEXT_MAX_CHARS - 3).join('')}…` : text;
}

export { ackLinkTextOf, ackTimeOf };

/**
 * Builds the acknowledgement a `chat_callback_ack` frame carries. `keepUrl` answers the kept address of a link
 * (only web links survive) or null.
 */
export function buildCallbackAck(frame: AnyRecord, keepUrl: (link: string) => string | null): CallbackAck {
  const fields = callbackAckFieldsOf(frame);
  const { callbackId, queryId, createdAt } = fields;
  const text = cutAckText(fields.text);
  const url = fields.link ? (keepUrl(fields.link) ?? '') : '';
  const givenKind = fields.kind.toLowerCase() as AckKind;
  const showAlertFlag = fields.showAlert;
  const kind: AckKind = ACK_KINDS.includes(givenKind)
    ? givenKind
    : showAlertFlag
      ? 'alert'
      : text
        ? 'toast'
        : url
          ? 'url'
          : 'silent';
  const id = fields.ackId || callbackId || queryId || `ack:${Math.floor(createdAt).toString(36)}:${randomSuffix(6)}`;
  return {
    id,
    kind,
    ...optional('text', text),
    show_alert: showAlertFlag || kind === 'alert',
    ...optional('url', url),
    ...optional('callback_id', callbackId),
    ...optional('callback_query_id', queryId),
    ...optional('session_id', fields.sessionId),
    ...optional('inline_message_id', fields.inlineMessageId),
    ...optional('client_instance_id', fields.clientInstanceId),
    ...optional('origin_message_id', fields.originMessageId),
    created_at: createdAt,
  };
}

export default callbackAckSlice;
