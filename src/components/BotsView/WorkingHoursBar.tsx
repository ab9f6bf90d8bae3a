// The staff member's working lines above the list: whether each is open, and a button to open or close it now. A bar
// narrower than 140 px, or one under a fully collapsed list header, is a clock badge opening the lines; under the
// collapsed header the badge sits in the header's collapsed-controls slot.
import { Clock } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { scheduleBar, scheduleCloseNow, scheduleOpenNow } from '../../api/chatApi';
import { Button, cn, Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { HOURS_TEXTS as T } from './texts';
import { commonTextOf, lineDetail, lineState, readLines, summaryOf, type WorkingLine } from './workingHours';

const RELOAD_MS = 300_000;
const SCROLL_COLLAPSE_PX = 24;
const BADGE_BELOW_PX = 140;

/** Whether the bar is narrower than 140 px, and the collapsed slot of its list root while the header is fully collapsed. */
function useBadgeLayout(bar: React.RefObject<HTMLElement>, active: boolean) {
  const [narrow, setNarrow] = useState(false);
  const [slot, setSlot] = useState<HTMLElement | null>(null);
  useEffect(() => {
    const element = bar.current;
    if (!element || !active) return undefined;
    const root = element.closest<HTMLElement>('[data-qzchat-list-root="true"]');
    const measure = () =>
      setNarrow(element.getBoundingClientRect().width > 0 && element.getBoundingClientRect().width < BADGE_BELOW_PX);
    const readCollapse = () =>
      setSlot(
        root?.getAttribute('data-qz-head-collapse') === 'full'
          ? root.querySelector<HTMLElement>('[data-qzchat-collapsed-slot="true"]')
          : null,
      );
    measure();
    readCollapse();
    const sizes = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    sizes?.observe(element);
    const marks = root ? new MutationObserver(readCollapse) : null;
    if (root) marks?.observe(root, { attributes: true, attributeFilter: ['data-qz-head-collapse'] });
    return () => {
      sizes?.disconnect();
      marks?.disconnect();
    };
  }, [bar, active]);
  return { narrow, slot };
}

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

  const { narrow, slot } = useBadgeLayout(bar, lines.length > 0);
  if (!lines.length) return null;
  const common = commonTextOf(lines);
  const summary = summaryOf(lines);
  const several = lines.length > 1;
  const closed = lines.some((line) => !line.open_now);
  const rows = (badge: boolean) =>
    lines.map((line) => (
      <div key={line.bot_code || line.name} className="qz-hours__line">
        {several || badge ? null : <Clock size={16} aria-hidden="true" />}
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
    ));
  if (narrow || slot) {
    const badge = (
      <HoursBadge summary={summary} closed={closed} heading={common ?? summary}>
        {rows(true)}
      </HoursBadge>
    );
    return (
      <div ref={bar} className="qz-hours-anchor" data-qzchat-working-hours="badge">
        {slot ? createPortal(badge, slot) : badge}
      </div>
    );
  }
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
      {!several || expanded ? rows(false) : null}
    </div>
  );
}

function HoursBadge({
  summary,
  closed,
  heading,
  children,
}: {
  summary: string;
  closed: boolean;
  heading: string;
  children: ReactNode;
}) {
  return (
    <Popover>
      <PopoverTrigger asChild>
        <button
          type="button"
          className="qz-hours-badge"
          title={summary}
          aria-label={summary}
          data-qzchat-hours-badge="true"
        >
          <Clock size={18} aria-hidden="true" />
          {closed ? <span className="qz-hours-badge__dot" aria-hidden="true" /> : null}
        </button>
      </PopoverTrigger>
      <PopoverContent className="qz-hours-pop" align="end" aria-label={T.label}>
        <p className="qz-hours-pop__title">{heading}</p>
        {children}
      </PopoverContent>
    </Popover>
  );
}
