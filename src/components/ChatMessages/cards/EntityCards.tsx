// The entity cards of a message: contact, location, page snapshot and page-snapshot request.
import { Camera, Copy, Globe, Mail, MapPin, Phone, ShieldCheck, UserRound } from 'lucide-react';
import { memo, useMemo, type ReactNode } from 'react';
import { cardEntitiesOf, contactOf, locationOf, pageSnapshotOf, type CardEntity } from '../../../api/decoders/entity';
import type { AnyRecord } from '../../../api/records';
import { copyWithToast, openCardLink } from './cardActions';
import {
  accuracyText,
  contactBadge,
  contactCopyTarget,
  contactTitle,
  coordinatesText,
  locationTitle,
  mailHref,
  mapUrl,
  pageSnapshotView,
  telHref,
} from './entityModel';
import { ScreenshotRequestCard } from './ScreenshotRequestCard';
import { ENTITY_TEXTS } from './texts';

interface ActionProps {
  icon: ReactNode;
  label: string;
  onClick: () => void;
}

export function CardAction({ icon, label, onClick }: ActionProps) {
  return (
    <button type="button" className="qz-msg-card__action" onClick={onClick}>
      {icon}
      <span>{label}</span>
    </button>
  );
}

function ContactCard({ payload }: { payload: AnyRecord }) {
  const contact = contactOf(payload);
  const badge = contactBadge(contact);
  const phone = contact.phones[0] ?? '';
  const tel = phone ? telHref(phone) : '';
  const mail = contact.emails[0] ? mailHref(contact.emails[0]) : '';
  const copy = contactCopyTarget(contact);
  const title = contactTitle(contact);
  const details = [phone, contact.emails[0] ?? ''].filter((line) => line && line !== title);
  return (
    <div className="qz-msg-card qz-entity-card" data-qz-entity="contact">
      <div className="qz-msg-card__head">
        <span className="qz-msg-card__icon">
          <UserRound size={18} aria-hidden="true" />
        </span>
        <div className="qz-msg-card__main">
          <div className="qz-msg-card__kind">{ENTITY_TEXTS.contact}</div>
          <div className="qz-msg-card__title">{title}</div>
          {details.map((line) => (
            <div key={line} className="qz-msg-card__detail">
              {line}
            </div>
          ))}
          {badge ? (
            <span className="qz-msg-card__badge" title={ENTITY_TEXTS.verifiedTitle}>
              <ShieldCheck size={13} aria-hidden="true" />
              {badge}
            </span>
          ) : null}
        </div>
      </div>
      {tel || mail || copy ? (
        <div className="qz-msg-card__actions">
          {tel ? (
            <CardAction
              icon={<Phone size={14} aria-hidden="true" />}
              label={ENTITY_TEXTS.call}
              onClick={() => openCardLink(tel)}
            />
          ) : null}
          {mail ? (
            <CardAction
              icon={<Mail size={14} aria-hidden="true" />}
              label={ENTITY_TEXTS.write}
              onClick={() => openCardLink(mail)}
            />
          ) : null}
          {copy ? (
            <CardAction
              icon={<Copy size={14} aria-hidden="true" />}
              label={ENTITY_TEXTS.copy}
              onClick={() => void copyWithToast(copy.text, copy.label)}
            />
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

function LocationCard({ payload }: { payload: AnyRecord }) {
  const location = locationOf(payload);
  if (!location) return null;
  const title = locationTitle(location);
  const coordinates = coordinatesText(location);
  const accuracy = accuracyText(location);
  return (
    <div className="qz-msg-card qz-entity-card" data-qz-entity="location">
      <div className="qz-msg-card__head">
        <span className="qz-msg-card__icon">
          <MapPin size={18} aria-hidden="true" />
        </span>
        <div className="qz-msg-card__main">
          <div className="qz-msg-card__title">{title}</div>
          {location.title && location.address && location.address !== title ? (
            <div className="qz-msg-card__detail">{location.address}</div>
          ) : null}
          <div className="qz-msg-card__detail qz-msg-card__detail--mono">{coordinates}</div>
          {accuracy ? <div className="qz-msg-card__detail">{accuracy}</div> : null}
        </div>
      </div>
      <div className="qz-msg-card__actions">
        <CardAction
          icon={<Globe size={14} aria-hidden="true" />}
          label={ENTITY_TEXTS.openMap}
          onClick={() => openCardLink(mapUrl(location))}
        />
        <CardAction
          icon={<Copy size={14} aria-hidden="true" />}
          label={ENTITY_TEXTS.copy}
          onClick={() => void copyWithToast(coordinates, ENTITY_TEXTS.coordinatesLabel)}
        />
      </div>
    </div>
  );
}

function PageSnapshotCard({ payload }: { payload: AnyRecord }) {
  const view = pageSnapshotView(pageSnapshotOf(payload));
  return (
    <div className="qz-msg-card qz-entity-card" data-qz-entity="page_snapshot">
      <div className="qz-msg-card__head">
        <span className="qz-msg-card__icon">
          <Camera size={18} aria-hidden="true" />
        </span>
        <div className="qz-msg-card__main">
          <div className="qz-msg-card__kind">{ENTITY_TEXTS.pageSnapshot}</div>
          {view.href ? (
            <a
              className="qz-msg-card__title qz-msg-card__link"
              href={view.href}
              onClick={(event) => {
                event.preventDefault();
                openCardLink(view.href);
              }}
              onAuxClick={(event) => {
                if (event.button !== 1) return;
                event.preventDefault();
                openCardLink(view.href);
              }}
            >
              {view.title}
            </a>
          ) : view.title ? (
            <div className="qz-msg-card__title">{view.title}</div>
          ) : null}
        </div>
      </div>
    </div>
  );
}

function EntityCard({ entity, message }: { entity: CardEntity; message: AnyRecord }) {
  switch (entity.kind) {
    case 'contact':
      return <ContactCard payload={entity.payload} />;
    case 'location':
      return <LocationCard payload={entity.payload} />;
    case 'page_snapshot':
      return <PageSnapshotCard payload={entity.payload} />;
    case 'screenshot_request':
      return <ScreenshotRequestCard message={message} />;
  }
}

function EntityCardsInner({ message }: { message: AnyRecord }) {
  const entities = useMemo(() => cardEntitiesOf(message), [message]);
  if (entities.length === 0) return null;
  return (
    <div className="qz-entity-cards">
      {entities.map((entity, index) => (
        <EntityCard key={`${entity.kind}:${index}`} entity={entity} message={message} />
      ))}
    </div>
  );
}

export const EntityCards = memo(EntityCardsInner);
