// What the entity cards show: a contact's title, badge and actions, a location's title, coordinates, accuracy
// and map link, a page snapshot's title and link.
import type { ContactEntity, LocationEntity } from '../../../api/decoders/entity';
import { ENTITY_TEXTS } from './texts';

export function contactTitle(contact: ContactEntity): string {
  if (contact.displayName) return contact.displayName;
  const name = [contact.firstName, contact.lastName].filter(Boolean).join(' ');
  return name || contact.phones[0] || contact.emails[0] || ENTITY_TEXTS.contact;
}

/** The verification badge's text, or '' when the provider does not vouch for the contact. */
export function contactBadge(contact: ContactEntity): string {
  if (!contact.verified) return '';
  if (contact.provider === 'max:botapi') return ENTITY_TEXTS.verifiedMax;
  if (contact.provider === 'telegram:botapi') return ENTITY_TEXTS.verifiedTelegram;
  return ENTITY_TEXTS.verified;
}

/** A tel: link of the phone, spaces removed; '' when nothing dialable is left. */
export function telHref(phone: string): string {
  const number = phone.replace(/\s+/g, '');
  return /^\+?[\d()\-.#*,;]+$/.test(number) && /\d/.test(number) ? `tel:${number}` : '';
}

/** A mailto: link of a plain address (no query or second address), else ''. */
export function mailHref(email: string): string {
  return /^[^\s@?#&,;:/]+@[^\s@?#&,;:/]+\.[^\s@?#&,;:/]+$/.test(email) ? `mailto:${email}` : '';
}

export interface CopyTarget {
  text: string;
  label: string;
}

/** What "Скопировать" copies: the phone, else the e-mail. */
export function contactCopyTarget(contact: ContactEntity): CopyTarget | null {
  if (contact.phones[0]) return { text: contact.phones[0], label: ENTITY_TEXTS.phoneLabel };
  if (contact.emails[0]) return { text: contact.emails[0], label: ENTITY_TEXTS.emailLabel };
  return null;
}

/** Six decimals, trailing zeros (and a trailing point) removed. */
export function formatCoordinate(value: number): string {
  const text = value.toFixed(6).replace(/\.?0+$/, '');
  return text === '-0' ? '0' : text;
}

export function coordinatesText(location: LocationEntity): string {
  return `${formatCoordinate(location.latitude)}, ${formatCoordinate(location.longitude)}`;
}

export function locationTitle(location: LocationEntity): string {
  return location.title || location.address || ENTITY_TEXTS.location;
}

export function accuracyText(location: LocationEntity): string {
  return location.accuracy === null ? '' : ENTITY_TEXTS.accuracy(Math.round(location.accuracy));
}

const MAP_SERVICE = 'https://www.google.com/maps';

/** The public map at the point: `q` = latitude,longitude. */
export function mapUrl(location: LocationEntity): string {
  const url = new URL(MAP_SERVICE);
  url.searchParams.set('q', `${formatCoordinate(location.latitude)},${formatCoordinate(location.longitude)}`);
  return url.href;
}

/** Host and path of an address ("example.org/a/b"); the text itself when it does not parse. */
export function hostAndPath(address: string): string {
  try {
    const url = new URL(address);
    const path = url.pathname === '/' ? '' : url.pathname;
    return `${url.host}${path}`;
  } catch {
    return address;
  }
}

/** A page snapshot's title (its page title, else host and path) and link (http and https only). */
export function pageSnapshotView(snapshot: { url: string; title: string }): { title: string; href: string } {
  let href = '';
  try {
    const url = new URL(snapshot.url);
    if (url.protocol === 'http:' || url.protocol === 'https:') href = url.href;
  } catch {
    href = '';
  }
  return { title: snapshot.title || hostAndPath(snapshot.url), href };
}
