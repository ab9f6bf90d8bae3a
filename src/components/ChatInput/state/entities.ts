// The structured entities the composer sends beside a text: a contact card and a geolocation, with the checks
// of their fields and what their previews show.
import type { AnyRecord } from '../../../api/records';
import { ENTITY_TEXTS } from './attachmentTexts';

const PROVIDER = 'web:qzchat';
const EMAIL = /^\S+@\S+\.\S+$/;

export type LocationSource = 'composer_geolocation' | 'composer_location_manual' | 'bot_request_location';

export interface ContactEntity {
  kind: 'contact';
  payload: AnyRecord;
  normalized_key: string;
}

export interface LocationEntity {
  kind: 'location';
  payload: AnyRecord;
  normalized_key: string;
}

export type StructuredEntity = ContactEntity | LocationEntity;

export type Built<T> = { entity: T } | { error: string };

/** The phone field as it is typed: a leading "+" stays, every other non-digit goes. */
export function normalizePhoneInput(value: string): string {
  const trimmed = value.trim();
  const digits = trimmed.replace(/\D/g, '');
  return trimmed.startsWith('+') ? `+${digits}` : digits;
}

export interface ContactFields {
  name: string;
  phone: string;
  email: string;
}

export function buildContactEntity(fields: ContactFields): Built<ContactEntity> {
  const name = fields.name.trim();
  const phone = fields.phone.trim();
  const email = fields.email.trim();
  if (!name && !phone && !email) return { error: ENTITY_TEXTS.contactEmpty };
  if (email && !EMAIL.test(email)) return { error: ENTITY_TEXTS.contactEmail };
  const digits = phone.replace(/\D/g, '');
  const address = email.toLowerCase();
  const payload: AnyRecord = {
    kind: 'contact',
    display_name: name || phone || email,
    phones: phone ? [{ raw: phone, normalized: digits, label: 'mobile' }] : [],
    emails: email ? [{ value: address, label: 'email' }] : [],
    provider: PROVIDER,
    source: 'composer_contact',
    is_self_contact: 0,
    is_verified_provider_contact: 0,
  };
  const key = digits ? `phone:${digits}` : `email:${address}`;
  return { entity: { kind: 'contact', payload, normalized_key: key } };
}

const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)$/;

/** A typed coordinate (decimal comma accepted) within ±limit, else null. */
export function parseCoordinate(text: string, limit: number): number | null {
  const value = text.trim().replace(',', '.');
  if (!DECIMAL.test(value)) return null;
  const number = Number(value);
  return Number.isFinite(number) && Math.abs(number) <= limit ? number : null;
}

/** At most six decimals, trailing zeros removed. */
export function formatCoordinate(value: number): string {
  const text = value.toFixed(6).replace(/\.?0+$/, '');
  return text === '-0' ? '0' : text;
}

export interface LocationInput {
  latitude: number;
  longitude: number;
  accuracy?: number | null;
  title?: string;
  source: LocationSource;
}

export function buildLocationEntity(input: LocationInput): LocationEntity {
  const title = input.title?.trim() ?? '';
  const accuracy = typeof input.accuracy === 'number' && Number.isFinite(input.accuracy) ? input.accuracy : null;
  return {
    kind: 'location',
    payload: {
      kind: 'location',
      latitude: input.latitude,
      longitude: input.longitude,
      accuracy,
      title: title || null,
      address: null,
      provider: PROVIDER,
      source: input.source,
    },
    normalized_key: `geo:${input.latitude.toFixed(6)}:${input.longitude.toFixed(6)}`,
  };
}

export interface ManualLocation {
  title: string;
  latitude: string;
  longitude: string;
}

/** The typed coordinates checked: the latitude first. */
export function buildManualLocation(fields: ManualLocation): Built<LocationEntity> {
  const latitude = parseCoordinate(fields.latitude, 90);
  if (latitude === null) return { error: ENTITY_TEXTS.latitude };
  const longitude = parseCoordinate(fields.longitude, 180);
  if (longitude === null) return { error: ENTITY_TEXTS.longitude };
  return {
    entity: buildLocationEntity({ latitude, longitude, title: fields.title, source: 'composer_location_manual' }),
  };
}

export interface EntityPreview {
  kind: string;
  title: string;
  lines: string[];
  /** A map of the place, opened only on request. */
  mapUrl: string | null;
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');
const firstOf = (list: unknown, key: string): string => {
  const first: unknown = Array.isArray(list) ? list[0] : null;
  return first && typeof first === 'object' ? text((first as AnyRecord)[key]) : '';
};

export function mapUrlOf(latitude: number, longitude: number): string {
  const query = `${formatCoordinate(latitude)},${formatCoordinate(longitude)}`;
  return `https://maps.google.com/maps?q=${encodeURIComponent(query)}`;
}

export function previewOf(entity: StructuredEntity): EntityPreview {
  const payload = entity.payload;
  if (entity.kind === 'contact') {
    const phone = firstOf(payload.phones, 'raw');
    const email = firstOf(payload.emails, 'value');
    const fullName = [text(payload.first_name), text(payload.last_name)].filter(Boolean).join(' ');
    const title = text(payload.display_name) || fullName || phone || email || ENTITY_TEXTS.contactKind;
    return { kind: ENTITY_TEXTS.contactKind, title, lines: [phone, email].filter(Boolean), mapUrl: null };
  }
  const latitude = Number(payload.latitude);
  const longitude = Number(payload.longitude);
  const lines = [`${formatCoordinate(latitude)}, ${formatCoordinate(longitude)}`];
  const accuracy = payload.accuracy;
  if (typeof accuracy === 'number' && Number.isFinite(accuracy))
    lines.push(ENTITY_TEXTS.accuracy(Math.round(accuracy)));
  return {
    kind: ENTITY_TEXTS.locationKind,
    title: text(payload.title) || ENTITY_TEXTS.locationKind,
    lines,
    mapUrl: mapUrlOf(latitude, longitude),
  };
}
