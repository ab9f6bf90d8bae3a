// The contact and location panels of the attachment menu: typed fields, a check that prepares the entity, its
// preview and the send.
import { Contact, LocateFixed } from 'lucide-react';
import { QzInput } from '../../../tolvane/ui';
import { CONTACT_PANEL_TEXTS as C, LOCATION_PANEL_TEXTS as L, MENU_TEXTS } from '../state/attachmentTexts';
import { normalizePhoneInput } from '../state/entities';
import { EntityPreview, PanelFrame, PreviewActions } from './PanelFrame';
import type { AttachmentPanels } from './useAttachmentPanels';
import type { PanelActions } from './usePanelActions';

export interface EntityPanelProps {
  panels: AttachmentPanels;
  actions: PanelActions;
}

export function ContactPanel({ panels, actions }: EntityPanelProps) {
  const { entity, notice, error, closePanel, setEntity } = panels;
  const { contact, setContact, sending } = actions;
  const frame = { kind: 'contact', title: MENU_TEXTS.contact, notice, error, onClose: closePanel };
  if (entity) {
    return (
      <PanelFrame
        {...frame}
        actions={
          <PreviewActions
            sending={sending}
            onEdit={() => setEntity(null)}
            onSend={() => void actions.sendEntity(entity)}
          />
        }
      >
        <EntityPreview entity={entity} />
      </PanelFrame>
    );
  }
  return (
    <PanelFrame
      {...frame}
      actions={
        <button type="button" className="qz-attach-btn qz-attach-btn--primary" onClick={actions.checkContact}>
          {C.check}
        </button>
      }
    >
      {actions.canPick ? (
        <button type="button" className="qz-attach-btn qz-attach-btn--wide" onClick={() => void actions.pickContact()}>
          <Contact size={16} aria-hidden />
          {C.pick}
        </button>
      ) : null}
      <QzInput
        label={C.name}
        placeholder={C.namePlaceholder}
        autoComplete="off"
        value={contact.name}
        onChange={(event) => setContact({ ...contact, name: event.target.value })}
      />
      <QzInput
        label={C.phone}
        placeholder={C.phonePlaceholder}
        type="tel"
        inputMode="tel"
        autoComplete="off"
        value={contact.phone}
        onChange={(event) => setContact({ ...contact, phone: normalizePhoneInput(event.target.value) })}
      />
      <QzInput
        label={C.email}
        placeholder={C.emailPlaceholder}
        type="email"
        autoComplete="off"
        value={contact.email}
        onChange={(event) => setContact({ ...contact, email: event.target.value })}
      />
    </PanelFrame>
  );
}

export function LocationPanel({ panels, actions }: EntityPanelProps) {
  const { entity, notice, error, closePanel, setEntity } = panels;
  const { location, setLocation, sending, locating } = actions;
  const frame = { kind: 'location', title: MENU_TEXTS.location, notice, error, onClose: closePanel };
  if (entity) {
    return (
      <PanelFrame
        {...frame}
        actions={
          <PreviewActions
            sending={sending}
            onEdit={() => setEntity(null)}
            onSend={() => void actions.sendEntity(entity)}
          />
        }
      >
        <EntityPreview entity={entity} />
      </PanelFrame>
    );
  }
  return (
    <PanelFrame
      {...frame}
      actions={
        <button type="button" className="qz-attach-btn qz-attach-btn--primary" onClick={actions.checkLocation}>
          {L.check}
        </button>
      }
    >
      {actions.canLocate ? (
        <button
          type="button"
          className="qz-attach-btn qz-attach-btn--wide"
          disabled={locating}
          onClick={() => void actions.locate('manual')}
        >
          <LocateFixed size={16} aria-hidden />
          {locating ? L.locating : L.locate}
        </button>
      ) : (
        <p className="qz-attach-panel__hint">{L.noGeolocationManual}</p>
      )}
      <QzInput
        label={L.title}
        placeholder={L.titlePlaceholder}
        autoComplete="off"
        value={location.title}
        onChange={(event) => setLocation({ ...location, title: event.target.value })}
      />
      <div className="qz-attach-panel__pair">
        <QzInput
          label={L.latitude}
          placeholder={L.latitudePlaceholder}
          inputMode="decimal"
          autoComplete="off"
          value={location.latitude}
          onChange={(event) => setLocation({ ...location, latitude: event.target.value })}
        />
        <QzInput
          label={L.longitude}
          placeholder={L.longitudePlaceholder}
          inputMode="decimal"
          autoComplete="off"
          value={location.longitude}
          onChange={(event) => setLocation({ ...location, longitude: event.target.value })}
        />
      </div>
    </PanelFrame>
  );
}
