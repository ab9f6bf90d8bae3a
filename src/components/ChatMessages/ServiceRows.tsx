// Rows of the timeline that are not ordinary messages: notices, events, service notices, separators and the
// provisional bubbles of drafts being written on the server.
import { MessagesSquare, PhoneOff, RotateCcw, UserRound, UserRoundSearch, type LucideIcon } from 'lucide-react';
import { memo } from 'react';
import { draftAvatarOf } from '../../api/decoders/frame';
import { asRecord, type AnyRecord } from '../../api/records';
import { trimmedString } from '../../lib/values';
import { textHash } from '../../store/chatMessagesSlice';
import { cn } from '../../tolvane/ui/cn';
import { MessageItem } from './MessageBubble';
import { parseModeOf } from './messageText';
import { dateLabel, parseMessageTime, timeLabel, type TimelineEvent, type TimelineNotice } from './timelineModel';

export const ROW_TEXTS = {
  unread: 'Непрочитанные сообщения',
  fromSite: (host: string) => `с сайта ${host}`,
  fromSiteTitle: (host: string) => `Написано с сайта ${host}`,
  sentTo: (label: string) => ` · отправлено в ${label}`,
  thinking: 'Думаю…',
  bot: 'Bot',
  agent: 'Agent',
} as const;

const EVENT_ICONS: Record<string, LucideIcon> = {
  MessagesSquare,
  PhoneOff,
  RotateCcw,
  UserRound,
  UserRoundSearch,
};

const TONES = new Set(['neutral', 'success', 'warning', 'danger']);

export function toneOf(value: unknown): string {
  return typeof value === 'string' && TONES.has(value) ? value : 'neutral';
}

export const DateSeparator = memo(function DateSeparator({ label }: { label: string }) {
  return (
    <div className="qz-timeline__date" data-qzchat-date-sticky="true">
      <span>{label}</span>
    </div>
  );
});

export function UnreadSeparator() {
  return (
    <div
      className="qz-timeline__separator qz-timeline__separator--unread"
      role="separator"
      data-qzchat-unread-divider="true"
    >
      <span>{ROW_TEXTS.unread}</span>
    </div>
  );
}

export function SiteSeparator({ host }: { host: string }) {
  return (
    <div
      className="qz-timeline__separator qz-timeline__separator--site"
      role="separator"
      title={ROW_TEXTS.fromSiteTitle(host)}
    >
      <span>{ROW_TEXTS.fromSite(host)}</span>
    </div>
  );
}

export const TimelineNoticeRow = memo(function TimelineNoticeRow({ notice }: { notice: TimelineNotice }) {
  const denied = notice.kind === 'recipient_denied_messages';
  const time = timeLabel(notice.created_at);
  return (
    <div
      className={cn('qz-timeline__notice', denied ? 'qz-timeline__notice--denied' : 'qz-timeline__notice--allowed')}
      data-qzchat-timeline-notice={String(notice.id)}
    >
      <span className="qz-timeline__notice-text">{trimmedString(notice.text)}</span>
      {time ? <span className="qz-timeline__row-time">{time}</span> : null}
    </div>
  );
});

export function eventTitle(event: TimelineEvent): string {
  const title = trimmedString(event.title);
  const actor = trimmedString(asRecord(event.actor)?.label);
  return actor && !title.includes(actor) ? `${title} · ${actor}` : title;
}

export const TimelineEventRow = memo(function TimelineEventRow({ event }: { event: TimelineEvent }) {
  if (!trimmedString(event.title)) return null;
  const Icon = typeof event.icon === 'string' ? EVENT_ICONS[event.icon] : undefined;
  const time = timeLabel(event.occurred_at);
  const summary = trimmedString(event.summary);
  return (
    <div
      className={cn('qz-timeline__event', `qz-timeline__event--${toneOf(event.tone)}`)}
      data-qzchat-timeline-event={String(event.id)}
    >
      <div className="qz-timeline__event-pill">
        {Icon ? <Icon className="qz-timeline__event-icon" size={14} strokeWidth={2} aria-hidden="true" /> : null}
        <span className="qz-timeline__event-title">{eventTitle(event)}</span>
        {time ? <span className="qz-timeline__row-time">{time}</span> : null}
      </div>
      {summary ? <div className="qz-timeline__event-summary">{summary}</div> : null}
    </div>
  );
});

