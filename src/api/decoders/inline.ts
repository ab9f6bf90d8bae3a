// The inline message decoder: the inline message a record or an inline frame names, what an inline edit frame
// carries (versions, render hash, text, files, keyboard, target fields, time), the items of the inline state
// answers with their messages, and what a chosen inline result shows before the server's message arrives.
import { asRecord, isNonEmptyRecord, type AnyRecord } from '../../lib/object';
import { firstNonBlankString, firstPresent, isBlank, largestPositiveNumeric } from '../../lib/values';
import { normalizeMessage, type MessageRecord } from './message';
import { isoText } from './messageTimeline';

/** The inline message a message record names: its own id (snake or camel), else its meta's; trimmed, '' for none. */
export function inlineMessageIdOf(message: AnyRecord): string {
  const meta = asRecord(message.meta) ?? {};
  const value = message.inline_message_id ?? message.inlineMessageId ?? meta.inline_message_id ?? meta.inlineMessageId;
  return isBlank(value) ? '' : String(value).trim();
}

// ---- inline edit and delete frames -----------------------------------------------------------------------------

/** The record an inline message frame carries: its `message`, else the frame itself. */
export function inlineFrameRecordOf(frame: AnyRecord): AnyRecord {
  return asRecord(frame.message) ?? frame;
}

/** The inline message an inline frame's record names: its own id (snake or camel; not its meta's); '' for none. */
export function inlineEditIdOf(edit: AnyRecord): string {
  const value = edit.inline_message_id ?? edit.inlineMessageId;
  return isBlank(value) ? '' : String(value).trim();
}

/** An inline edit's version: the largest of its applied, desired and target versions and its message's; 0 for none. */
export function inlineEditVersionOf(edit: AnyRecord): number {
  const inner = asRecord(edit.message) ?? {};
  return largestPositiveNumeric(
    edit.applied_version,
    edit.desired_version,
    edit.target_version,
    inner.version,
    inner.message_version,
  );
}

/** The version a loaded inline message shows: the largest of its meta's applied, desired and target versions. */
export function inlineMetaVersionOf(meta: AnyRecord): number {
  return largestPositiveNumeric(meta.inline_applied_version, meta.inline_desired_version, meta.inline_target_version);
}

/** An inline edit's render hash: the first present of its own and its message's; '' for none. */
export function inlineRenderHashOf(edit: AnyRecord): string {
  const inner = asRecord(edit.message) ?? {};
  const value = firstPresent(edit.render_hash, edit.last_render_hash, inner.render_hash, inner.last_render_hash);
  return value === undefined || value === null ? '' : String(value);
}

export interface InlineEditContent {
  /** Its message's text when the message has the key, else its own when it has the key; else not changed. */
  text?: string;
  /** Its message's files (a non-list as none) when the message has the key; else not changed. */
  files?: unknown[];
  /** Its own keyboard, else its message's. */
  keyboard: unknown;
  /** Whether the keyboard is replaced: one is given, or the edit is a reply markup edit. */
  replacesKeyboard: boolean;
}

export function inlineEditContentOf(edit: AnyRecord): InlineEditContent {
  const inner = asRecord(edit.message);
  const content: InlineEditContent = { keyboard: edit.keyboard ?? inner?.keyboard, replacesKeyboard: false };
  if (inner && 'text' in inner) content.text = String(inner.text ?? '');
  else if ('text' in edit) content.text = String(edit.text ?? '');
  if (inner && 'files' in inner) content.files = Array.isArray(inner.files) ? inner.files : [];
  content.replacesKeyboard =
    (content.keyboard !== undefined && content.keyboard !== null) || edit.edit_kind === 'reply_markup';
  return content;
}

/** The target fields an inline edit puts in its message's meta, as given (the caller leaves out blank ones). */
export function inlineEditMetaOf(edit: AnyRecord, version: number, now: string): AnyRecord {
  return {
    inline_target_id: edit.inline_target_id,
    inline_target_kind: edit.inline_target_kind,
    inline_target_status: edit.inline_target_status,
    inline_target_surface: edit.inline_target_surface,
    inline_desired_version: firstPresent(edit.inline_desired_version, edit.desired_version, version || undefined),
    inline_applied_version: firstPresent(edit.inline_applied_version, edit.applied_version, version || undefined),
    inline_render_hash: firstPresent(edit.inline_render_hash, inlineRenderHashOf(edit) || undefined),
    inline_last_synced_at: edit.inline_last_synced_at,
    inline_last_edit_kind: firstPresent(edit.edit_kind, 'unknown'),
    inline_last_edit_at: firstPresent(edit.timestamp, now),
  };
}

