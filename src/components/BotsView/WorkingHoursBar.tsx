// The staff member's working lines above the list: whether each is open, and a button to open or close it now.
import { Clock } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { scheduleBar, scheduleCloseNow, scheduleOpenNow } from '../../api/chatApi';
import { Button, cn } from '../../tolvane/ui';
import { HOURS_TEXTS as T } from './texts';
import { commonTextOf, lineDetail, lineState, readLines, summaryOf, type WorkingLine } from './workingHours';

const RELOAD_MS = 300_000;
const SCROLL_COLLAPSE_PX = 24;

function useLines() {
  const [lines, setLines] = useState<WorkingLine[]>([]);
  const reload = useCallback(() => {
    scheduleBar({})
      .then((answer) => setLines(readLines(answer)))
      .catch(() => setLines([]));
  }, []);
  useEffect(() => {
    reload();
    const timer = setInterval(reload, RELOAD_MS);
    return () => clearInterval(timer);
  }, [reload]);
  return { lines, setLines, reload };
}

export function WorkingHoursBar() {
  const { lines, setLines, reload } = useLines();
  const [busy, setBusy] = useState<ReadonlySet<string>>(() => new Set());
  const busyRef = useRef(new Set<string>());
  const [expanded, setExpanded] = useState(true);
  const bar = useRef<HTMLDivElement>(null);

  // The bar folds itself once the list was scrolled a little.
  useEffect(() => {
    const body = bar.current
      ?.closest('[data-qzchat-list-root="true"]')
      ?.querySelector('[data-qzchat-chat-list-scroll="true"]');
    if (!body) return undefined;
    const onScroll = () => {
      if (body.scrollTop > SCROLL_COLLAPSE_PX) setExpanded(false);
    };
    body.addEventListener('scroll', onScroll, { passive: true });
    return () => body.removeEventListener('scroll', onScroll);
  }, [lines.length]);

  const toggle = (line: WorkingLine) => {
    if (busyRef.current.has(line.bot_code)) return;
    busyRef.current.add(line.bot_code);
    setBusy(new Set(busyRef.current));
    const request = line.open_now ? scheduleCloseNow : scheduleOpenNow;
    request({ bot_code: line.bot_code })
      .then((answer) => setLines(readLines(answer)))
      .catch(reload)
      .finally(() => {
        busyRef.current.delete(line.bot_code);
        setBusy(new Set(busyRef.current));
      });
  };

  if (!lines.length) return null;
  const common = commonTextOf(lines);
  const summary = summaryOf(lines);
  const several = lines.length > 1;
  const closed = lines.some((line) => !line.open_now);
  return (
    <div
      ref={bar}
      className={cn('qz-hours', closed && 'qz-hours--closed')}
      role="region"
      aria-label={T.label}
      data-qzchat-working-hours="true"
    >
      {several ? (
        <button
          type="button"
          className="qz-hours__head"
          aria-expanded={expanded}
          onClick={() => setExpanded(!expanded)}
        >
          <Clock size={16} aria-hidden="true" />
          <span>{expanded ? (common ?? T.offHours) : summary}</span>
        </button>
      ) : null}
      {!several || expanded
        ? lines.map((line) => (
            <div key={line.bot_code || line.name} className="qz-hours__line">
              {several ? null : <Clock size={16} aria-hidden="true" />}
              <span className="qz-hours__text">
                <span className="qz-hours__name">{line.name}</span>
                <span className={cn('qz-hours__state', line.open_now && 'qz-hours__state--open')}>
                  {common ? lineState(line) : `${lineState(line)} · ${lineDetail(line)}`}
                </span>
              </span>
              <Button
                type="button"
                size="sm"
                variant="secondary"
                disabled={busy.has(line.bot_code)}
                onClick={() => toggle(line)}
              >
                {line.open_now ? T.leave : T.arrive}
              </Button>
            </div>
          ))
        : null}
    </div>
  );
}
