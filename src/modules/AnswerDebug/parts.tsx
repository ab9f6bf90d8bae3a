// Small pieces the drawer's tabs share: JSON blocks, empty states, chips and the event row. Backend values are
// shown as text only (React escapes them); nothing here renders HTML.
import {
  AlertTriangle,
  Bot,
  BookOpen,
  Cpu,
  MessageSquare,
  Send,
  Sparkles,
  Wrench,
  type LucideIcon,
} from 'lucide-react';
import type { ReactNode } from 'react';
import type { AnyRecord } from '../../lib/object';
import { DEBUG_TEXTS as T } from './texts';
import { eventTime, firstText, statusTone, text, type Tone } from './traceModel';

export function prettyJson(value: unknown): string {
  try {
    const out = JSON.stringify(value, null, 2);
    return out === undefined ? String(value) : out;
  } catch {
    return String(value);
  }
}

export function isEmptyValue(value: unknown): boolean {
  if (value === null || value === undefined || value === '') return true;
  if (Array.isArray(value)) return value.length === 0;
  if (typeof value === 'object') return Object.keys(value).length === 0;
  return false;
}

export function JsonBlock({ label, value, open = false }: { label: string; value: unknown; open?: boolean }) {
  if (isEmptyValue(value)) return null;
  return (
    <details className="qz-debug__json" open={open}>
      <summary>{label}</summary>
      {/* eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex -- a long block scrolls by keyboard too */}
      <pre tabIndex={0} aria-label={label}>
        {typeof value === 'string' ? value : prettyJson(value)}
      </pre>
    </details>
  );
}

export function EmptyState({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <div className="qz-debug__empty" role="status">
      <p className="qz-debug__empty-title">{title}</p>
      {children ? <p className="qz-debug__empty-text">{children}</p> : null}
    </div>
  );
}

export function TabEmpty({ filter }: { filter: string }) {
  return <EmptyState title={T.emptyTitle}>{filter.trim() ? T.emptyFiltered : T.emptyPlain}</EmptyState>;
}

export function Chip({ children, tone }: { children: ReactNode; tone?: Tone }) {
  return <span className={`qz-debug__chip${tone ? ` qz-debug__chip--${tone}` : ''}`}>{children}</span>;
}

export function StatusText({ status }: { status: unknown }) {
  const value = text(status);
  if (!value) return null;
  return <span className={`qz-debug__status qz-debug__status--${statusTone(value)}`}>{value}</span>;
}

function categoryIcon(category: string): LucideIcon {
  if (category === 'rag' || category === 'context') return BookOpen;
  if (category === 'mcp' || category === 'tool') return Wrench;
  if (category === 'llm') return Sparkles;
  if (category === 'delivery' || category === 'draft') return Send;
  if (category === 'error') return AlertTriangle;
  if (category === 'chat_job') return MessageSquare;
  if (category === 'bot_runtime') return Bot;
  return Cpu;
}

export function EventRow({ event }: { event: AnyRecord }) {
  const category = text(event.category).toLowerCase();
  const Icon = categoryIcon(category);
  const tone = category === 'error' ? 'error' : statusTone(event.status);
  const duration = Number(event.duration_ms);
  const kind = [text(event.category), text(event.event_type)].filter(Boolean).join(' · ');
  return (
    <li className="qz-debug__event">
      <span className={`qz-debug__dot qz-debug__dot--${tone}`} aria-hidden="true">
        <Icon size={14} />
      </span>
      <div className="qz-debug__event-body">
        <div className="qz-debug__row-head">
          <span className="qz-debug__row-title">
            {firstText(event.title, event.event_type, event.category) || T.eventFallback}
          </span>
          <span className="qz-debug__muted">{eventTime(event)}</span>
        </div>
        {kind ? <div className="qz-debug__muted qz-debug__mono">{kind}</div> : null}
        {text(event.summary) ? <p className="qz-debug__text">{text(event.summary)}</p> : null}
        {Number.isFinite(duration) && duration > 0 ? (
          <div className="qz-debug__muted">
            {duration}
            {T.ms}
          </div>
        ) : null}
        <JsonBlock label="input" value={event.input} />
        <JsonBlock label="output" value={event.output} />
        <JsonBlock label="meta" value={event.meta} />
        <JsonBlock label="error" value={event.error} open />
      </div>
    </li>
  );
}

export function EventRows({ events }: { events: AnyRecord[] }) {
  return (
    <ol className="qz-debug__events">
      {events.map((event, index) => (
        <EventRow key={`${text(event.id) || 'e'}:${index}`} event={event} />
      ))}
    </ol>
  );
}
