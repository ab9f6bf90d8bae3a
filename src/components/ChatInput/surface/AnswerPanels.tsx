// Panels that answer a request: the own contact and the current position a bot's reply keyboard asks for, and the
// customer's contact the backend asked for before it takes a message.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { contactGateMissingText, contactGateTitle } from '../../../api/errors';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { QzInput } from '../../../tolvane/ui';
import {
  CONTACT_ASK_TEXTS as A,
  LOCATION_PANEL_TEXTS as L,
  MENU_TEXTS,
  OWN_CONTACT_TEXTS as O,
} from '../state/attachmentTexts';
import { noGeolocationText } from '../state/geolocation';
import { normalizePhoneInput } from '../state/entities';
import type { ContactAsk } from '../state/useComposerState';
import { backendUrl } from './backendUrls';
import { EntityPreview, PanelFrame, PreviewActions } from './PanelFrame';
import type { EntityPanelProps } from './EntityPanels';

export function OwnContactPanel({ panels, actions }: EntityPanelProps) {
  const { notice, error, closePanel } = panels;
  return (
    <PanelFrame
      kind="own_contact"
      title={O.title}
      subtitle={O.subtitle}
      notice={notice}
      error={error}
      onClose={closePanel}
      actions={
        <PreviewActions
          sending={actions.sending}
          editLabel={MENU_TEXTS.cancel}
          onEdit={closePanel}
          onSend={() => void actions.sendOwnContact()}
        />
      }
    >
      <div className="qz-attach-preview">
        <div className="qz-attach-preview__text">
          <span className="qz-attach-preview__kind">{MENU_TEXTS.contact}</span>
          <strong className="qz-attach-preview__title">{O.previewTitle}</strong>
        </div>
      </div>
    </PanelFrame>
  );
}

export function OwnLocationPanel({ panels, actions }: EntityPanelProps) {
  const { entity, notice, error, closePanel } = panels;
  const frame = { kind: 'own_location', title: L.ownTitle, subtitle: L.ownSubtitle, notice, error };
  if (entity) {
    return (
      <PanelFrame
        {...frame}
        onClose={closePanel}
        actions={
          <PreviewActions
            sending={actions.sending}
            editLabel={MENU_TEXTS.cancel}
            onEdit={closePanel}
            onSend={() => void actions.sendEntity(entity)}
          />
        }
      >
        <EntityPreview entity={entity} />
      </PanelFrame>
    );
  }
  const unavailable = !actions.canLocate;
  return (
    <PanelFrame
      {...frame}
      error={unavailable ? noGeolocationText('bot') : error}
      onClose={closePanel}
      actions={
        <>
          <button type="button" className="qz-attach-btn qz-attach-btn--secondary" onClick={closePanel}>
            {MENU_TEXTS.cancel}
          </button>
          {unavailable ? null : (
            <button
              type="button"
              className="qz-attach-btn qz-attach-btn--primary"
              disabled={actions.locating}
              onClick={() => void actions.locate('bot')}
            >
              {actions.locating ? L.locating : L.ownLocate}
            </button>
          )}
        </>
      }
    />
  );
}

interface AskValues {
  phone: string;
  email: string;
  name: string;
}

const NO_VALUES: AskValues = { phone: '', email: '', name: '' };

export interface ContactAskPanelProps {
  ask: ContactAsk;
  onClose: () => void;
  onSubmit: (values: Record<string, string>) => Promise<boolean>;
}

export function ContactAskPanel({ ask, onClose, onSubmit }: ContactAskPanelProps) {
  const [values, setValues] = useState<AskValues>(NO_VALUES);
  const [localError, setLocalError] = useState('');
  const [sending, setSending] = useState(false);
  const phoneRef = useRef<HTMLInputElement | null>(null);
  const emailRef = useRef<HTMLInputElement | null>(null);
  const wantsPhone = ask.kinds.includes('phone');
  const wantsEmail = ask.kinds.includes('email');
  const invalid = ask.field ?? null;

  // The field the backend named takes the focus: the e-mail for "email", else the phone, else the e-mail.
  useEffect(() => {
    const target = invalid === 'email' ? emailRef.current : (phoneRef.current ?? emailRef.current);
    target?.focus();
  }, [ask.requestId, invalid]);

  const submit = async () => {
    const missing = contactGateMissingText(ask, { phone: values.phone, email: values.email });
    if (missing) {
      setLocalError(missing);
      return;
    }
    setLocalError('');
    const entered: Record<string, string> = {};
    for (const key of ['phone', 'email', 'name'] as const) if (values[key].trim()) entered[key] = values[key].trim();
    setSending(true);
    const ok = await onSubmit(entered).catch(() => false);
    setSending(false);
    if (ok) onClose();
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    void submit();
  };
  const privacy = ask.privacy;

  return (
    <PanelFrame
      kind="contact_ask"
      title={contactGateTitle(ask)}
      subtitle={ask.reason === 'bot' ? A.subtitleBot : A.subtitleMessage}
      error={localError || ask.error}
      onClose={onClose}
      actions={
        <button
          type="button"
          className="qz-attach-btn qz-attach-btn--primary"
          disabled={sending}
          onClick={() => void submit()}
        >
          {MENU_TEXTS.send}
        </button>
      }
    >
      {wantsPhone ? (
        <QzInput
          ref={phoneRef}
          label={A.phone}
          placeholder={A.phonePlaceholder}
          type="tel"
          inputMode="tel"
          autoComplete="tel"
          aria-invalid={invalid === 'phone' ? true : undefined}
          value={values.phone}
          onKeyDown={onKey}
          onChange={(event) => setValues({ ...values, phone: normalizePhoneInput(event.target.value) })}
        />
      ) : null}
      {wantsEmail ? (
        <QzInput
          ref={emailRef}
          label={A.email}
          placeholder={A.emailPlaceholder}
          type="email"
          autoComplete="email"
          aria-invalid={invalid === 'email' ? true : undefined}
          value={values.email}
          onKeyDown={onKey}
          onChange={(event) => setValues({ ...values, email: event.target.value })}
        />
      ) : null}
      <QzInput
        label={A.name}
        placeholder={A.namePlaceholder}
        autoComplete="name"
        value={values.name}
        onKeyDown={onKey}
        onChange={(event) => setValues({ ...values, name: event.target.value })}
      />
      {privacy ? (
        <p className="qz-attach-panel__hint">
          {A.privacy}{' '}
          <button
            type="button"
            className="qz-attach-link"
            onClick={() => void openSafeLink(backendUrl(privacy.href), { schemes: WEB_LINK_SCHEMES })}
          >
            {privacy.label}
          </button>
        </p>
      ) : null}
    </PanelFrame>
  );
}
