// The backend's call journal: recent calls, each opening its conversation, with a button to dial the number.
import { PhoneIncoming, PhoneMissed, PhoneOutgoing } from 'lucide-react';
import { useEffect, useState } from 'react';
import { listRecentCalls } from '../../api/telephonyApi';
import type { RecentCall } from '../../api/decoders/telephony';
import { formatCallDuration, requestCallConversation } from '../../telephony';
import { isMissed, journalRequestLimit, journalTime } from './model';
import { TEL_TEXTS } from './texts';

export const JOURNAL_POLL_MS = 20_000;
const T = TEL_TEXTS.journal;

export interface CallJournalProps {
  enabled: boolean;
  limit?: number;
  title?: string;
  onDial?: (phone: string) => void;
}

export function CallJournal({ enabled, limit, title, onDial }: CallJournalProps) {
  const [calls, setCalls] = useState<RecentCall[]>([]);
  useEffect(() => {
    if (!enabled) return undefined;
    let live = true;
    const load = () =>
      void listRecentCalls(journalRequestLimit(limit)).then((list) => live && setCalls(list.filter((c) => !c.live)));
    load();
    const timer = setInterval(load, JOURNAL_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [enabled, limit]);
  const shown = typeof limit === 'number' && limit > 0 ? calls.slice(0, limit) : calls;
  if (shown.length === 0) return title ? null : <p className="qz-tel-muted qz-tel-empty">{T.empty}</p>;
  return (
    <section className="qz-tel-journal" aria-label={title ?? TEL_TEXTS.panel.journal}>
      {title ? <h3 className="qz-tel-section-title">{title}</h3> : null}
      <ul className="qz-tel-journal__list">
        {shown.map((call) => {
          const missed = isMissed(call);
          const Icon = missed ? PhoneMissed : call.direction === 'out' ? PhoneOutgoing : PhoneIncoming;
          return (
            <li key={call.id} className="qz-tel-journal__item">
              <button
                type="button"
                className="qz-tel-journal__entry"
                title={T.open}
                onClick={() => requestCallConversation({ callId: call.id })}
              >
                <Icon size={16} aria-hidden="true" className={missed ? 'qz-tel-missed' : undefined} />
                <span className="qz-tel-journal__phone">{call.phone ?? T.noPhone}</span>
                <span className="qz-tel-journal__meta">
                  {journalTime(call.startedAt)}
                  {call.durationSec > 0 ? ` · ${formatCallDuration(call.durationSec)}` : ''}
                  {missed ? T.noAnswer : ''}
                </span>
                {call.hasRecording ? <span className="qz-tel-mark">{T.recording}</span> : null}
                {call.transcriptSegmentCount > 0 ? <span className="qz-tel-mark">{T.transcript}</span> : null}
              </button>
              {onDial && call.phone ? (
                <button
                  type="button"
                  className="qz-tel-round"
                  aria-label={T.dial + call.phone}
                  title={T.dialTitle}
                  onClick={() => onDial(call.phone ?? '')}
                >
                  <PhoneOutgoing size={14} aria-hidden="true" />
                </button>
              ) : null}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
