// What the composer's text says as an inline query: its mode, the bot code typed, the query; which bot it names;
// the ids of queries and chosen results; the meta a chosen result is sent with.
import { normalizeBotCode, type InlineBotItem } from '../../api/decoders/inlineBots';
import type { AnyRecord } from '../../api/records';
import { asRecord } from '../../api/records';

export const INLINE_QUERY_MAX = 256;
const MENTION_MAX = 64;

export type InlineTriggerMode = 'command' | 'mention';

export interface InlineParse {
  active: boolean;
  mode: InlineTriggerMode | null;
  /** The query sent to the bot ('' when none follows the code). */
  query: string;
  /** The bot code typed after "@" (normalised), '' when none. */
  codeCandidate: string;
  /** The raw mention's first 64 characters. */
  mentionText: string;
}

const INACTIVE: InlineParse = { active: false, mode: null, query: '', codeCandidate: '', mentionText: '' };
const CODE_AT_START = /^([\p{L}\p{N}_]{1,64})(?=\s|$)(\s+)?/u;

export function parseInlineQuery(text: string): InlineParse {
  const value = text.replace(/^\s+/, '');
  if (/^\/inline(\s|$)/.test(value)) {
    const query = value.slice('/inline'.length).replace(/^\s+/, '').slice(0, INLINE_QUERY_MAX);
    return { active: true, mode: 'command', query, codeCandidate: '', mentionText: '' };
  }
  if (!value.startsWith('@') || value.startsWith('@@')) return INACTIVE;
  const raw = value.slice(1).split(/\r?\n/, 1)[0].slice(0, INLINE_QUERY_MAX);
  const match = CODE_AT_START.exec(raw);
  const codeCandidate = match ? normalizeBotCode(match[1]) : '';
  const query = match && match[2] ? raw.slice(match[0].length).slice(0, INLINE_QUERY_MAX) : '';
  return { active: true, mode: 'mention', query, codeCandidate, mentionText: raw.slice(0, MENTION_MAX) };
}

/** Whether the composer shows the inline panel for this text. */
export function isInlineQueryText(text: string): boolean {
  return parseInlineQuery(text).active;
}

/** The text the bot search asks for: the code typed, else the mention without leading "@". */
export function botSearchText(parse: InlineParse): string {
  if (parse.mode !== 'mention') return '';
  return parse.codeCandidate || parse.mentionText.replace(/^@+/, '').slice(0, MENTION_MAX);
}

/** A candidate that reads as a bot code on its own: it has "_", or six or more characters all in upper case. */
function looksLikeBotCode(code: string): boolean {
  return code.includes('_') || (code.length >= 6 && code === code.toUpperCase() && code !== code.toLowerCase());
}

/** The bot a mention names: a listed bot with that code (any case), else the candidate when it looks like one. */
export function effectiveBotCode(parse: InlineParse, bots: readonly InlineBotItem[]): string {
  if (parse.mode !== 'mention' || !parse.codeCandidate) return '';
  const wanted = parse.codeCandidate.toLowerCase();
  const listed = bots.find((bot) => bot.code.toLowerCase() === wanted);
  if (listed) return listed.code;
  return looksLikeBotCode(parse.codeCandidate) ? parse.codeCandidate : '';
}

function randomBase36(length: number): string {
  let out = '';
  while (out.length < length) out += Math.random().toString(36).slice(2);
  return out.slice(0, length);
}

/** "webiq:" or "webim:" and a random UUID (else the time in base 36 and ten random characters). */
export function makeInlineId(prefix: 'webiq' | 'webim'): string {
  try {
    if (typeof crypto?.randomUUID === 'function') return `${prefix}:${crypto.randomUUID()}`;
  } catch {
    /* falls back below */
  }
  return `${prefix}:${Date.now().toString(36)}:${randomBase36(10)}`;
}

export interface ChosenMetaArgs {
  sendOverrides: unknown;
  triggerMode: InlineTriggerMode;
  botCode: string;
  inlineMessageId: string;
  inlineQueryId: string;
  query: string;
  resultId: string;
  resultMeta: AnyRecord | null;
}

export function chosenResultMeta(args: ChosenMetaArgs): AnyRecord {
  const overrides = asRecord(asRecord(args.sendOverrides)?.meta) ?? {};
  const meta: AnyRecord = {
    ...overrides,
    widget_surface: 'composer',
    trigger_mode: args.triggerMode,
    ...(args.botCode ? { bot_code: args.botCode, inline_bot_code: args.botCode } : {}),
    target_kind: 'inline_message',
    inline_message_id: args.inlineMessageId,
    is_inline_message: 1,
    inline_query_id: args.inlineQueryId,
    inline_query: args.query,
    chosen_inline_result_id: args.resultId,
    transport_kind: 'inline_result_chosen',
    provider_event_type: 'inline_result_chosen',
  };
  if (args.resultMeta) meta.inline_result_meta = args.resultMeta;
  return meta;
}
