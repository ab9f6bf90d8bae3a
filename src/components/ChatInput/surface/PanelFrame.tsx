// The frame every attachment panel shares: its title with the close button, the body, the notice and error lines
// and the actions; and the preview of a prepared entity.
import { MapPin, UserRound, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { ENTITY_TEXTS, MENU_TEXTS } from '../state/attachmentTexts';
import { previewOf, type StructuredEntity } from '../state/entities';

export interface PanelFrameProps {
  kind: string;
  title: string;
  subtitle?: string;
  notice?: string;
  error?: string;
  onClose: () => void;
  actions: ReactNode;
  children?: ReactNode;
}

export function PanelFrame({ kind, title, subtitle, notice, error, onClose, actions, children }: PanelFrameProps) {
  return (
    <section className="qz-attach-panel" role="dialog" aria-label={title} data-qzchat-panel={kind}>
      <header className="qz-attach-panel__head">
        <div className="qz-attach-panel__titles">
          <h3 className="qz-attach-panel__title">{title}</h3>
          {subtitle ? <p className="qz-attach-panel__subtitle">{subtitle}</p> : null}
        </div>
        <button type="button" className="qz-composer-icon-btn" aria-label={MENU_TEXTS.close} onClick={onClose}>
          <X size={16} aria-hidden />
        </button>
      </header>
      {children ? <div className="qz-attach-panel__body">{children}</div> : null}
      {notice ? (
        <p className="qz-attach-panel__notice" role="status">
          {notice}
        </p>
      ) : null}
      {error ? (
        <p className="qz-attach-panel__error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="qz-attach-panel__actions">{actions}</div>
    </section>
  );
}

export function EntityPreview({ entity }: { entity: StructuredEntity }) {
  const preview = previewOf(entity);
  const Icon = entity.kind === 'contact' ? UserRound : MapPin;
  const mapUrl = preview.mapUrl;
  return (
    <div className="qz-attach-preview" data-qzchat-target="entity-preview">
      <span className="qz-attach-preview__icon" aria-hidden>
        <Icon size={18} />
      </span>
      <div className="qz-attach-preview__text">
        <span className="qz-attach-preview__kind">{preview.kind}</span>
        <strong className="qz-attach-preview__title">{preview.title}</strong>
        {preview.lines.map((line) => (
          <span key={line} className="qz-attach-preview__line">
            {line}
          </span>
        ))}
        {mapUrl ? (
          <button
            type="button"
            className="qz-attach-link"
            onClick={() => void openSafeLink(mapUrl, { schemes: WEB_LINK_SCHEMES })}
          >
            {ENTITY_TEXTS.openMap}
          </button>
        ) : null}
      </div>
    </div>
  );
}

export interface PreviewActionsProps {
  sending: boolean;
  onEdit: () => void;
  onSend: () => void;
  editLabel?: string;
}

/** "Изменить" (or "Отмена") and "Отправить" under a prepared entity. */
export function PreviewActions({ sending, onEdit, onSend, editLabel = MENU_TEXTS.edit }: PreviewActionsProps) {
  return (
    <>
      <button type="button" className="qz-attach-btn qz-attach-btn--secondary" onClick={onEdit} disabled={sending}>
        {editLabel}
      </button>
      <button type="button" className="qz-attach-btn qz-attach-btn--primary" onClick={onSend} disabled={sending}>
        {MENU_TEXTS.send}
      </button>
    </>
  );
}
