// The customer records of the side modules: the conversation's candidates, the person card, the visit of the
// conversation and the history timeline page.
import { asRecord, type AnyRecord } from '../../lib/object';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const numberOf = (value: unknown): number | null => {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value))) return Number(value);
  return null;
};
const list = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((item): item is AnyRecord => !!item) : [];

export interface CustomerCandidate {
  personId: number | null;
  /** The id the card and the history are asked for: `person_id`, else `userId`, else `id`. */
  loadId: number | null;
  userName: string;
  avatar: string;
  personObjectUuid: string;
}

function participantsOf(chatData: AnyRecord | null): AnyRecord[] {
  if (!chatData) return [];
  const session = asRecord(chatData.session);
  for (const value of [chatData.participants, session?.participants, chatData.participants_all]) {
    if (Array.isArray(value)) return list(value);
  }
  return [];
}

/** The non-bot participants other than the signed-in person (everyone when that is unknown). */
export function customerCandidatesOf(chatData: AnyRecord | null, myPersonId: number | null): CustomerCandidate[] {
  return participantsOf(chatData)
    .filter((user) => user.role !== 'bot')
    .filter((user) => myPersonId === null || numberOf(user.person_id) !== myPersonId)
    .map((user) => ({
      personId: numberOf(user.person_id),
      loadId: numberOf(user.person_id) ?? numberOf(user.userId) ?? numberOf(user.id),
      userName: text(user.userName) || text(user.user_name),
      avatar: text(user.avatar),
      personObjectUuid: text(user.person_object_uuid),
    }));
}

export interface CardUser {
  id: number | null;
  publicName: string;
  firstName: string;
  lastName: string;
  middleName: string;
  username: string;
  isOnline: boolean;
  lastOnline: string;
}

export interface CardIdentity {
  id: string;
  provider: string;
  externalId: string;
  username: string;
}

export interface CardEndpoint {
  id: string;
  key: string;
  connectorTitle: string;
  state: string;
}

export interface CustomerCard {
  user: CardUser;
  avatar: string;
  description: string;
  birthday: string;
  firstSeen: string;
  phoneLine: AnyRecord | null;
  noteCount: number;
  identities: CardIdentity[];
  endpoints: CardEndpoint[];
  raw: AnyRecord;
}

const truthy = (value: unknown) =>
  value === true ||
  value === 1 ||
  ['1', 'true', 'yes', 'on'].includes(
    String(value ?? '')
      .trim()
      .toLowerCase(),
  );

/** The card answer with the account's names filling the user's missing ones; null when it holds no user. */
export function customerCardOf(body: unknown): CustomerCard | null {
  const card = asRecord(body);
  const user = asRecord(card?.user);
  if (!card || !user) return null;
  const account = asRecord(user.account) ?? {};
  const pick = (key: string) => text(user[key]) || text(account[key]);
  const avatar = asRecord(card.avatar) ?? {};
  const profile = asRecord(card.profile) ?? {};
  const notes = asRecord(card.notes) ?? {};
  return {
    user: {
      id: numberOf(user.id),
      publicName: text(user.public_name),
      firstName: pick('first_name'),
      lastName: pick('last_name'),
      middleName: pick('middle_name'),
      username: pick('username'),
      isOnline: truthy(user.is_online),
      lastOnline: text(user.last_online_formatted),
    },
    avatar: text(avatar.small) || text(avatar.url),
    description: text(profile.description),
    birthday: text(profile.birthday),
    firstSeen: text(asRecord(card.summary)?.first_seen_at_formatted),
    phoneLine:
      list(card.channels).find((channel) => channel.channel === 'phone_call' && text(channel.channel_account_uuid)) ??
      null,
    noteCount: numberOf(notes.total) ?? list(notes.items).length,
    identities: list(card.identities).map((item) => ({
      id: String(item.id ?? ''),
      provider: text(item.provider),
      externalId: text(item.external_id) || String(item.external_id ?? ''),
      username: text(item.username),
    })),
    endpoints: list(card.endpoints).map((item) => ({
      id: String(item.id ?? ''),
      key: text(item.endpoint_key),
      connectorTitle: text(asRecord(item.connector)?.title),
      state: text(item.state) || String(item.state ?? ''),
    })),
    raw: card,
  };
}

