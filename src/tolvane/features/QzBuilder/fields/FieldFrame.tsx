// The labelled frame of the builder fields: a caption above the control, the control, a description line under
// it, and a hint's question mark (inside the control's right edge, or at the right of the caption).
import { CircleHelp } from 'lucide-react';
import type { ReactNode } from 'react';
import { cn, Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from '../../../ui';
import { FIELD_TEXTS } from './texts';
import './fields.css';

/** The hint's button: out of the Tab order, dimmed and inactive while the field is disabled. */
export function FieldHint({ hint, disabled, className }: { hint: ReactNode; disabled?: boolean; className?: string }) {
  return (
    <TooltipProvider delayDuration={150}>
      <Tooltip>
        <TooltipTrigger asChild>
          <button
            type="button"
            tabIndex={-1}
            className={cn('qz-bf-hint', className)}
            aria-label={FIELD_TEXTS.hint}
            disabled={disabled}
          >
            <CircleHelp size={14} aria-hidden="true" />
          </button>
        </TooltipTrigger>
        <TooltipContent side="top" align="end" className="qz-bf-hint__tip">
          {hint}
        </TooltipContent>
      </Tooltip>
    </TooltipProvider>
  );
}

export interface FieldFrameProps {
  /** The control's element id (the caption is its label). */
  controlId: string;
  label?: ReactNode;
  hint?: ReactNode;
  description?: ReactNode;
  wrapperClassName?: string;
  disabled?: boolean;
  required?: boolean;
  /** "caption" puts the hint at the right of the caption (radio groups); otherwise inside the control. */
  hintPlace?: 'control' | 'caption';
  /** A caption that labels a group rather than one control is a plain element with this id. */
  captionId?: string;
  children: ReactNode;
}

export const descriptionIdOf = (controlId: string) => `${controlId}-desc`;

export function FieldFrame({
  controlId,
  label,
  hint,
  description,
  wrapperClassName,
  disabled,
  required,
  hintPlace = 'control',
  captionId,
  children,
}: FieldFrameProps) {
  const hasLabel = label !== undefined && label !== null && label !== '';
  const captionHint = hint && hintPlace === 'caption';
  const mark = required ? (
    <span className="qz-bf-field__required" aria-hidden="true">
      {FIELD_TEXTS.requiredMark}
    </span>
  ) : null;
  return (
    <div className={cn('qz-bf-field', disabled && 'qz-bf-field--disabled', wrapperClassName)}>
      {hasLabel || captionHint ? (
        <div className="qz-bf-field__head">
          {hasLabel && captionId ? (
            <span id={captionId} className="qz-bf-field__caption">
              {label}
              {mark}
            </span>
          ) : null}
          {hasLabel && !captionId ? (
            <label htmlFor={controlId} className="qz-bf-field__caption">
              {label}
              {mark}
            </label>
          ) : null}
          {captionHint ? <FieldHint hint={hint} disabled={disabled} className="qz-bf-hint--caption" /> : null}
        </div>
      ) : null}
      {hint && hintPlace === 'control' ? (
        <div className="qz-bf-field__control qz-bf-field__control--hint">
          {children}
          <FieldHint hint={hint} disabled={disabled} className="qz-bf-hint--inside" />
        </div>
      ) : (
        <div className="qz-bf-field__control">{children}</div>
      )}
      {description ? (
        <p id={descriptionIdOf(controlId)} className="qz-bf-field__desc">
          {description}
        </p>
      ) : null}
    </div>
  );
}
