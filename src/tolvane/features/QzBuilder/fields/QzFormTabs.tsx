// The tab set of builder forms: a strip of tab buttons (above, below or beside the page) with a highlight that
// slides behind the active one, and the active page in a bordered panel.
import {
  useCallback,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
  type RefObject,
} from 'react';
import { cn } from '../../../ui';
import { tabKeyTarget, tabsPlacement, type TabsDirection } from './tabsPlacement';
import { FIELD_TEXTS } from './texts';
import './tabs.css';

export interface FormTab {
  id: string;
  label: ReactNode;
  content: ReactNode;
}

export interface QzFormTabsProps {
  tabs: readonly FormTab[];
  /** Controlled: the active tab's id, with `onChange`. */
  activeId?: string;
  onChange?: (id: string) => void;
  initialId?: string;
  placement?: string;
  direction?: TabsDirection;
  hideTriggers?: boolean;
  full?: boolean;
  /** Pads the page (forms pad theirs). */
  padded?: boolean;
  className?: string;
  idPrefix?: string;
}

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

const MIN_MOVE = 0.25;
const moved = (a: Box | null, b: Box) =>
  !a || [a.x - b.x, a.y - b.y, a.width - b.width, a.height - b.height].some((delta) => Math.abs(delta) >= MIN_MOVE);

/** Measures the active button inside the strip whenever something could have moved it. */
function useHighlight(strip: RefObject<HTMLDivElement>, activeKey: string, count: number, direction: string) {
  const [box, setBox] = useState<Box | null>(null);
  const measure = useCallback(() => {
    const element = strip.current?.querySelector<HTMLElement>('[role="tab"][aria-selected="true"]');
    if (!element) return;
    const next = {
      x: element.offsetLeft,
      y: element.offsetTop,
      width: element.offsetWidth,
      height: element.offsetHeight,
    };
    setBox((before) => (moved(before, next) ? next : before));
  }, [strip]);
  useLayoutEffect(measure, [measure, activeKey, count, direction]);
  useLayoutEffect(() => {
    const element = strip.current;
    if (!element) return;
    window.addEventListener('resize', measure);
    element.addEventListener('scroll', measure, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return () => {
      window.removeEventListener('resize', measure);
      element.removeEventListener('scroll', measure);
      observer?.disconnect();
    };
  }, [measure, strip]);
  return box;
}

export function QzFormTabs({
  tabs,
  activeId,
  onChange,
  initialId,
  placement = 'top-start',
  direction = 'horizontal',
  hideTriggers = false,
  full = false,
  padded = true,
  className,
  idPrefix = 'qz-form-tab',
}: QzFormTabsProps) {
  const [own, setOwn] = useState(initialId ?? tabs[0]?.id ?? '');
  const current = activeId ?? own;
  const active = tabs.find((tab) => tab.id === current) ?? null;
  const { side, align } = tabsPlacement(placement, direction);
  const strip = useRef<HTMLDivElement>(null);
  const highlight = useHighlight(strip, active?.id ?? '', tabs.length, direction);

  const choose = (id: string) => {
    if (activeId === undefined) setOwn(id);
    onChange?.(id);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      choose(tabs[index].id);
      return;
    }
    const target = tabKeyTarget(event.key, index, tabs.length, direction);
    if (target === null) return;
    event.preventDefault();
    strip.current?.querySelectorAll<HTMLButtonElement>('[role="tab"]')[target]?.focus();
  };

  const page = (
    <div
      className={cn('qz-form-tabs__page', padded && 'qz-form-tabs__page--padded')}
      role={active ? 'tabpanel' : undefined}
      id={active ? `${idPrefix}-panel-${active.id}` : undefined}
      aria-labelledby={active && !hideTriggers ? `${idPrefix}-${active.id}` : undefined}
    >
      {active ? active.content : <p className="qz-form-tabs__empty">{FIELD_TEXTS.tabs.noContent}</p>}
    </div>
  );
  if (hideTriggers) return <div className={cn('qz-form-tabs', className)}>{page}</div>;

  const tabStrip = (
    <div
      ref={strip}
      role="tablist"
      aria-orientation={direction}
      className={cn(
        'qz-form-tabs__strip',
        `qz-form-tabs__strip--${direction}`,
        `qz-form-tabs__strip--align-${align}`,
        full && 'qz-form-tabs__strip--full',
      )}
    >
      <span
        className="qz-form-tabs__highlight"
        aria-hidden="true"
        hidden={!highlight}
        style={
          highlight
            ? {
                transform: `translate(${highlight.x}px, ${highlight.y}px)`,
                width: highlight.width,
                height: highlight.height,
              }
            : undefined
        }
      />
      {tabs.length === 0 ? <span className="qz-form-tabs__empty">{FIELD_TEXTS.tabs.noTabs}</span> : null}
      {tabs.map((tab, index) => {
        const selected = tab.id === active?.id;
        return (
          <button
            key={tab.id}
            type="button"
            role="tab"
            id={`${idPrefix}-${tab.id}`}
            aria-selected={selected}
            aria-controls={selected ? `${idPrefix}-panel-${tab.id}` : undefined}
            tabIndex={selected || (!active && index === 0) ? 0 : -1}
            className={cn('qz-form-tabs__tab', selected && 'qz-form-tabs__tab--active')}
            onClick={() => choose(tab.id)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            <span className="qz-form-tabs__label">{tab.label}</span>
          </button>
        );
      })}
    </div>
  );

  return (
    <div className={cn('qz-form-tabs', `qz-form-tabs--${side}`, className)}>
      {side === 'bottom' || side === 'right' ? (
        <>
          {page}
          {tabStrip}
        </>
      ) : (
        <>
          {tabStrip}
          {page}
        </>
      )}
    </div>
  );
}
