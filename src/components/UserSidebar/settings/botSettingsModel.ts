// The bot settings tab's rules: the switch's value, the state card's words, the diagnosis section's printing and
// its summary of the callback acknowledgements of this chat.
import { isBotMode, type BotMode } from '../../../api/decoders/sidePanel';
import type { AnyRecord } from '../../../lib/object';
import type { CallbackAckState, CallbackRecord } from '../../../store/callbackAckSlice';
import { BOT_TEXTS as T } from '../texts';

/** The switch's value: the mode record's `mode` when one of the three, else "answer". */
export function switchModeOf(mode: unknown): BotMode {
  return isBotMode(mode) ? mode : 'answer';
}

export function modeWordOf(runtime: AnyRecord, modeData: AnyRecord | null): string {
  const mode = runtime.effective_mode || modeData?.mode;
  return typeof mode === 'string' && T.modeNames[mode] ? T.modeNames[mode] : T.modeUnset;
}

export function activityWordOf(runtime: AnyRecord, mode: unknown): string {
  const active = runtime.is_active;
  if (!(active === true || active === 1 || active === '1')) return T.globallyOff;
  return mode === 'off' ? T.activeButOff : T.active;
}

/** A long identifier cut to its first and last characters around "…", `max` characters in all. */
export function shorten(value: string, max = 42): string {
  if (value.length <= max) return value;
  const keep = max - 1;
  const head = Math.ceil(keep / 2);
  return `${value.slice(0, head)}…${value.slice(value.length - (keep - head))}`;
}

/** A value as the diagnosis section prints it. */
export function debugValue(value: unknown): string {
  if (value === null || value === undefined || value === '') return T.empty;
  if (typeof value === 'boolean') return value ? T.yes : T.no;
  if (typeof value === 'object') return JSON.stringify(value, null, 2);
  return shorten(String(value));
}

/** A mode code in the diagnosis section: its words with the code in brackets. */
export function debugMode(value: unknown): string {
  if (typeof value !== 'string' || !value) return T.empty;
  const word = T.modeNames[value];
  return word ? `${word} (${value})` : shorten(value);
}

function ackStateOf(record: CallbackRecord): string {
  switch (record.status) {
    case 'pending':
      return T.ackStates.pending;
    case 'acked':
      return T.ackStates.acked;
    case 'updated':
      return T.ackStates.updated;
    case 'timeout':
      return T.ackStates.timeout;
    default:
      return record.resolve_reason === 'error' ? T.ackStates.httpError : T.ackStates.failed;
  }
}

const forSession = (sessionId: string, value: { session_id?: string } | null | undefined) =>
  !!value && (!value.session_id || value.session_id === sessionId);

const RECENT = 8;

/** The acknowledgements of inline buttons for this chat, as the diagnosis section shows them. */
export function callbackAckSummary(state: CallbackAckState, sessionId: string): AnyRecord {
  const recent = Object.values(state.pendingById)
    .filter((record) => forSession(sessionId, record))
    .sort((a, b) => b.started_at - a.started_at)
    .slice(0, RECENT);
  const lastAck = forSession(sessionId, state.lastAck) ? state.lastAck : null;
  const lastIgnored = forSession(sessionId, state.lastIgnoredAck) ? state.lastIgnoredAck : null;
  const lastUrl = forSession(sessionId, state.lastUrlOpen) ? state.lastUrlOpen : null;
  return {
    active: recent.filter((record) => record.status === 'pending').length,
    last_ack: lastAck
      ? { kind: lastAck.kind, callback_id: lastAck.callback_id, text: lastAck.text, url: lastAck.url }
      : null,
    ignored_total: state.ignoredAckCount,
    last_ignored: lastIgnored
      ? { reason: lastIgnored.reason, callback_id: lastIgnored.callback_id, key: lastIgnored.key }
      : null,
    last_url_open: lastUrl
      ? { status: lastUrl.url_open_status, error: lastUrl.url_open_error, url: lastUrl.url }
      : null,
    recent: recent.map((record) => ({
      status: ackStateOf(record),
      reason: record.resolve_reason,
      callback_id: record.callback_id,
      button: record.button_text ?? record.button_key,
      target: record.inline_message_id ?? record.message_id,
      error: record.error,
    })),
  };
}

/** The minimal runtime a mode change reports when the answer carried none. */
export function changedRuntimeOf(
  answerRuntime: AnyRecord | null,
  mode: BotMode,
  sessionId: string,
  botCode: string | null,
): AnyRecord {
  if (answerRuntime) return { ...answerRuntime, effective_mode: mode, session_id: sessionId };
  return { effective_mode: mode, session_id: sessionId, bot_service_code: botCode };
}