/** When an inline edit was made: its `timestamp` as an ISO text, else `now`. */
export function inlineEditTimeOf(edit: AnyRecord, now: string): string {
  return isBlank(edit.timestamp) ? now : isoText(edit.timestamp);
}

// ---- inline state answers --------------------------------------------------------------------------------------

const INLINE_TARGET_FIELDS: Array<[string, string]> = [
  ['inline_message_id', 'inline_message_id'],
  ['inline_target_id', 'target_id'],
  ['inline_target_kind', 'inline_target_kind'],
  ['inline_target_status', 'status'],
  ['inline_target_surface', 'surface'],
  ['inline_desired_version', 'inline_desired_version'],
  ['inline_applied_version', 'inline_applied_version'],
  ['inline_render_hash', 'last_render_hash'],
  ['inline_last_synced_at', 'inline_last_synced_at'],
  ['inline_target_group_key', 'inline_target_group_key'],
  ['inline_target_unique_key', 'inline_target_unique_key'],
];

/** The first `items` list among the places an inline state answer keeps it. */
export function inlineItemsOf(answer: unknown): AnyRecord[] {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  const places = [
    data,
    asRecord(data.state),
    asRecord(data.inline_state),
    asRecord(root.state),
    asRecord(root.inline_state),
    root,
  ];
  for (const place of places) {
    if (place && Array.isArray(place.items)) return place.items.filter((item): item is AnyRecord => !!asRecord(item));
  }
  return [];
}

/** The messages of inline state items, each with its item's target fields in its meta and payload. */
export function inlineMessagesOf(items: AnyRecord[]): MessageRecord[] {
  const out: MessageRecord[] = [];
  for (const item of items) {
    try {
      const source = asRecord(item.message);
      if (!source || source.id === undefined || source.id === null) continue;
      const fields: AnyRecord = { target_kind: 'inline_message', is_inline_message: 1 };
      for (const [name, from] of INLINE_TARGET_FIELDS) if (!isBlank(item[from])) fields[name] = item[from];
      const meta = { ...(asRecord(source.meta) ?? {}), ...fields };
      const payload = { ...(asRecord(source.payload) ?? {}), ...fields };
      out.push(normalizeMessage({ ...source, meta, payload }));
    } catch {
      /* an item that does not read is skipped */
    }
  }
  return out;
}

// ---- a chosen inline result ------------------------------------------------------------------------------------

export interface InlineResultCard {
  /** Its message's text, else its own, else its title: the first that is not blank, as given. */
  text: string | undefined;
  /** `keyboard`, else `reply_markup` (records). */
  keyboard: AnyRecord | null;
  /** Its message's parse mode, else its own, else "plain". */
  parseMode: string;
  /** Its meta, when a non-empty record. */
  meta: AnyRecord | undefined;
}

export function inlineResultCardOf(resultInput: unknown): InlineResultCard {
  const result = asRecord(resultInput) ?? {};
  const message = asRecord(result.message) ?? {};
  return {
    text: firstNonBlankString(message.text, result.text, result.title),
    keyboard: asRecord(result.keyboard) ?? asRecord(result.reply_markup),
    parseMode: String(message.parse_mode ?? result.parse_mode ?? 'plain'),
    meta: isNonEmptyRecord(result.meta) ? result.meta : undefined,
  };
}

// ---- the inline query event and chosen results -------------------------------------------------------------------

/** What the inline query event asks for: its query, its bot code (snake, else camel) and its mode. */
export interface InlineQueryRequest {
  query: string;
  botCode: string;
  /** "current_chat" when the event names none. */
  mode: string;
}

export function inlineQueryRequestOf(detail: AnyRecord): InlineQueryRequest {
  return {
    query: String(detail.query ?? ''),
    botCode: String(detail.bot_code ?? detail.botCode ?? ''),
    mode: String(detail.mode ?? 'current_chat'),
  };
}

/** The inline bot a chosen result's meta names: its inline bot code, else its bot code, as given. */
export function inlineBotCodeOf(meta: AnyRecord): unknown {
  return meta.inline_bot_code ?? meta.bot_code;
}
