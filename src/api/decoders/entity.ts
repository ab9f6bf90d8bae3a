// Entities of a message shown as cards: contacts, locations, page snapshots and page-snapshot requests. A
// message's separate `contact` and `location` records count as entities of those kinds when `entities` has none.
import { asRecord, isNonEmptyRecord, type AnyRecord } from '../../lib/object';
import { firstString, flagOn, lowerString, trimmedString } from '../../lib/values';

export type CardEntityKind = 'contact' | 'location' | 'screenshot_request' | 'page_snapshot';

export interface CardEntity {
  kind: CardEntityKind;
  payload: AnyRecord;
}

const CARD_KINDS: ReadonlySet<string> = new Set(['contact', 'location', 'screenshot_request', 'page_snapshot']);

function kindOf(entity: AnyRecord): string {
  return lowerString(entity.kind ?? entity.type ?? asRecord(entity.payload)?.kind);
}

/** The card entities of a message, in their order. */
export function cardEntitiesOf(message: AnyRecord): CardEntity[] {
  const out: CardEntity[] = [];
  const list: unknown[] = Array.isArray(message.entities) ? message.entities : [];
  for (const value of list) {
    const entity = asRecord(value);
    const payload = asRecord(entity?.payload);
    if (!entity || !payload) continue;
    const kind = kindOf(entity);
    if (CARD_KINDS.has(kind)) out.push({ kind: kind as CardEntityKind, payload });
  }
  for (const kind of ['contact', 'location'] as const) {
    const record = message[kind];
    if (isNonEmptyRecord(record) && !out.some((entity) => entity.kind === kind)) out.push({ kind, payload: record });
  }
  return out;
}

export interface ContactEntity {
  displayName: string;
  firstName: string;
  lastName: string;
  phones: string[];
  emails: string[];
  provider: string;
  verified: boolean;
}

function textsOf(list: unknown, keys: readonly string[]): string[] {
  const values: unknown[] = Array.isArray(list) ? list : [];
  const out: string[] = [];
  for (const value of values) {
    const record = asRecord(value);
    const text = record ? firstString(...keys.map((key) => record[key])) : firstString(value);
    if (text) out.push(text);
  }
  return out;
}

/**
 * A contact: `display_name`, `first_name`, `last_name`, `phones` (records with `raw` or `normalized`, or texts; a
 * lone `phone` too), `emails` (texts or records with `email`, `value`, `raw` or `normalized`; a lone `email` too),
 * `provider`, and whether the provider vouches for it (`is_verified_provider_contact`, or `hash_valid` or
 * `user_id_match` of `verification`).
 */
export function contactOf(payload: AnyRecord): ContactEntity {
  const phones = textsOf(payload.phones, ['raw', 'normalized']);
  const single = firstString(payload.phone);
  if (phones.length === 0 && single) phones.push(single);
  const emails = textsOf(payload.emails, ['email', 'value', 'raw', 'normalized']);
  const email = firstString(payload.email);
  if (emails.length === 0 && email) emails.push(email);
  const verification = asRecord(payload.verification) ?? {};
  return {
    displayName: trimmedString(payload.display_name),
    firstName: trimmedString(payload.first_name),
    lastName: trimmedString(payload.last_name),
    phones,
    emails,
    provider: lowerString(payload.provider),
    verified:
      flagOn(payload.is_verified_provider_contact) ||
      flagOn(verification.hash_valid) ||
      flagOn(verification.user_id_match),
  };
}

export interface LocationEntity {
  latitude: number;
  longitude: number;
  title: string;
  address: string;
  accuracy: number | null;
}

function finite(value: unknown): number | null {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isFinite(number) ? number : null;
}

/** A location with finite `latitude` and `longitude` inside their ranges, else null. */
export function locationOf(payload: AnyRecord): LocationEntity | null {
  const latitude = finite(payload.latitude);
  const longitude = finite(payload.longitude);
  if (latitude === null || longitude === null || Math.abs(latitude) > 90 || Math.abs(longitude) > 180) return null;
  const accuracy = finite(payload.accuracy);
  return {
    latitude,
    longitude,
    title: trimmedString(payload.title),
    address: trimmedString(payload.address),
    accuracy: accuracy !== null && accuracy >= 0 ? accuracy : null,
  };
}

/** A page snapshot: the page's `url` and `title`. */
export function pageSnapshotOf(payload: AnyRecord): { url: string; title: string } {
  return { url: trimmedString(payload.url), title: trimmedString(payload.title) };
}
