// The composer's assistant: the list answer, the auto-reply record and a suggestion. Answers are read from
// `data` when present, else from the body.
import { asRecord, type AnyRecord } from '../records';
import { scalarText } from '../../lib/values';

export const DEFAULT_AUTOPILOT_DURATIONS: readonly number[] = [15, 30, 60, 0];

export interface AssistantItem extends AnyRecord {
  code: string;
  name: string;
}

export interface AutoReplyState {
  enabled: boolean;
  agentCode: string;
  agentName: string;
  expiresAt: string | null;
  secondsLeft: number | null;
  durationMinutes: number | null;
  durations: number[];
}

export const AUTO_REPLY_OFF: AutoReplyState = {
  enabled: false,
  agentCode: '',
  agentName: '',
  expiresAt: null,
  secondsLeft: null,
  durationMinutes: null,
  durations: [...DEFAULT_AUTOPILOT_DURATIONS],
};

/** The answer's `data` record when it has one, else the answer itself. */
export function assistantAnswerOf(answer: unknown): AnyRecord {
  const root = asRecord(answer) ?? {};
  return asRecord(root.data) ?? root;
}

function numberOrNull(value: unknown): number | null {
  if (value === null || value === undefined || value === '') return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

export function autoReplyOf(raw: unknown): AutoReplyState {
  const record = asRecord(raw);
  if (!record) return { ...AUTO_REPLY_OFF, durations: [...DEFAULT_AUTOPILOT_DURATIONS] };
  const durations = (Array.isArray(record.durations) ? record.durations : [])
    .map((value) => numberOrNull(value))
    .filter((value): value is number => value !== null);
  return {
    enabled: record.enabled === true,
    agentCode: scalarText(record.agent_code),
    agentName: scalarText(record.agent_name),
    expiresAt: scalarText(record.expires_at_iso) || null,
    secondsLeft: numberOrNull(record.seconds_left),
    durationMinutes: numberOrNull(record.duration_minutes),
    durations: durations.length ? durations : [...DEFAULT_AUTOPILOT_DURATIONS],
  };
}

export interface AssistantList {
  items: AssistantItem[];
  defaultCode: string;
  autoReply: AutoReplyState;
}

export function assistantListOf(answer: unknown): AssistantList {
  const data = assistantAnswerOf(answer);
  const items = (Array.isArray(data.items) ? data.items : [])
    .map((item) => asRecord(item))
    .filter((item): item is AnyRecord => item !== null)
    .map((item) => ({ ...item, code: scalarText(item.code), name: scalarText(item.name) }))
    .filter((item) => item.code !== '');
  return { items, defaultCode: scalarText(data.default_code), autoReply: autoReplyOf(data.auto_reply) };
}

export interface AssistantSuggestion {
  text: string;
  suggestionId: number;
}

export function suggestionOf(answer: unknown): AssistantSuggestion {
  const suggestion = asRecord(assistantAnswerOf(answer).suggestion) ?? {};
  const text = typeof suggestion.text === 'string' ? suggestion.text : '';
  return { text, suggestionId: Number(asRecord(suggestion.meta)?.suggestion_id) || 0 };
}

/** The bot that answers in the chat, named in the autopilot's note. */
export function chatBotNameOf(chatData: unknown): string {
  const chat = asRecord(chatData) ?? {};
  return scalarText(chat.bot_name) || scalarText(asRecord(chat.chat)?.bot_name);
}
