// Staff see when the outside channel carrying the chat is down or unreliable, and since when.
import { AlertTriangle, Clock, WifiOff } from 'lucide-react';
import { useEffect, useState } from 'react';
import type { ChannelHealth } from '../../api/decoders/conversationStatus';
import { useChatRole } from '../ChatList/view';
import { channelHealthText, sinceLabel, sinceTitle } from './stripsModel';
import './strips.css';

const LABEL_REFRESH_MS = 30_000;

/** Now, refreshed every 30 s while `on`, so that "how long" labels keep up. */
function useNow(on: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!on) return undefined;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), LABEL_REFRESH_MS);
    return () => clearInterval(timer);
  }, [on]);
  return now;
}

export function ChannelHealthNotice({ health }: { health: ChannelHealth | null }) {
  const { isEmployee } = useChatRole();
  const text = isEmployee ? channelHealthText(health) : null;
  const now = useNow(text !== null && health?.since !== null);
  if (!text || !health) return null;
  const down = health.state === 'down';
  const since = sinceLabel(health.since, now);
  const Icon = down ? WifiOff : AlertTriangle;
  return (
    <div
      className={`qz-strip qz-strip--health qz-strip--${down ? 'down' : 'degraded'}`}
      role="status"
      data-qzchat-channel-health={health.state}
      title={health.errorText || health.errorCode || undefined}
    >
      <Icon className="qz-strip__icon" size={16} aria-hidden="true" />
      <span className="qz-strip__text">{text}</span>
      {since ? (
        <span className="qz-strip__since" title={sinceTitle(health.since)}>
          <Clock size={12} aria-hidden="true" />
          {since}
        </span>
      ) : null}
    </div>
  );
}
