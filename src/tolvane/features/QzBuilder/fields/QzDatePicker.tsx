// A native date input in the labelled frame. Controlled, it edits a local copy while it has focus (taken from
// the value on focus), so a half-typed date is neither reported nor overwritten; a full YYYY-MM-DD is reported
// as it is typed, and leaving the control reports null for a blank copy.
import { forwardRef, useId, useRef, useState, type InputHTMLAttributes, type ReactNode } from 'react';
import { cn } from '../../../ui';
import { DATE_PATTERN, shownDate } from './dateText';
import { descriptionIdOf, FieldFrame } from './FieldFrame';

export interface QzDatePickerProps extends Omit<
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
  onValueChange?: (value: string | null) => void;
}

export const QzDatePicker = forwardRef<HTMLInputElement, QzDatePickerProps>(function QzDatePicker(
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
    onValueChange,
    onChange,
    onFocus,
    onBlur,
    id,
    required,
    ...props
  },
  ref,
) {
  const autoId = useId();
  const controlId = id ?? autoId;
  const controlled = value !== undefined;
  const [focused, setFocused] = useState(false);
  const [copy, setCopy] = useState('');
  const copyRef = useRef('');
  const [own, setOwn] = useState(() => shownDate(defaultValue));

  const keep = (text: string) => {
    copyRef.current = text;
    setCopy(text);
  };
  const shown = controlled ? (focused ? copy : shownDate(value)) : own;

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
        type="date"
        disabled={disabled}
        required={required}
        aria-describedby={description ? descriptionIdOf(controlId) : undefined}
        className={cn('qz-bf-input qz-bf-date', className)}
        {...props}
        value={shown}
        onFocus={(event) => {
          if (controlled) {
            keep(shownDate(value));
            setFocused(true);
          }
          onFocus?.(event);
        }}
        onChange={(event) => {
          const text = event.currentTarget.value;
          if (controlled) keep(text);
          else setOwn(text);
          if (DATE_PATTERN.test(text)) onValueChange?.(text);
          onChange?.(event);
        }}
        onBlur={(event) => {
          if (controlled) {
            const text = copyRef.current;
            setFocused(false);
            if (!text.trim()) onValueChange?.(null);
            else if (DATE_PATTERN.test(text)) onValueChange?.(text);
          }
          onBlur?.(event);
        }}
      />
    </FieldFrame>
  );
});
