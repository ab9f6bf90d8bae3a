// The schedule sheet: a date and a time for a composed message, scheduled into this chat or handed to the batch
// target picker. The time never goes below the earliest allowed moment; the sheet closes on success only.
import { useEffect, useMemo, useState } from 'react';
import { backendErrorText } from '../../api/errors';
import { Button, DialogShell, toast } from '../../tolvane/ui';
import { DateCalendar } from '../../tolvane/ui/date/DateCalendar';
import { SHEET_TEXTS as T } from './scheduledTexts';
import { sheetMetaOf, sheetPreviewOf } from './sheetModel';
import {
  atDayAndTime,
  checkSchedule,
  clampToEarliest,
  earliestAllowed,
  headerMomentOf,
  hourDisabled,
  initialPickerValue,
  localTimeZone,
  minuteDisabled,
  parsePickerValue,
  summaryOf,
  toPickerValue,
  type ScheduleValue,
} from './scheduleTime';
import { TimeWheels } from './TimeWheels';
import './scheduled.css';

export interface ScheduleMessageSheetProps {
  open: boolean;
  text: string;
  files?: unknown[];
  filesCount?: number;
  keyboard?: unknown;
  replyLabel?: string;
  sendAsLabel?: string;
  disabled?: boolean;
  title?: string;
  primaryLabel?: string;
  primaryPendingLabel?: string;
  initialScheduledAt?: string | null;
  onClose: () => void;
  onSchedule: (value: ScheduleValue) => Promise<boolean> | boolean;
  onScheduleBatch?: (value: ScheduleValue) => Promise<boolean> | boolean;
}

type Running = 'single' | 'batch' | null;

export default function ScheduleMessageSheet(props: ScheduleMessageSheetProps) {
  const { open, text, files, keyboard, replyLabel = '', sendAsLabel = '', disabled = false } = props;
  const filesCount = props.filesCount ?? files?.length ?? 0;
  const [value, setValue] = useState('');
  const [error, setError] = useState('');
  const [running, setRunning] = useState<Running>(null);

  useEffect(() => {
    if (!open) return;
    setValue(initialPickerValue(props.initialScheduledAt, Date.now()));
    setError('');
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the value is taken when the sheet opens
  }, [open]);

  const moment = parsePickerValue(value);
  const zone = useMemo(() => localTimeZone(), []);
  const now = Date.now();
  const earliest = earliestAllowed(now);

  const choose = (next: Date) => {
    setValue(toPickerValue(clampToEarliest(next, Date.now())));
    setError('');
  };

  const run = async (kind: Exclude<Running, null>) => {
    if (running || disabled) return;
    const checked = checkSchedule(value, Date.now(), zone);
    if (!checked.ok) {
      setError(checked.reason === 'past' ? T.past : T.invalid);
      return;
    }
    const handler = kind === 'batch' ? props.onScheduleBatch : props.onSchedule;
    if (!handler) return;
    const fallback = kind === 'batch' ? T.batchFailed : T.scheduleFailed;
    setRunning(kind);
    try {
      if (await handler(checked.value)) props.onClose();
    } catch (failure) {
      const message = backendErrorText(failure, fallback);
      setError(message);
      toast.error(message);
    } finally {
      setRunning(null);
    }
  };

  const meta = sheetMetaOf(filesCount, replyLabel, sendAsLabel, keyboard);
  const title = props.title ?? T.title;
  const day = moment ?? earliest;
  return (
    <DialogShell
      open={open}
      title={title}
      onOpenChange={(next) => !next && !running && props.onClose()}
      closeOnEscape={!running}
      closeOnOverlayClick={!running}
      closeDisabled={Boolean(running)}
      panelClassName="qz-sched-sheet"
      footer={
        <div className="qz-sched-sheet__actions">
          {props.onScheduleBatch ? (
            <Button variant="outline" disabled={disabled || Boolean(running)} onClick={() => void run('batch')}>
              {running === 'batch' ? T.batchPending : T.batch}
            </Button>
          ) : null}
          <Button disabled={disabled || Boolean(running)} onClick={() => void run('single')}>
            {running === 'single' ? (props.primaryPendingLabel ?? T.primaryPending) : (props.primaryLabel ?? T.primary)}
          </Button>
        </div>
      }
    >
      <div className="qz-sched-sheet__body" data-qzchat-target="schedule-sheet">
        <p className="qz-sched-sheet__moment">{moment ? headerMomentOf(moment) : T.chooseMoment}</p>
        <section className="qz-sched-sheet__message" aria-label={T.message}>
          <span className="qz-sched-sheet__caption">{T.message}</span>
          <span className="qz-sched-sheet__preview">{sheetPreviewOf(text, filesCount)}</span>
          {meta ? <span className="qz-sched-sheet__meta">{meta}</span> : null}
        </section>
        <div className="qz-sched-sheet__picker">
          <div className="qz-sched-sheet__summary">{summaryOf(day)}</div>
          <div className="qz-sched-sheet__grid">
            <DateCalendar
              aria-label={T.calendar}
              selected={day}
              minDate={earliest}
              onSelect={(picked) => picked && choose(atDayAndTime(picked, day.getHours(), day.getMinutes()))}
            />
            <div className="qz-sched-sheet__time">
              <span className="qz-sched-sheet__caption">
                {T.time} <span className="qz-sched-sheet__zone">{zone}</span>
              </span>
              <TimeWheels
                hours={day.getHours()}
                minutes={day.getMinutes()}
                hoursLabel={T.hours}
                minutesLabel={T.minutes}
                hourDisabled={(hour) => hourDisabled(day, hour, now)}
                minuteDisabled={(minute) => minuteDisabled(day, day.getHours(), minute, now)}
                onHours={(hour) => choose(atDayAndTime(day, hour, day.getMinutes()))}
                onMinutes={(minute) => choose(atDayAndTime(day, day.getHours(), minute))}
              />
            </div>
          </div>
        </div>
        {error ? (
          <p className="qz-sched-sheet__error" role="alert">
            {error}
          </p>
        ) : null}
      </div>
    </DialogShell>
  );
}
