// The confirmation dialog; `useConfirmDialog` (confirm.tsx) turns it into a promise.
import { useRef, type ReactNode } from 'react';
import { cn } from './cn';
import { Modal } from './dialog';
import { UI_TEXTS } from './texts';
// Its buttons are the kit's toned buttons, whose styles come with them (the profile screen loads no other kit button).
import './buttons.css';

export type ConfirmTone = 'default' | 'warning' | 'danger';

export interface ConfirmDetail {
  label: ReactNode;
  value: ReactNode;
  tone?: ConfirmTone | 'success' | 'muted';
}

export interface ConfirmOptions {
  title: ReactNode;
  description?: ReactNode;
  details?: ConfirmDetail[];
  tone?: ConfirmTone;
  confirmLabel?: ReactNode;
  cancelLabel?: ReactNode;
}

export const CONFIRM_TITLE_ID = 'scheduled-confirm-title';

export interface ConfirmDialogProps {
  options: ConfirmOptions | null;
  onCancel: () => void;
  onConfirm: () => void;
}

export function ConfirmDialog({ options, onCancel, onConfirm }: ConfirmDialogProps) {
  const confirmRef = useRef<HTMLButtonElement>(null);
  const tone = options?.tone ?? 'default';
  return (
    <Modal isOpen={options !== null} onOverlayClick={onCancel} onEscape={onCancel} initialFocusRef={confirmRef}>
      <div
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={CONFIRM_TITLE_ID}
        className={cn('qz-ui-confirm', `qz-ui-confirm--${tone}`)}
      >
        <h2 id={CONFIRM_TITLE_ID} className="qz-ui-confirm__title">
          {options?.title}
        </h2>
        {options?.description ? <p className="qz-ui-confirm__description">{options.description}</p> : null}
        {options?.details?.length ? (
          <dl className="qz-ui-confirm__details">
            {options.details.map((row, index) => (
              <div key={index} className={cn('qz-ui-confirm__row', row.tone && `qz-ui-confirm__row--${row.tone}`)}>
                <dt>{row.label}</dt>
                <dd>{row.value}</dd>
              </div>
            ))}
          </dl>
        ) : null}
        <div className="qz-ui-confirm__actions">
          <button type="button" className="qz-ui-tone qz-ui-tone--secondary qz-ui-tone--md" onClick={onCancel}>
            {options?.cancelLabel ?? UI_TEXTS.cancel}
          </button>
          <button
            ref={confirmRef}
            type="button"
            className={cn('qz-ui-tone qz-ui-tone--md', `qz-ui-confirm__confirm--${tone}`)}
            onClick={onConfirm}
          >
            {options?.confirmLabel ?? UI_TEXTS.proceed}
          </button>
        </div>
      </div>
    </Modal>
  );
}
