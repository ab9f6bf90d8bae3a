// The strips' decisions: the channel-health text and how long the state lasts, and what the handling bar shows
// (only actions whose endpoint is a plain Chat API method; the others could never run).
import { safeChatApiMethod } from '../../api/chatApi';
import type { ChannelHealth, Handling } from '../../api/decoders/conversationStatus';
import { STRIP_TEXTS } from './texts';

const H = STRIP_TEXTS.health;
const MINUTE = 60_000;

/** The notice's text for a down or degraded channel; null for any other state (nothing is shown). */
export function channelHealthText(health: ChannelHealth | null): string | null {
  if (!health || (health.state !== 'down' && health.state !== 'degraded')) return null;
  const down = health.state === 'down';
  let text = down ? H.down : H.degraded;
  if (health.channelTitle) text += `: ${health.channelTitle}`;
  if (health.humanText) text += ` (${health.humanText})`;
  if (down) text += H.downTail;
  return text;
}

/** How long ago `since` was: "только что", minutes, hours and minutes, or days; '' without a time. */
export function sinceLabel(since: number | null, now: number): string {
  if (since === null || !Number.isFinite(since)) return '';
  const age = now - since;
  if (age < 120_000) return H.justNow;
  const minutes = Math.round(age / MINUTE);
  if (minutes < 60) return `${minutes}${H.minutes}`;
  if (minutes < 24 * 60) {
    const hours = Math.floor(minutes / 60);
    const rest = minutes % 60;
    return `${hours}${H.hours}${rest ? ` ${String(rest).padStart(2, '0')}` : ''}`;
  }
  return `${Math.floor(age / (24 * 60 * MINUTE))}${H.days}`;
}

let fullFormat: Intl.DateTimeFormat | null = null;

/** The full local date and time of `since`, for the label's tooltip. */
export function sinceTitle(since: number | null): string {
  if (since === null || !Number.isFinite(since)) return '';
  fullFormat ??= new Intl.DateTimeFormat('ru-RU', { dateStyle: 'long', timeStyle: 'medium' });
  return fullFormat.format(new Date(since));
}

export type HandlingKind = 'mine' | 'unassigned' | 'resolved' | 'other';

export interface HandlingCall {
  method: string;
  outcomeCode: string;
}

export interface HandlingView {
  kind: HandlingKind;
  status: string;
  title: string;
  note: string;
  primary: (HandlingCall & { label: string; tone: 'quiet' | 'primary' }) | null;
  menuLabel: string;
  options: (HandlingCall & { label: string })[];
  panel: { label: string; module: string } | null;
  /** Whether the caret and its menu are shown. */
  hasMenu: boolean;
  /** The endpoints refused as Chat API methods (for the log). */
  refused: string[];
}

function kindOf(status: string): HandlingKind {
  return status === 'mine' || status === 'unassigned' || status === 'resolved' ? status : 'other';
}

/** What the bar shows; null (no bar) without handling data or without a session. */
export function handlingViewOf(handling: Handling | null, sessionId: string): HandlingView | null {
  if (!handling || !sessionId.trim()) return null;
  const refused: string[] = [];
  const methodOf = (endpoint: string) => {
    const method = endpoint ? safeChatApiMethod(endpoint) : null;
    if (endpoint && !method) refused.push(endpoint);
    return method;
  };
  const primaryMethod = handling.primary ? methodOf(handling.primary.endpoint) : null;
  const menuMethod = handling.menu ? methodOf(handling.menu.endpoint) : null;
  const options =
    handling.menu && menuMethod
      ? handling.menu.options.map((option) => ({ label: option.label, method: menuMethod, outcomeCode: option.code }))
      : [];
  return {
    kind: kindOf(handling.status),
    status: handling.status,
    title: handling.title,
    note: handling.note,
    primary:
      handling.primary && primaryMethod
        ? {
            label: handling.primary.label,
            tone: handling.primary.tone,
            method: primaryMethod,
            outcomeCode: handling.primary.outcomeCode,
          }
        : null,
    menuLabel: handling.menu?.label ?? '',
    options,
    panel: handling.panel,
    hasMenu: options.length > 0 || handling.panel !== null,
    refused,
  };
}
