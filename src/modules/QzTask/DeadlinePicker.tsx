// The deadline sheet: a one-month calendar with "Очистить дедлайн", and 48 half-hour slots with "Без времени".
// Every change writes the joined value at once.
import { useEffect, useRef } from 'react';
import { DateCalendar } from '../../tolvane/ui/date/DateCalendar';
import { Button } from '../../tolvane/ui';
import { dateKeyOf, joinLocalDateTime, splitLocalDateTime, TIME_SLOTS } from './taskDates';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';

interface Props {
  value: string;
  onChange: (value: string) => void;
  /** False in edit mode for a task that has a deadline: an empty value would not reach the server. */
  canClear: boolean;
}

export function DeadlinePicker({ value, onChange, canClear }: Props) {
  const { date, time } = splitLocalDateTime(value);
  const slots = useRef<HTMLDivElement>(null);
  const scrolled = useRef(false);
  useEffect(() => {
    if (scrolled.current || !time || !slots.current) return;
    const column = slots.current;
    const chosen = column.querySelector<HTMLElement>('[aria-pressed="true"]');
    scrolled.current = true;
    if (!chosen || column.scrollHeight <= column.clientHeight) return;
    column.scrollTop = chosen.offsetTop - column.clientHeight / 2 + chosen.offsetHeight / 2;
  }, [time]);
  const selected = date ? new Date(`${date}T00:00`) : null;
  return (
    <div className="qz-task-deadline">
      <div className="qz-task-deadline__calendar">
        <DateCalendar
          aria-label={T.deadline}
          selected={selected}
          onSelect={(day) => onChange(joinLocalDateTime({ date: day ? dateKeyOf(day) : null, time }))}
        />
        {canClear ? (
          <Button type="button" size="sm" variant="ghost" disabled={!date} onClick={() => onChange('')}>
            {T.clearDeadline}
          </Button>
        ) : (
          <p className="qz-task-muted">{T.keepsValue}</p>
        )}
      </div>
      <div className="qz-task-deadline__times">
        <div ref={slots} className="qz-task-deadline__slots" role="group" aria-label={T.time}>
          {TIME_SLOTS.map((slot) => (
            <button
              key={slot}
              type="button"
              className="qz-task-slot"
              aria-pressed={slot === time}
              onClick={() => onChange(joinLocalDateTime({ date, time: slot }))}
            >
              {slot}
            </button>
          ))}
        </div>
        <Button
          size="sm"
          variant="ghost"
          disabled={!time}
          onClick={() => onChange(joinLocalDateTime({ date, time: null }))}
        >
          {T.noTime}
        </Button>
      </div>
    </div>
  );
}
