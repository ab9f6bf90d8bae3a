// The kit's date calendar: a one-month calendar of the date components library, in Russian, on the theme's
// colours. Its value is a plain Date; the library's date objects stay inside.
import { Calendar } from '@gravity-ui/date-components';
import { dateTime, settings, type DateTime } from '@gravity-ui/date-utils';
import { configure } from '@gravity-ui/uikit';
import { useEffect, useMemo, useRef, useState, type RefObject } from 'react';
import { cn } from '../cn';
import { calendarValueToDate } from './calendarValue';
import './dateCalendar.css';

export { calendarValueToDate };

const LANG = 'ru';
let localeReady: Promise<void> | null = null;

/** Loads the Russian names of months and weekdays once per page. */
function ensureRussian(): Promise<void> {
  localeReady ??= settings
    .loadLocale(LANG)
    .then(() => configure({ lang: LANG }))
    .catch(() => {
      localeReady = null;
    });
  return localeReady;
}

/**
 * The library marks its "next page" button with the "previous page" button's disabled state; the button's own
 * class tells the truth, so its aria-disabled follows the class.
 */
function useNextButtonState(container: RefObject<HTMLDivElement | null>) {
  useEffect(() => {
    const root = container.current;
    if (!root || typeof MutationObserver === 'undefined') return;
    const mend = () => {
      const buttons = root.querySelectorAll<HTMLButtonElement>('button.g-button');
      const next = buttons.length >= 3 ? buttons[2] : null;
      if (!next) return;
      const disabled = next.classList.contains('g-button_disabled');
      if ((next.getAttribute('aria-disabled') === 'true') !== disabled) {
        if (disabled) next.setAttribute('aria-disabled', 'true');
        else next.removeAttribute('aria-disabled');
      }
    };
    mend();
    const observer = new MutationObserver(mend);
    observer.observe(root, { subtree: true, attributes: true, attributeFilter: ['aria-disabled', 'class'] });
    return () => observer.disconnect();
  }, [container]);
}

export interface DateCalendarProps {
  selected?: Date | null;
  onSelect?: (date: Date | undefined) => void;
  className?: string;
  /** The earliest day that may be chosen. */
  minDate?: Date | null;
  'aria-label'?: string;
}

export function DateCalendar({ selected, onSelect, className, minDate, ...rest }: DateCalendarProps) {
  const [, setReady] = useState(false);
  const container = useRef<HTMLDivElement>(null);
  useNextButtonState(container);
  useEffect(() => {
    let alive = true;
    void ensureRussian().then(() => alive && setReady(true));
    return () => {
      alive = false;
    };
  }, []);
  const value = useMemo(() => (selected ? dateTime({ input: selected }) : null), [selected]);
  const minValue = useMemo(() => (minDate ? dateTime({ input: minDate }).startOf('day') : undefined), [minDate]);
  return (
    <div ref={container} className={cn('qz-ui-date-calendar', className)}>
      <Calendar
        value={value}
        minValue={minValue}
        aria-label={rest['aria-label']}
        onUpdate={(next: DateTime | null) => onSelect?.(calendarValueToDate(next) ?? undefined)}
      />
    </div>
  );
}
