// Text fields, labels and the labelled field wrappers (`qz-field`, `qz-field-label`, `qz-field-desc`).
import * as LabelPrimitive from '@radix-ui/react-label';
import { CircleHelp } from 'lucide-react';
import {
  forwardRef,
  useId,
  type ComponentPropsWithoutRef,
  type ElementRef,
  type InputHTMLAttributes,
  type ReactNode,
  type TextareaHTMLAttributes,
} from 'react';
import { cn } from './cn';
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from './overlays';
import { UI_TEXTS } from './texts';
import './fields.css';

export const Input = forwardRef<HTMLInputElement, InputHTMLAttributes<HTMLInputElement>>(function Input(
  { className, type, ...props },
  ref,
) {
  return <input ref={ref} type={type} className={cn('qz-ui-input', className)} {...props} />;
});

// Radix's label already leaves a nested control's mouse-down to that control and stops a double click from
// selecting the label's text.
export const Label = forwardRef<
  ElementRef<typeof LabelPrimitive.Root>,
  ComponentPropsWithoutRef<typeof LabelPrimitive.Root>
>(function Label({ className, ...props }, ref) {
  return <LabelPrimitive.Root ref={ref} className={cn('qz-ui-label', className)} {...props} />;
});

export const Textarea = forwardRef<HTMLTextAreaElement, TextareaHTMLAttributes<HTMLTextAreaElement>>(function Textarea(
  { className, ...props },
  ref,
) {
  return <textarea ref={ref} className={cn('qz-ui-input qz-ui-textarea', className)} {...props} />;
});

interface FieldFrameProps {
  id: string;
  label?: ReactNode;
  hint?: ReactNode;
  description?: ReactNode;
  wrapperClassName?: string;
  disabled?: boolean;
  children: ReactNode;
}

function FieldFrame({ id, label, hint, description, wrapperClassName, disabled, children }: FieldFrameProps) {
  return (
    <div className={cn('qz-field', disabled && 'qz-field--disabled', wrapperClassName)}>
      {label || hint ? (
        <div className="qz-ui-field__head">
          {label ? (
            <Label htmlFor={id} className="qz-field-label">
              {label}
            </Label>
          ) : null}
          {hint ? <FieldHint hint={hint} /> : null}
        </div>
      ) : null}
      {children}
      {description ? (
        <p id={`${id}-desc`} className="qz-field-desc">
          {description}
        </p>
      ) : null}
    </div>
  );
}

function FieldHint({ hint }: { hint: ReactNode }) {
  return (
    <TooltipProvider delayDuration={200}>
      <Tooltip>
        <TooltipTrigger asChild>
          <button type="button" className="qz-ui-field__hint" aria-label={UI_TEXTS.hint}>
            <CircleHelp size={14} aria-hidden="true" />
          </button>
        </TooltipTrigger>
        <TooltipContent side="top" align="end">
          {hint}
        </TooltipContent>
      </Tooltip>
    </TooltipProvider>
  );
}

export interface QzInputProps extends InputHTMLAttributes<HTMLInputElement> {
  label?: ReactNode;
  hint?: ReactNode;
  description?: ReactNode;
  wrapperClassName?: string;
}

export const QzInput = forwardRef<HTMLInputElement, QzInputProps>(function QzInput(
  { label, title, hint, description, wrapperClassName, disabled, id, className, ...props },
  ref,
) {
  const autoId = useId();
  const inputId = id ?? autoId;
  return (
    <FieldFrame
      id={inputId}
      label={label ?? title}
      hint={hint}
      description={description}
      wrapperClassName={wrapperClassName}
      disabled={disabled}
    >
      <Input
        ref={ref}
        id={inputId}
        disabled={disabled}
        aria-describedby={description ? `${inputId}-desc` : undefined}
        className={className}
        {...props}
      />
    </FieldFrame>
  );
});
