// The card's pure readings: the header's name, subtitle and facts, the shown block order and the visit's rows.
import type { CustomerCandidate, CustomerCard, CustomerVisit } from '../../api/decoders/customer';
import { CARD_TEXTS as T } from './texts';

const joined = (parts: string[]) =>
  parts
    .map((part) => part.trim())
    .filter(Boolean)
    .join(' ');

export function cardNameOf(card: CustomerCard | null, participant: CustomerCandidate | null): string {
  const user = card?.user;
  return (
    user?.publicName.trim() ||
    (user ? joined([user.lastName, user.firstName, user.middleName]) : '') ||
    user?.username ||
    participant?.userName ||
    T.dash
  );
}

export function cardSubtitleOf(card: CustomerCard): string {
  const parts: string[] = [];
  if (card.user.isOnline) parts.push(T.online);
  else if (card.user.lastOnline) parts.push(T.wasOnline + card.user.lastOnline);
  if (card.firstSeen) parts.push(T.firstSeen + card.firstSeen);
  return parts.join(' · ');
}

export function localDateOf(value: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value.trim());
  const date = match ? new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3])) : new Date(value);
  return Number.isNaN(date.getTime()) ? value : date.toLocaleDateString();
}

export function cardFactsOf(card: CustomerCard): { label: string; value: string }[] {
  const facts: { label: string; value: string }[] = [];
  const fullName = joined([card.user.lastName, card.user.firstName, card.user.middleName]);
  if (fullName) facts.push({ label: T.fullName, value: fullName });
  if (card.birthday.trim()) facts.push({ label: T.birthday, value: localDateOf(card.birthday) });
  return facts;
}

/** The channel account of the card's phone line (`phone_call` channel), or "" without one. */
export function phoneLineAccountOf(card: CustomerCard | null): string {
  const account = card?.phoneLine?.channel_account_uuid;
  return typeof account === 'string' ? account.trim() : '';
}

/** The saved order's known ids first, then every other block in the default order. */
export function shownOrderOf(saved: readonly string[] | null, defaults: readonly string[]): string[] {
  const first = (saved ?? []).filter((id, index, all) => defaults.includes(id) && all.indexOf(id) === index);
  return [...first, ...defaults.filter((id) => !first.includes(id))];
}

function hostOf(value: string): string {
  try {
    return new URL(value).host || value;
  } catch {
    return value;
  }
}

function visitorTime(zone: string, now: Date): string {
  try {
    const time = new Intl.DateTimeFormat('ru-RU', { hour: '2-digit', minute: '2-digit', timeZone: zone }).format(now);
    return `${time} · ${zone}`;
  } catch {
    return zone;
  }
}

export interface VisitRow {
  label: string;
  value: string;
  /** The page row links to the page. */
  href?: string;
}

export function visitRowsOf(visit: CustomerVisit, now: Date): VisitRow[] {
  const rows: VisitRow[] = [];
  if (visit.pageUrl) rows.push({ label: T.visitPage, value: visit.pageTitle || visit.pageUrl, href: visit.pageUrl });
  if (visit.referrerUrl) rows.push({ label: T.visitFrom, value: hostOf(visit.referrerUrl) });
  if (visit.utm.length > 0) {
    const campaign = visit.utm.map(([key, value]) => `${key.replace(/^utm_/, '')}: ${value}`).join(' · ');
    rows.push({ label: T.visitCampaign, value: campaign });
  }
  if (visit.timezone) rows.push({ label: T.visitLocal, value: visitorTime(visit.timezone, now) });
  if (visit.viewport) {
    const size = `${visit.viewport.width}×${visit.viewport.height}`;
    rows.push({ label: T.visitScreen, value: visit.language ? `${size} · ${visit.language}` : size });
  }
  return rows;
}