export interface CustomerVisit {
  pageUrl: string;
  pageTitle: string;
  referrerUrl: string;
  utm: [string, string][];
  timezone: string;
  viewport: { width: number; height: number } | null;
  language: string;
}

/** The `visit` of a visit context answer (the envelope's `data` or the body itself); null without one. */
export function customerVisitOf(body: unknown): CustomerVisit | null {
  const record = asRecord(body);
  const visit = asRecord(record?.visit) ?? asRecord(asRecord(record?.data)?.visit);
  if (!visit) return null;
  const page = asRecord(visit.page) ?? {};
  const referrer = asRecord(visit.referrer) ?? {};
  const environment = asRecord(visit.environment) ?? {};
  const viewport = asRecord(environment.viewport);
  const utm = asRecord(referrer.utm) ?? {};
  const width = numberOf(viewport?.width);
  const height = numberOf(viewport?.height);
  return {
    pageUrl: text(page.url),
    pageTitle: text(page.title),
    referrerUrl: text(referrer.url),
    utm: Object.keys(utm)
      .filter((key) => utm[key] !== null && utm[key] !== undefined && String(utm[key]) !== '')
      .map((key) => [key, String(utm[key])]),
    timezone: text(environment.timezone),
    viewport: width !== null && height !== null ? { width, height } : null,
    language: text(environment.language),
  };
}

export interface HistoryItem {
  key: string;
  kind: string;
  title: string;
  summary: string;
  occurredAt: string;
  direction: string;
  source: string;
  status: string;
  recordings: string[];
  raw: AnyRecord;
}

export interface HistoryPagination {
  hasMore: boolean;
  nextCursorTime: string;
  nextCursorId: number | null;
}

export interface HistoryPage {
  person: AnyRecord | null;
  pagination: HistoryPagination | null;
  items: HistoryItem[];
}

function historyItemOf(item: AnyRecord, index: number): HistoryItem {
  return {
    key: item.id !== undefined && item.id !== null ? String(item.id) : `item-${index}`,
    kind: text(item.kind),
    title: text(item.title),
    summary: text(item.summary),
    occurredAt: text(item.occurred_at),
    direction: text(item.direction),
    source: text(item.source),
    status: text(item.status),
    recordings: list(item.assets)
      .filter((asset) => asset.type === 'call_recording' && text(asset.url) !== '')
      .map((asset) => text(asset.url)),
    raw: item,
  };
}

/** A timeline page; `pagination` is null when the answer has none. */
export function historyPageOf(body: unknown): HistoryPage {
  const record = asRecord(body) ?? {};
  const pagination = asRecord(record.pagination);
  return {
    person: asRecord(record.person),
    pagination: pagination
      ? {
          hasMore: pagination.has_more === true,
          nextCursorTime: text(pagination.next_cursor_time),
          nextCursorId: numberOf(pagination.next_cursor_id),
        }
      : null,
    items: list(record.items).map(historyItemOf),
  };
}

export interface CustomerContact {
  /** Null for a contact that is only shown (entered by the person or taken from the profile). */
  id: number | null;
  kind: string;
  value: string;
  label: string;
  preferred: boolean;
  active: boolean;
  source: string;
}

/** The contacts of a card or of the contact list answer (`contacts`). */
export function customerContactsOf(body: unknown): CustomerContact[] {
  const record = asRecord(body);
  const contacts = record?.contacts ?? asRecord(record?.data)?.contacts;
  return list(contacts).map((item) => ({
    id: numberOf(item.id),
    kind: text(item.kind).trim().toLowerCase() || 'other',
    value: text(item.value) || String(item.value ?? ''),
    label: text(item.label),
    preferred: truthy(item.preferred),
    active: !(item.is_active === 0 || item.is_active === '0' || item.is_active === false),
    source: text(item.source),
  }));
}
