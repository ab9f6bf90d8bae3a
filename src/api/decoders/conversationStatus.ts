// What the chat window's status strips read: the channel health of a chat record (its own `channel_health`, else
// its `session_meta`'s) and the handling record of the session capabilities (`chatAcl.handling`).
import { asRecord } from '../../lib/object';
import { lowerString, scalarText, trimmedString } from '../../lib/values';

export interface ChannelHealth {
  /** "ok", "degraded", "down" or another state, lower-cased. */
  state: string;
  channelTitle: string;
  humanText: string;
  /** When the state began (ms), or null when the record gives no readable time. */
  since: number | null;
  errorText: string;
  errorCode: string;
}

const NAIVE_DATE_TIME = /^\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?$/;

/** Milliseconds of a backend time: a number of ms, or a date-time text (one without a zone is UTC). */
export function backendTimeOf(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  const text = trimmedString(value);
  if (!text) return null;
  const time = NAIVE_DATE_TIME.test(text) ? Date.parse(`${text.replace(' ', 'T')}Z`) : Date.parse(text);
  return Number.isFinite(time) ? time : null;
}

export function channelHealthOf(chatRecord: unknown): ChannelHealth | null {
  const record = asRecord(chatRecord);
  const health = asRecord(record?.channel_health) ?? asRecord(asRecord(record?.session_meta)?.channel_health);
  if (!health) return null;
  return {
    state: lowerString(health.state),
    channelTitle: scalarText(health.channel_title),
    humanText: scalarText(health.human_text),
    since: backendTimeOf(health.since),
    errorText: scalarText(health.error_text),
    errorCode: scalarText(health.error_code),
  };
}

export interface HandlingAction {
  label: string;
  /** The Chat API method the action posts to, as the backend names it (checked before any request). */
  endpoint: string;
  outcomeCode: string;
  tone: 'quiet' | 'primary';
}

export interface HandlingMenu {
  label: string;
  endpoint: string;
  options: { code: string; label: string }[];
}

export interface HandlingPanel {
  label: string;
  module: string;
}

export interface Handling {
  /** "mine", "unassigned", "resolved", or another value (someone else handles it), lower-cased. */
  status: string;
  title: string;
  note: string;
  primary: HandlingAction | null;
  menu: HandlingMenu | null;
  panel: HandlingPanel | null;
}

function primaryOf(value: unknown): HandlingAction | null {
  const primary = asRecord(value);
  const label = scalarText(primary?.label);
  if (!primary || !label) return null;
  return {
    label,
    endpoint: scalarText(primary.endpoint),
    outcomeCode: scalarText(primary.outcomeCode),
    tone: lowerString(primary.tone) === 'quiet' ? 'quiet' : 'primary',
  };
}

function menuOf(value: unknown): HandlingMenu | null {
  const menu = asRecord(value);
  if (!menu) return null;
  const options = (Array.isArray(menu.options) ? menu.options : [])
    .map((entry) => {
      const option = asRecord(entry);
      return { code: scalarText(option?.code), label: scalarText(option?.label) };
    })
    .filter((option) => option.code && option.label);
  return { label: scalarText(menu.label), endpoint: scalarText(menu.endpoint), options };
}

function panelOf(value: unknown): HandlingPanel | null {
  const panel = asRecord(value);
  const label = scalarText(panel?.label);
  const module = scalarText(panel?.module);
  return label && module ? { label, module } : null;
}

/** The handling record; null when there is none. */
export function handlingOf(value: unknown): Handling | null {
  const handling = asRecord(value);
  if (!handling) return null;
  return {
    status: lowerString(handling.status),
    title: scalarText(handling.title),
    note: scalarText(handling.note),
    primary: primaryOf(handling.primary),
    menu: menuOf(handling.menu),
    panel: panelOf(handling.panel),
  };
}

export interface ChannelHealthConnector {
  title: string;
  key: string;
  /** Lower-cased; "down" when the record gives none. */
  state: string;
  humanText: string;
  errorText: string;
  since: number | null;
  channelAccountUuid: string;
}

export interface ChannelHealthSummary {
  /** Channels with problems: `problem_count`, else the number of connectors. */
  problemCount: number;
  /** Every problem channel is down. */
  allDown: boolean;
  connectors: ChannelHealthConnector[];
}

/** The list answer's `channel_health`: null without problems. */
export function channelHealthSummaryOf(value: unknown): ChannelHealthSummary | null {
  const record = asRecord(value);
  if (!record) return null;
  const connectors = (Array.isArray(record.connectors) ? record.connectors : []).flatMap((entry) => {
    const item = asRecord(entry);
    if (!item) return [];
    return [
      {
        title: scalarText(item.title),
        key: scalarText(item.key),
        state: lowerString(item.state) || 'down',
        humanText: scalarText(item.human_text),
        errorText: scalarText(item.error_text),
        since: backendTimeOf(item.since),
        channelAccountUuid: scalarText(item.channel_account_uuid),
      },
    ];
  });
  const counted = Number(record.problem_count);
  const problemCount = Number.isFinite(counted) && counted > 0 ? Math.floor(counted) : connectors.length;
  if (problemCount <= 0) return null;
  return { problemCount, allDown: Number(record.down) === problemCount, connectors };
}
