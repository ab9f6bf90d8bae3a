// The sheet's two wheels, hours and minutes; options too early on the earliest day are disabled and the chosen one
// scrolls into the middle of its wheel.
import { useEffect, useRef } from 'react';
import { cn } from '../../tolvane/ui';

const HOURS = Array.from({ length: 24 }, (_, index) => index);
const MINUTES = Array.from({ length: 60 }, (_, index) => index);
const two = (value: number) => String(value).padStart(2, '0');

interface WheelProps {
  label: string;
  values: readonly number[];
  selected: number;
  disabled: (value: number) => boolean;
  onPick: (value: number) => void;
}

function Wheel({ label, values, selected, disabled, onPick }: WheelProps) {
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const wheel = list.current;
    const chosen = wheel?.querySelector<HTMLElement>('[aria-selected="true"]');
    if (!wheel || !chosen) return;
    wheel.scrollTop = chosen.offsetTop - wheel.clientHeight / 2 + chosen.offsetHeight / 2;
  }, [selected]);
  const move = (step: number) => {
    let next = selected + step;
    while (values.includes(next) && disabled(next)) next += step;
    if (values.includes(next)) onPick(next);
  };
  return (
    <div className="qz-sched-wheel">
      <span className="qz-sched-wheel__label" aria-hidden="true">
        {label}
      </span>
      <div
        ref={list}
        className="qz-sched-wheel__list"
        role="listbox"
        aria-label={label}
        tabIndex={0}
        aria-activedescendant={`qz-wheel-${label}-${selected}`}
        onKeyDown={(event) => {
          if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
          event.preventDefault();
          move(event.key === 'ArrowDown' ? 1 : -1);
        }}
      >
        {values.map((value) => (
          <button
            type="button"
            tabIndex={-1}
            key={value}
            id={`qz-wheel-${label}-${value}`}
            role="option"
            aria-selected={value === selected}
            aria-disabled={disabled(value) || undefined}
            disabled={disabled(value)}
            className={cn('qz-sched-wheel__option', value === selected && 'is-selected')}
            onClick={() => onPick(value)}
          >
            {two(value)}
          </button>
        ))}
      </div>
    </div>
  );
}

export interface TimeWheelsProps {
  hours: number;
  minutes: number;
  hoursLabel: string;
  minutesLabel: string;
  hourDisabled: (hour: number) => boolean;
  minuteDisabled: (minute: number) => boolean;
  onHours: (hour: number) => void;
  onMinutes: (minute: number) => void;
}

export function TimeWheels(props: TimeWheelsProps) {
  return (
    <div className="qz-sched-wheels">
      <Wheel
        label={props.hoursLabel}
        values={HOURS}
        selected={props.hours}
        disabled={props.hourDisabled}
        onPick={props.onHours}
      />
      <span className="qz-sched-wheels__colon" aria-hidden="true">
        :
      </span>
      <Wheel
        label={props.minutesLabel}
        values={MINUTES}
        selected={props.minutes}
        disabled={props.minuteDisabled}
        onPick={props.onMinutes}
      />
    </div>
  );
}
