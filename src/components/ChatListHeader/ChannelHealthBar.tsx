// The staff's badge of channels with problems: an icon with the count that opens the list of the channels. A mouse
// opens it by hovering and closes it 140 ms after leaving, unless it was clicked open.
import { TriangleAlert } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import type { ChannelHealthSummary } from '../../api/decoders/conversationStatus';
import { Popover, PopoverAnchor, PopoverContent } from '../../tolvane/ui';
import { channelHealthText, healthSinceText } from './headerModel';
import { HEADER_TEXTS as T } from './texts';

const LEAVE_CLOSE_MS = 140;

export function ChannelHealthBar({ summary }: { summary: ChannelHealthSummary }) {
  const [open, setOpen] = useState(false);
  const pinned = useRef(false);
  const anchor = useRef<HTMLButtonElement>(null);
  // The badge's own presses toggle; only presses elsewhere dismiss.
  const onOwnBadge = (event: Event) => {
    if (event.target instanceof Node && anchor.current?.contains(event.target)) event.preventDefault();
  };
  const leaveTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const cancelLeave = () => {
    if (leaveTimer.current !== null) clearTimeout(leaveTimer.current);
    leaveTimer.current = null;
  };
  useEffect(() => cancelLeave, []);
  const enter = (event: React.PointerEvent) => {
    if (event.pointerType !== 'mouse') return;
    cancelLeave();
    setOpen(true);
  };
  const leave = (event: React.PointerEvent) => {
    if (event.pointerType !== 'mouse' || pinned.current) return;
    cancelLeave();
    leaveTimer.current = setTimeout(() => setOpen(false), LEAVE_CLOSE_MS);
  };
  const change = (next: boolean) => {
    if (!next) pinned.current = false;
    setOpen(next);
  };
  const text = channelHealthText(summary);
  const now = Date.now();
  return (
    <Popover open={open} onOpenChange={change}>
      <PopoverAnchor asChild>
        <button
          ref={anchor}
          type="button"
          className="qz-list-head__health"
          aria-label={text}
          aria-expanded={open}
          aria-haspopup="dialog"
          data-qzchat-channel-health="true"
          onPointerEnter={enter}
          onPointerLeave={leave}
          onClick={() => {
            cancelLeave();
            const next = !(open && pinned.current);
            pinned.current = next;
            setOpen(next);
          }}
        >
          <TriangleAlert size={16} aria-hidden="true" />
          <span className="qz-list-head__health-count" aria-hidden="true">
            {summary.problemCount}
          </span>
        </button>
      </PopoverAnchor>
      <PopoverContent
        className="qz-list-head__health-pop"
        align="start"
        aria-label={T.channelHealth}
        onPointerEnter={enter}
        onPointerLeave={leave}
        onOpenAutoFocus={(event) => event.preventDefault()}
        onPointerDownOutside={onOwnBadge}
        onFocusOutside={onOwnBadge}
      >
        <p className="qz-list-head__health-title">{text}</p>
        {summary.connectors.length ? (
          <ul className="qz-list-head__health-list">
            {summary.connectors.map((connector, index) => {
              const since = healthSinceText(connector.since, now);
              return (
                <li
                  key={`${connector.key}|${connector.channelAccountUuid}|${index}`}
                  className="qz-list-head__health-item"
                >
                  <span
                    className={`qz-list-head__health-dot qz-list-head__health-dot--${connector.state === 'degraded' ? 'degraded' : 'down'}`}
                    aria-hidden="true"
                  />
                  <span className="qz-list-head__health-name" title={connector.errorText || undefined}>
                    {connector.title || connector.key || T.channelFallback}
                  </span>
                  <span className="qz-list-head__health-since">{since}</span>
                  <span className="qz-list-head__health-detail">{connector.humanText || connector.errorText}</span>
                </li>
              );
            })}
          </ul>
        ) : null}
      </PopoverContent>
    </Popover>
  );
}
