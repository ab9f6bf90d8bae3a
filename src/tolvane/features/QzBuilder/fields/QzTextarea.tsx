// A native multi-line text box in the labelled frame; every other property goes to the native element.
import { forwardRef, useId, type ReactNode, type TextareaHTMLAttributes } from 'react';
import { cn } from '../../../ui';
import { descriptionIdOf, FieldFrame } from './FieldFrame';

export interface QzTextareaProps extends TextareaHTMLAttributes<HTMLTextAreaElement> {
  label?: ReactNode;
  hint?: ReactNode;
  description?: ReactNode;
  wrapperClassName?: string;
}

export const QzTextarea = forwardRef<HTMLTextAreaElement, QzTextareaProps>(function QzTextarea(
  { label, hint, description, wrapperClassName, className, disabled, id, required, ...props },
  ref,
) {
  const autoId = useId();
  const controlId = id ?? autoId;
  return (
    <FieldFrame
      controlId={controlId}
      label={label}
      hint={hint}
      description={description}
      wrapperClassName={wrapperClassName}
      disabled={disabled}
    >
      <textarea
        ref={ref}
        id={controlId}
        disabled={disabled}
        required={required}
        aria-describedby={description ? descriptionIdOf(controlId) : undefined}
        className={cn('qz-bf-input qz-bf-textarea', className)}
        {...props}
      />
    </FieldFrame>
  );
});
