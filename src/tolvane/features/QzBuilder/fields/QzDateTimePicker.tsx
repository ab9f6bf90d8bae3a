// A native date-time input in the labelled frame. Every input and change reports the control's text, or null
// when it is blank; with `withSeconds` the seconds are editable (step 1 unless a step is given).
import { forwardRef, useId, type InputHTMLAttributes, type ReactNode } from 'react';
import { cn } from '../../../ui';
import { shownDateTime } from './dateText';
import { descriptionIdOf, FieldFrame } from './FieldFrame';

export interface QzDateTimePickerProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'defaultValue' | 'type' | 'title'
> {
  label?: ReactNode;
  title?: ReactNode;
  hint?: ReactNode;
  description?: ReactNode;
  wrapperClassName?: string;
  value?: Date | string | null;
  defaultValue?: Date | string | null;
  withSeconds?: boolean;
  onValueChange?: (value: string | null) => void;
}

/** The step a date-time input gets: the given one, else 1 with seconds, else the browser's own. */
export function dateTimeStep(step: number | string | undefined, withSeconds: boolean): number | string | undefined {
  if (step !== undefined) return step;
  return withSeconds ? 1 : undefined;
}

export const QzDateTimePicker = forwardRef<HTMLInputElement, QzDateTimePickerProps>(function QzDateTimePicker(
  {
    label,
    title,
    hint,
    description,
    wrapperClassName,
    className,
    disabled,
    value,
    defaultValue,
    withSeconds = false,
    onValueChange,
    onChange,
    onInput,
    step,
    id,
    required,
    ...props
  },
  ref,
) {
  const autoId = useId();
  const controlId = id ?? autoId;
  const report = (text: string) => onValueChange?.(text.trim() ? text : null);
  const shown =
    value !== undefined
      ? { value: shownDateTime(value, withSeconds) }
      : { defaultValue: shownDateTime(defaultValue, withSeconds) };
  return (
    <FieldFrame
      controlId={controlId}
      label={label ?? title}
      hint={hint}
      description={description}
      wrapperClassName={wrapperClassName}
      disabled={disabled}
    >
      <input
        ref={ref}
        id={controlId}
        type="datetime-local"
        disabled={disabled}
        required={required}
        step={dateTimeStep(step, withSeconds)}
        aria-describedby={description ? descriptionIdOf(controlId) : undefined}
        className={cn('qz-bf-input qz-bf-date', className)}
        {...shown}
        {...props}
        onInput={(event) => {
          report(event.currentTarget.value);
          onInput?.(event);
        }}
        onChange={(event) => {
          report(event.currentTarget.value);
          onChange?.(event);
        }}
      />
    </FieldFrame>
  );
});