/** Plain text of a message (HTML reduced to its text). */
export function plainMessageText(message: AnyRecord): string {
  const raw = typeof message.text === 'string' ? message.text : '';
  if (parseModeOf(message.parse_mode) !== 'html' || typeof DOMParser === 'undefined') return raw.trim();
  try {
    return (new DOMParser().parseFromString(raw, 'text/html').body.textContent ?? '').trim();
  } catch {
    return raw.trim();
  }
}

export const ServiceNoticeRow = memo(function ServiceNoticeRow({
  message,
  event,
}: {
  message: AnyRecord;
  event: TimelineEvent | null;
}) {
  const body = plainMessageText(message);
  if (!body) return null;
  const notice = asRecord(message.service_notice) ?? {};
  const channel = trimmedString(notice.channel_label);
  const time = timeLabel(message.date);
  const chatId = Number(message.chat_message_id) > 0 ? String(message.chat_message_id) : '';
  return (
    <div
      className={cn('qz-timeline__event', 'qz-timeline__service', `qz-timeline__event--${toneOf(event?.tone)}`)}
      data-qzchat-service-notice={String(notice.event_id ?? '')}
      data-message-id={String(message.id)}
      data-chat-message-id={chatId}
    >
      <div className="qz-timeline__event-pill">
        <span className="qz-timeline__event-title">
          {body}
          {channel ? ROW_TEXTS.sentTo(channel) : ''}
        </span>
        {time ? <span className="qz-timeline__row-time">{time}</span> : null}
      </div>
    </div>
  );
});

// ---- drafts ---------------------------------------------------------------------------------------------------

function draftExpired(expiresAt: unknown, now: number): boolean {
  if (expiresAt === null || expiresAt === undefined || expiresAt === '') return false;
  const time =
    typeof expiresAt === 'number' ? (expiresAt < 1e12 ? expiresAt * 1000 : expiresAt) : parseMessageTime(expiresAt);
  return Number.isFinite(time) && time <= now;
}

function present(value: unknown): boolean {
  return value !== null && value !== undefined && value !== '' && value !== 0 && value !== '0';
}

/** The drafts the live tail shows: active, not expired, without a final message, oldest first. */
export function visibleDrafts(drafts: readonly AnyRecord[], now = Date.now()): AnyRecord[] {
  return drafts
    .filter(
      (draft) =>
        draft.state === 'active' &&
        !draftExpired(draft.expiresAt, now) &&
        !present(draft.finalMessageId) &&
        !present(draft.finalChatMessageId),
    )
    .sort((a, b) => (Number(a.updatedAt) || 0) - (Number(b.updatedAt) || 0));
}

/** The message a draft is drawn as. */
export function draftMessage(draft: AnyRecord): AnyRecord {
  const key = String(draft.key ?? '');
  const meta = asRecord(draft.meta) ?? {};
  const updated = Number(draft.updatedAt);
  const date = Number.isFinite(updated) && updated > 0 ? new Date(updated) : new Date();
  const actorName = trimmedString(draft.actorName);
  return {
    id: -Math.max(1, Math.abs(textHash(key))),
    text: trimmedString(draft.text) ? String(draft.text) : ROW_TEXTS.thinking,
    parse_mode: typeof draft.parseMode === 'string' && draft.parseMode ? draft.parseMode : 'plain',
    date: date.toISOString(),
    isOwn: false,
    userName: actorName || (draft.actorType === 'bot' ? ROW_TEXTS.bot : ROW_TEXTS.agent),
    userId: `draft:${key}`,
    avatar: draftAvatarOf(meta),
    files: [],
    entities: Array.isArray(draft.entities) ? draft.entities : [],
    meta: { ...meta, message_draft: 1, message_draft_id: draft.draftId },
  };
}

export const MessageDraftBubble = memo(function MessageDraftBubble({ draft }: { draft: AnyRecord }) {
  const message = draftMessage(draft);
  return (
    <div
      className="qz-timeline__draft"
      data-message-draft-id={String(draft.draftId ?? '')}
      data-chat-message-draft-key={String(draft.key ?? '')}
      aria-live="polite"
    >
      <MessageItem message={message} groupStart groupEnd actionsDisabled />
    </div>
  );
});

export { dateLabel };
