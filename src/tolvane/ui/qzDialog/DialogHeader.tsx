// The window's header: icon, title, the caller's actions, then minimise, expand/shrink and close.
import * as DialogPrimitive from '@radix-ui/react-dialog';
import { Maximize2, Minimize2, Minus, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { QZ_DIALOG_TEXTS as T } from './texts';

export interface DialogHeaderProps {
  title?: ReactNode;
  /** The accessible name when there is no title. */
  a11yTitle: string;
  icon?: ReactNode;
  actions?: ReactNode;
  minimizable: boolean;
  onMinimize: () => void;
  toggle: (() => void) | null;
  expanded: boolean;
  onClose: () => void;
}

function RoundButton({ label, onClick, children }: { label: string; onClick: () => void; children: ReactNode }) {
  return (
    <button type="button" className="qz-dialog__round" aria-label={label} title={label} onClick={onClick}>
      {children}
    </button>
  );
}

export function DialogHeader({
  title,
  a11yTitle,
  icon,
  actions,
  minimizable,
  onMinimize,
  toggle,
  expanded,
  onClose,
}: DialogHeaderProps) {
  return (
    <header className="qz-dialog__head">
      {icon ? <span className="qz-dialog__icon">{icon}</span> : null}
      {title ? (
        <DialogPrimitive.Title className="qz-dialog__title">{title}</DialogPrimitive.Title>
      ) : (
        <span className="qz-dialog__title">
          <DialogPrimitive.Title className="qz-ui-visually-hidden">{a11yTitle}</DialogPrimitive.Title>
        </span>
      )}
      {actions ? <div className="qz-dialog__actions">{actions}</div> : null}
      <div className="qz-dialog__controls">
        {minimizable ? (
          <RoundButton label={T.minimize} onClick={onMinimize}>
            <Minus size={16} aria-hidden="true" />
          </RoundButton>
        ) : null}
        {toggle ? (
          <RoundButton label={expanded ? T.shrink : T.expand} onClick={toggle}>
            {expanded ? <Minimize2 size={15} aria-hidden="true" /> : <Maximize2 size={15} aria-hidden="true" />}
          </RoundButton>
        ) : null}
        <RoundButton label={T.close} onClick={onClose}>
          <X size={17} aria-hidden="true" />
        </RoundButton>
      </div>
    </header>
  );
}
