// Check box and switch on native inputs, so forms, labels and keyboard work as the browser gives them.
import { Check, Minus } from 'lucide-react';
import {
  forwardRef,
  useEffect,
  useId,
  useImperativeHandle,
  useRef,
  type ChangeEvent,
  type CSSProperties,
  type InputHTMLAttributes,
  type ReactNode,
} from 'react';
import { cn } from './cn';
import './toggles.css';

const CHECKBOX_SIZES = { xs: 16, sm: 20, md: 24, lg: 28 } as const;
export type CheckboxSize = keyof typeof CHECKBOX_SIZES | number;

export function checkboxPixels(size: CheckboxSize): number {
  return typeof size === 'number' ? size : CHECKBOX_SIZES[size];
}

/** The check mark is 8 px smaller than the box, never below 12 px. */
export function checkMarkPixels(size: CheckboxSize): number {
  return Math.max(12, checkboxPixels(size) - 8);
}

export interface CheckboxProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size' | 'type'> {
  size?: CheckboxSize;
  radius?: number | string;
  accentColor?: string;
  bgColor?: string;
  iconColor?: string;
  disabledColor?: string;
  indeterminate?: boolean;
  inactiveFilled?: boolean;
  disabledFilled?: boolean;
  label?: ReactNode;
  price?: ReactNode;
  icon?: ReactNode;
  onCheckedChange?: (checked: boolean, event: ChangeEvent<HTMLInputElement>) => void;
}

export const Checkbox = forwardRef<HTMLInputElement, CheckboxProps>(function Checkbox(
  {
    size = 'sm',
    radius = 8,
    accentColor = 'var(--qz-checkbox-accent)',
    bgColor = 'var(--qz-checkbox-bg)',
    iconColor = 'var(--qz-checkbox-icon)',
    disabledColor = 'var(--qz-checkbox-disabled)',
    indeterminate = false,
    inactiveFilled = false,
    disabledFilled = false,
    label,
    price,
    icon,
    onCheckedChange,
    onChange,
    className,
    style,
    disabled,
    ...props
  },
  ref,
) {
  const inputRef = useRef<HTMLInputElement>(null);
  useImperativeHandle(ref, () => inputRef.current as HTMLInputElement);
  useEffect(() => {
    if (inputRef.current) inputRef.current.indeterminate = indeterminate;
  }, [indeterminate]);
  const pixels = checkboxPixels(size);
  const mark = checkMarkPixels(size);
  const variables = {
    '--qz-size': `${pixels}px`,
    '--qz-radius': typeof radius === 'number' ? `${radius}px` : radius,
    '--qz-bg': bgColor,
    '--qz-accent': accentColor,
    '--qz-icon': iconColor,
    '--qz-disabled': disabledColor,
    ...style,
  } as CSSProperties;
  return (
    <label
      className={cn(
        'qz-ui-checkbox',
        (inactiveFilled || disabledFilled) && 'qz-ui-checkbox--filled',
        indeterminate && 'qz-ui-checkbox--indeterminate',
        disabled && 'qz-ui-checkbox--disabled',
        className,
      )}
      style={variables}
    >
      <input
        ref={inputRef}
        type="checkbox"
        className="qz-ui-checkbox__input"
        disabled={disabled}
        aria-checked={indeterminate ? 'mixed' : undefined}
        onChange={(event) => {
          onChange?.(event);
          onCheckedChange?.(event.currentTarget.checked, event);
        }}
        {...props}
      />
      <span className="qz-ui-checkbox__box" aria-hidden="true">
        {indeterminate ? (
          <Minus className="qz-ui-checkbox__mark" width={mark} height={mark} strokeWidth={3} />
        ) : (
          <Check className="qz-ui-checkbox__mark" width={mark} height={mark} strokeWidth={3} />
        )}
      </span>
      {icon ? <span className="qz-ui-checkbox__icon">{icon}</span> : null}
      {label !== undefined && label !== null ? <span className="qz-ui-checkbox__label">{label}</span> : null}
      {price !== undefined && price !== null ? (
        <span className="qz-ui-checkbox__price">{typeof price === 'number' ? `${price} ₽` : price}</span>
      ) : null}
    </label>
  );
});

export interface SwitchProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'role'> {
  onCheckedChange?: (checked: boolean, event: ChangeEvent<HTMLInputElement>) => void;
}

export const Switch = forwardRef<HTMLInputElement, SwitchProps>(function Switch(
  { onCheckedChange, onChange, className, ...props },
  ref,
) {
  return (
    <span className={cn('qz-ui-switch', className)}>
      <input
        ref={ref}
        type="checkbox"
        role="switch"
        className="qz-ui-switch__input"
        onChange={(event) => {
          onChange?.(event);
          onCheckedChange?.(event.currentTarget.checked, event);
        }}
        {...props}
      />
      <span className="qz-ui-switch__track" aria-hidden="true">
        <span className="qz-ui-switch__thumb" />
      </span>
    </span>
  );
});

export interface SwitchRowProps extends SwitchProps {
  label: ReactNode;
  description?: ReactNode;
}

export const SwitchRow = forwardRef<HTMLInputElement, SwitchRowProps>(function SwitchRow(
  { label, description, id, disabled, className, ...props },
  ref,
) {
  const autoId = useId();
  const switchId = id ?? autoId;
  const hintId = `${switchId}-hint`;
  return (
    <div className={cn('qz-ui-switch-row', disabled && 'qz-ui-switch-row--disabled', className)}>
      <div className="qz-ui-switch-row__text">
        <label htmlFor={switchId} className="qz-ui-switch-row__label">
          {label}
        </label>
        {description ? (
          <p id={hintId} className="qz-ui-switch-row__desc">
            {description}
          </p>
        ) : null}
      </div>
      <Switch
        ref={ref}
        id={switchId}
        disabled={disabled}
        aria-describedby={description ? hintId : undefined}
        {...props}
      />
    </div>
  );
});
