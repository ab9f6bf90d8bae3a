// What the chat's side panel reads of the chat record, the active meta and the bot mode record: the user's role in
// the chat, whether it is a group, its session id, the bot runtime and who may manage it; and the answers of its
// tabs' own requests (attachments, the bot mode change).
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstFilled, isPresent, scalarText } from '../../lib/values';

export type SidePanelRole = 'admin' | 'operator' | 'user';

/** The record's `role` (the user's role in this chat), trimmed: "admin", "operator", anything else "user". */
export function sidePanelRoleOf(record: AnyRecord | null): SidePanelRole {
  const role = typeof record?.role === 'string' ? record.role.trim() : '';
  return role === 'admin' || role === 'operator' ? role : 'user';
}

function placesOf(record: AnyRecord | null): { meta: AnyRecord; session: AnyRecord; record: AnyRecord } {
  const chat = record ?? {};
  return { meta: asRecord(chat.session_meta) ?? {}, session: asRecord(chat.session) ?? {}, record: chat };
}

/** A group: the first `type` present on the active meta, the record's `session_meta`, its `session`, the record. */
export function isSidePanelGroup(activeMeta: AnyRecord | null, record: AnyRecord | null): boolean {
  const { meta, session } = placesOf(record);
  const type = [activeMeta?.type, meta.type, session.type, record?.type].find(
    (value) => typeof value === 'string' && value.trim(),
  );
  return typeof type === 'string' && type.trim().toLowerCase() === 'group';
}

/**
 * The session id: the first non-empty of the active meta's `session_id`, the record's session's `session_id`, the
 * record's `session_id` or `session_key`, and the mode record's `session_id`; trimmed.
 */
export function sidePanelSessionIdOf(
  activeMeta: AnyRecord | null,
  record: AnyRecord | null,
  modeData: AnyRecord | null,
): string {
  const { session } = placesOf(record);
  for (const value of [
    activeMeta?.session_id,
    session.session_id,
    record?.session_id,
    record?.session_key,
    modeData?.session_id,
  ]) {
    const text = scalarText(value);
    if (text) return text;
  }
  return '';
}

/** The bot runtimes that may say `can_manage`: `session_meta`'s, the record's, its session's, the mode record's. */
function botRuntimesOf(record: AnyRecord | null, modeData: AnyRecord | null): AnyRecord[] {
  const { meta, session, record: chat } = placesOf(record);
  return [meta.bot_runtime, chat.bot_runtime, session.bot_runtime, modeData?.bot_runtime]
    .map(asRecord)
    .filter((runtime): runtime is AnyRecord => runtime !== null);
}

/** A bot runtime, or the mode record itself, says the user may manage the chat's bot. */
export function botManageableOf(record: AnyRecord | null, modeData: AnyRecord | null): boolean {
  return (
    botRuntimesOf(record, modeData).some((runtime) => runtime.can_manage === true) || modeData?.can_manage === true
  );
}

// ---- the attachments tab ---------------------------------------------------------------------------------------

export interface AttachmentItem {
  key: string;
  isImage: boolean;
  /** The record's name, '' for none. */
  name: string;
  /** The size as the backend words it, '' for none. */
  size: string;
  /** The file-type icon's address as given, '' for none. */
  icon: string;
  /** The thumbnail's address as given: `small`, else `medium`, else `url`. */
  thumb: string;
  /** The renditions the media viewer may show, as given. */
  renditions: { small?: string; medium?: string; large?: string };
  /** The item's link as given: the first non-empty of `url`, `file`, `large`, `medium`, `small`. */
  link: string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

function attachmentItemOf(raw: AnyRecord, index: number): AnyRecord & AttachmentItem {
  const [url, file, large, medium, small] = [raw.url, raw.file, raw.large, raw.medium, raw.small].map(text);
  const id = scalarText(raw.id);
  return {
    key: id ? `id:${id}` : `at:${index}`,
    isImage: text(raw.type) === 'img',
    name: text(raw.name),
    size: scalarText(raw.size),
    icon: text(raw.icon),
    thumb: small || medium || url,
    renditions: { small: small || undefined, medium: medium || undefined, large: large || url || undefined },
    link: url || file || large || medium || small,
  };
}

/** The attachment records of an `attachments` answer (its `data` list; other entries are skipped). */
export function attachmentItemsOf(answer: unknown): AttachmentItem[] {
  const data = asRecord(answer)?.data;
  if (!Array.isArray(data)) return [];
  return data.flatMap((entry, index) => {
    const record = asRecord(entry);
    return record ? [attachmentItemOf(record, index)] : [];
  });
}

/** An `attachments` answer the backend refused: its `err`, else `error`, else the fixed code; null for a success. */
export function attachmentsRefusalOf(answer: unknown): string | null {
  const root = asRecord(answer);
  if (!root || root.success !== false) return null;
  return text(root.err) || text(root.error) || 'attachments_request_failed';
}

// ---- the bot settings tab --------------------------------------------------------------------------------------

export const BOT_MODES = ['off', 'suggested', 'answer'] as const;
export type BotMode = (typeof BOT_MODES)[number];

export function isBotMode(value: unknown): value is BotMode {
  return typeof value === 'string' && (BOT_MODES as readonly string[]).includes(value);
}

/** The runtime of a `settings/bot/mode` answer: its `bot_runtime`, directly or under `data`. */
export function botModeAnswerRuntimeOf(answer: unknown): AnyRecord | null {
  const root = asRecord(answer) ?? {};
  return asRecord(root.bot_runtime) ?? asRecord(asRecord(root.data)?.bot_runtime);
}

/** The mode an answer's runtime gives: `effective_mode`, else `session_mode`, else `default_mode`, when valid. */
export function runtimeBotModeOf(runtime: AnyRecord | null): BotMode | null {
  if (!runtime) return null;
  const mode = firstFilled(runtime.effective_mode, runtime.session_mode, runtime.default_mode);
  return isBotMode(mode) ? mode : null;
}

/** The runtime the state card reads: the mode record's `bot_runtime` when an object, else the mode record. */
export function stateRuntimeOf(modeData: AnyRecord | null): AnyRecord {
  return asRecord(modeData?.bot_runtime) ?? modeData ?? {};
}

/** The bot code: the given runtime's, else the mode record's, else that of the mode record's runtime. */
export function botCodeOf(runtime: AnyRecord | null, modeData: AnyRecord | null): string | null {
  for (const value of [
    runtime?.bot_service_code,
    modeData?.bot_service_code,
    asRecord(modeData?.bot_runtime)?.bot_service_code,
  ]) {
    const code = scalarText(value);
    if (code) return code;
  }
  return null;
}

/** The runtime's debug record and its parts, as the diagnosis section shows them. */
export function runtimeDebugOf(runtime: AnyRecord): {
  session: AnyRecord | null;
  context: { size: unknown; keys: unknown[] } | null;
  suggestions: unknown;
  recentEvents: unknown;
  error: unknown;
} {
  const debug = asRecord(runtime.debug) ?? {};
  const context = asRecord(debug.context);
  return {
    session: asRecord(debug.qzbot_session),
    context: context ? { size: context.size, keys: Array.isArray(context.keys) ? context.keys : [] } : null,
    suggestions: debug.suggestions,
    recentEvents: debug.recent_events,
    error: isPresent(debug.error) && debug.error !== '' ? debug.error : undefined,
  };
}
