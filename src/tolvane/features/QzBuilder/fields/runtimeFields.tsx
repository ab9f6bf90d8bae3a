// The form runtime's wrappers over the pickers and the select: each passes the normalised value on and, once
// after mounting and only when the value is empty then, reports its runtime default as a change.
import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { QzSelect, type QzSelectId, type QzSelectOption, type QzSelectProps } from '../../../ui';
import { dateDefault, dateTimeDefault, normalizeDate, normalizeDateTime } from '../form/dates';
import { QzDatePicker, type QzDatePickerProps } from './QzDatePicker';
import { QzDateTimePicker, type QzDateTimePickerProps } from './QzDateTimePicker';
import { QzRadioGroup, radioValueKey, type QzRadioGroupProps, type RadioId } from './QzRadioGroup';

const isEmpty = (value: unknown) =>
  value === undefined || value === null || (typeof value === 'string' && !value.trim());

/** Runs once after mounting with the props of the first render. */
function useOnceAfterMount(run: () => void) {
  const first = useRef(run);
  useEffect(() => first.current(), []);
}

export interface QzDateRuntimeFieldProps extends Omit<QzDatePickerProps, 'min' | 'max'> {
  runtimeDefaultValue?: unknown;
  min?: unknown;
  max?: unknown;
}

export function QzDateRuntimeField({ runtimeDefaultValue, value, min, max, ...props }: QzDateRuntimeFieldProps) {
  useOnceAfterMount(() => {
    if (!isEmpty(value)) return;
    const fallback = dateDefault(runtimeDefaultValue, min, max);
    if (fallback) props.onValueChange?.(fallback);
  });
  return (
    <QzDatePicker
      {...props}
      value={normalizeDate(value)}
      min={normalizeDate(min) ?? undefined}
      max={normalizeDate(max) ?? undefined}
    />
  );
}

export interface QzDateTimeRuntimeFieldProps extends Omit<QzDateTimePickerProps, 'min' | 'max'> {
  runtimeDefaultValue?: unknown;
  min?: unknown;
  max?: unknown;
}

export function QzDateTimeRuntimeField({
  runtimeDefaultValue,
  value,
  min,
  max,
  withSeconds = false,
  onValueChange,
  ...props
}: QzDateTimeRuntimeFieldProps) {
  useOnceAfterMount(() => {
    if (!isEmpty(value)) return;
    const fallback = dateTimeDefault(runtimeDefaultValue, min, max, withSeconds);
    if (fallback) onValueChange?.(fallback);
  });
  return (
    <QzDateTimePicker
      {...props}
      withSeconds={withSeconds}
      value={normalizeDateTime(value, withSeconds)}
      min={normalizeDateTime(min, withSeconds) ?? undefined}
      max={normalizeDateTime(max, withSeconds) ?? undefined}
      onValueChange={(text) => onValueChange?.(text === null ? null : normalizeDateTime(text, withSeconds))}
    />
  );
}

export interface QzRadioRuntimeFieldProps extends QzRadioGroupProps {
  runtimeDefaultValue?: unknown;
}

/** A radio default: text (trimmed, not blank) or a finite number. */
function radioDefault(value: unknown): RadioId | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string') return value.trim() ? value.trim() : null;
  return null;
}

export function QzRadioRuntimeField({ runtimeDefaultValue, value, ...props }: QzRadioRuntimeFieldProps) {
  const normalized = radioValueKey(value) === null ? null : value;
  useOnceAfterMount(() => {
    if (normalized !== null) return;
    const fallback = radioDefault(runtimeDefaultValue);
    if (fallback !== null) props.onValueChange?.(fallback);
  });
  return <QzRadioGroup {...props} value={normalized} />;
}

export type QzSelectRuntimeFieldProps = QzSelectProps & { style?: CSSProperties; required?: boolean };

const emptySingle = (value: QzSelectId | null | undefined) =>
  value === undefined || value === null || (typeof value === 'string' && !value.trim());

/** The ids of a multiple value, or none. */
const idsOf = (values: QzSelectId[] | undefined) => (Array.isArray(values) ? values : []);

export function QzSelectRuntimeField({ style, required, ...props }: QzSelectRuntimeFieldProps) {
  const [firstRender, setFirstRender] = useState(true);
  const applying = useRef(false);
  if (firstRender) {
    applying.current = props.multiple
      ? idsOf(props.values).length === 0 && idsOf(props.defaultValues).length > 0
      : emptySingle(props.value) && !emptySingle(props.defaultValue);
  }
  useOnceAfterMount(() => {
    setFirstRender(false);
    if (!applying.current) return;
    if (props.multiple) props.onChange?.(idsOf(props.defaultValues), [] as QzSelectOption[]);
    else props.onChange?.(props.defaultValue ?? null, null);
  });
  // During the first render the value is left out, so that the select shows the default.
  const shown: QzSelectProps =
    firstRender && applying.current
      ? props.multiple
        ? { ...props, values: undefined }
        : { ...props, value: undefined }
      : props;
  return (
    <div className="qz-bf-select" style={style} data-required={required ? 'true' : undefined}>
      <QzSelect {...shown} />
    </div>
  );
}
