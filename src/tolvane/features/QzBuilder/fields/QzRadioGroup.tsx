// A group of round option buttons on native radio inputs (arrow keys move between them as the browser gives
// them). Values compare as text; a choice is reported as the option's own id, so a number stays a number.
import { forwardRef, useId, type KeyboardEvent, type ReactNode } from 'react';
import { cn } from '../../../ui';
import { descriptionIdOf, FieldFrame } from './FieldFrame';

export type RadioId = string | number;

export interface QzRadioOption {
  id: RadioId;
  label: ReactNode;
  disabled?: boolean;
}

export interface QzRadioGroupProps {
  label?: ReactNode;
  hint?: ReactNode;
  description?: ReactNode;
  options: readonly QzRadioOption[];
  value?: unknown;
  onValueChange?: (value: RadioId) => void;
  name?: string;
  disabled?: boolean;
  required?: boolean;
  /** "horizontal" lays the options side by side; anything else stacks them. */
  direction?: string;
  wrapperClassName?: string;
  className?: string;
}

/** The chosen id as text: blank text, or anything but text or a finite number, is no choice. */
export function radioValueKey(value: unknown): string | null {
  if (typeof value === 'number') return Number.isFinite(value) ? String(value) : null;
  if (typeof value === 'string') return value.trim() ? value : null;
  return null;
}

export const radioOptionId = (name: string | undefined, index: number) => `qz-radio-${name || 'field'}-${index}`;

// Enter never submits the surrounding form from an option.
const holdEnter = (event: KeyboardEvent<HTMLInputElement>) => {
  if (event.key === 'Enter') event.preventDefault();
};

export const QzRadioGroup = forwardRef<HTMLDivElement, QzRadioGroupProps>(function QzRadioGroup(
  {
    label,
    hint,
    description,
    options,
    value,
    onValueChange,
    name,
    disabled,
    required,
    direction,
    wrapperClassName,
    className,
  },
  ref,
) {
  const autoId = useId();
  const groupName = name || `qz-radio-${autoId}`;
  const captionId = `${autoId}-caption`;
  const chosen = radioValueKey(value);
  const hasLabel = label !== undefined && label !== null && label !== '';
  return (
    <FieldFrame
      controlId={autoId}
      captionId={captionId}
      label={label}
      hint={hint}
      hintPlace="caption"
      description={description}
      wrapperClassName={wrapperClassName}
      disabled={disabled}
      required={required}
    >
      <div
        ref={ref}
        role="radiogroup"
        aria-labelledby={hasLabel ? captionId : undefined}
        aria-describedby={description ? descriptionIdOf(autoId) : undefined}
        aria-required={required || undefined}
        aria-disabled={disabled || undefined}
        className={cn('qz-bf-radio', direction === 'horizontal' && 'qz-bf-radio--horizontal', className)}
      >
        {options.map((option, index) => {
          const optionId = radioOptionId(name, index);
          const off = Boolean(disabled || option.disabled);
          return (
            <label
              key={`${typeof option.id}:${String(option.id)}`}
              htmlFor={optionId}
              className={cn('qz-bf-radio__option', off && 'qz-bf-radio__option--disabled')}
            >
              <input
                id={optionId}
                type="radio"
                name={groupName}
                className="qz-bf-radio__input"
                value={String(option.id)}
                checked={chosen !== null && chosen === String(option.id)}
                disabled={off}
                required={required}
                onKeyDown={holdEnter}
                onChange={() => onValueChange?.(option.id)}
              />
              <span className="qz-bf-radio__dot" aria-hidden="true" />
              <span className="qz-bf-radio__label">{option.label}</span>
            </label>
          );
        })}
      </div>
    </FieldFrame>
  );
});
