// One history item, drawn by its kind, with its technical details behind a small button.
import { ArrowDownLeft, ArrowUpRight, Code, MessageSquare, Phone } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import type { HistoryItem } from '../../api/decoders/customer';
import { AudioPlayer } from '../../media/AudioPlayer';
import { IconButton } from '../../tolvane/ui';
import { callStatusTone, detailsText, historyTimeText, parseCallSummary } from './historyModel';
import { HISTORY_TEXTS as T } from './texts';

function DirectionIcon({ item }: { item: HistoryItem }) {
  if (item.direction === 'in') return <ArrowDownLeft size={14} aria-hidden="true" />;
  if (item.direction === 'out') return <ArrowUpRight size={14} aria-hidden="true" />;
  return item.kind === 'call' ? <Phone size={14} aria-hidden="true" /> : <MessageSquare size={14} aria-hidden="true" />;
}

function titleOf(item: HistoryItem): string {
  if (item.kind === 'message') return item.title || T.message;
  if (item.kind === 'call') return item.title || T.call;
  return item.title || (item.kind ? T.eventPrefix + item.kind : T.event);
}

function Badge({ text, tone = 'outline' }: { text: string; tone?: string }) {
  return text ? <span className={`qz-history-badge qz-history-badge--${tone}`}>{text}</span> : null;
}

function CallBody({ item }: { item: HistoryItem }) {
  const { rows, rest } = parseCallSummary(item.summary);
  const several = item.recordings.length > 1;
  return (
    <>
      {rows.length > 0 ? (
        <dl className="qz-history-meta">
          {rows.map((row, index) => (
            <div key={index}>
              <dt>{row.label}</dt>
              <dd>{row.value}</dd>
            </div>
          ))}
        </dl>
      ) : null}
      {rest ? <p className="qz-history-summary">{rest}</p> : null}
      {item.recordings.map((url, index) => {
        const label = several ? `${T.recordingNumbered}${index + 1}` : T.recording;
        return (
          <div key={url + index} className="qz-history-recording">
            <span className="qz-history-recording__label">{label}</span>
            <AudioPlayer url={url} label={label} />
          </div>
        );
      })}
    </>
  );
}

export function HistoryItemCard({ item }: { item: HistoryItem }) {
  const [open, setOpen] = useState(false);
  const detailsId = useId();
  useEffect(() => {
    if (!open) return undefined;
    const close = (event: KeyboardEvent) => event.key === 'Escape' && setOpen(false);
    document.addEventListener('keydown', close);
    return () => document.removeEventListener('keydown', close);
  }, [open]);
  const badge =
    item.kind === 'call' ? (
      <Badge text={item.status} tone={callStatusTone(item.status)} />
    ) : (
      <Badge text={item.source} />
    );
  return (
    <li className="qz-history-item" data-kind={item.kind}>
      <div className="qz-history-item__head">
        {item.kind === 'message' || item.kind === 'call' ? <DirectionIcon item={item} /> : null}
        <span className="qz-history-item__title">{titleOf(item)}</span>
        <IconButton
          aria-label={T.details}
          title={T.details}
          aria-expanded={open}
          aria-controls={detailsId}
          onClick={() => setOpen(!open)}
        >
          <Code size={14} aria-hidden="true" />
        </IconButton>
      </div>
      <div className="qz-history-item__line">
        <time className="qz-history-item__time">{historyTimeText(item.occurredAt)}</time>
        {badge}
      </div>
      {item.kind === 'call' ? (
        <CallBody item={item} />
      ) : item.summary ? (
        <p className={item.kind === 'message' ? 'qz-history-summary qz-history-summary--clamp' : 'qz-history-summary'}>
          {item.summary}
        </p>
      ) : null}
      {open ? (
        <pre id={detailsId} className="qz-history-details" role="dialog" aria-label={T.details}>
          {detailsText(item.raw)}
        </pre>
      ) : null}
    </li>
  );
}
