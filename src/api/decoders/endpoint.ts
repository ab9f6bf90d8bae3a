// The delivery endpoint decoder: a conversation's endpoints (from the window record or the endpoints answers) as
// the options of the delivery-channel bar, and the participant they are for.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstText, flagOn, positiveNumber, scalarText } from '../../lib/values';
import { participantIdentityOf } from './chat';
import { windowParticipantsOf } from './chatWindow';

export interface EndpointOption {
  key: string;
  channel_account_uuid: string;
  channel: string;
  provider: string;
  kind: string;
  account: string;
  title: string;
  is_verified: boolean;
  is_default: boolean;
  endpoint_id: number | null;
  endpoint_key: string;
  route_id: number | null;
  transport_route_key: string;
  selection_key: string;
  selection_mode: string;
  channel_icon: string;
  connector_status: string;
  connector_active: boolean | null;
  last_interaction_at?: unknown;
  route_last_used_at?: unknown;
}

export interface Participant {
  person_id: number | null;
  identity_id: number | null;
}

/** A finite number of anything `Number()` reads but null, undefined and ''; else null. */
export function numberOrNull(value: unknown): number | null {
  if (value === null || value === undefined || value === '') return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

/** The customer the window record's participants name (else a user, else anyone but a bot), with its ids. */
export function participantOf(chatData: unknown): Participant {
  const list = windowParticipantsOf(asRecord(chatData) ?? {})
    .map(asRecord)
    .filter((entry): entry is AnyRecord => entry !== null);
  const found =
    list.find((entry) => entry.role === 'customer') ??
    list.find((entry) => entry.role === 'user') ??
    list.find((entry) => entry.role !== 'bot') ??
    list[0];
  if (!found) return { person_id: null, identity_id: null };
  return {
    person_id: numberOrNull(found.person_id),
    identity_id: numberOrNull(participantIdentityOf(found)),
  };
}

/** One delivery endpoint of the backend as an option of the bar; null when a required field is missing. */
export function optionOf(raw: unknown, refreshed = false): EndpointOption | null {
  const entry = asRecord(raw);
  if (!entry) return null;
  const required = ['channel_account_uuid', 'channel', 'provider', 'kind', 'account'].map((key) =>
    scalarText(entry[key]),
  );
  if (required.some((value) => !value)) return null;
  const [channel_account_uuid, channel, provider, kind, account] = required;
  const route_id = positiveNumber(Number(entry.route_id)) ?? null;
  const transport_route_key = scalarText(entry.transport_route_key);
  const selection_key = scalarText(entry.selection_key) || transport_route_key;
  const key =
    selection_key ||
    transport_route_key ||
    (route_id !== null ? `route:${route_id}` : `legacy:${[channel_account_uuid, kind, account].join('|')}`);
  const activeRaw = entry.connector_active ?? entry.connector_is_active;
  const option: EndpointOption = {
    key,
    channel_account_uuid,
    channel,
    provider,
    kind,
    account,
    title: scalarText(entry.title),
    is_verified: flagOn(entry.is_verified),
    is_default: flagOn(entry.is_default),
    endpoint_id: numberOrNull(entry.endpoint_id),
    endpoint_key: scalarText(entry.endpoint_key),
    route_id,
    transport_route_key,
    selection_key,
    selection_mode: scalarText(entry.selection_mode),
    channel_icon: scalarText(entry.channel_icon),
    connector_status: scalarText(entry.connector_status),
    connector_active: activeRaw === undefined || activeRaw === null ? null : flagOn(activeRaw),
  };
  if (refreshed) {
    option.last_interaction_at = entry.last_interaction_at;
    option.route_last_used_at = entry.route_last_used_at;
  }
  return option;
}

export function optionsOf(list: unknown, refreshed = false): EndpointOption[] {
  const items = Array.isArray(list) ? list : [];
  return items.map((entry) => optionOf(entry, refreshed)).filter((option): option is EndpointOption => !!option);
}

/** The options the chat record carries: an array, or a map from the person id to an array. */
export function chatEndpointsOf(chatData: unknown, personId: number | null): EndpointOption[] {
  const endpoints = asRecord(chatData)?.endpoints;
  if (Array.isArray(endpoints)) return optionsOf(endpoints);
  const map = asRecord(endpoints);
  if (!map || personId === null) return [];
  return optionsOf(map[String(personId)]);
}

/** The route an endpoint answer names: its transport route key, else its selection key; '' for none. */
export function routeKeyOf(answer: AnyRecord): string {
  return firstText(answer.transport_route_key, answer.selection_key) ?? '';
}

/** What an endpoint precheck confirmed for the chosen option. */
export interface VerifiedValues {
  endpoint_id: number;
  endpoint_key: string;
  route_id: number | null;
  channel_account_uuid: string;
  route_key: string;
}

/**
 * A precheck answer's confirmed values: its endpoint id (a finite number; null, '' or none give null for the whole),
 * endpoint key, route id (above 0, else null), channel account (else the one asked about) and route key.
 */
export function precheckVerifiedOf(answer: AnyRecord, askedAccount: string): VerifiedValues | null {
  const id = Number(answer.endpoint_id);
  if (answer.endpoint_id === null || answer.endpoint_id === '' || !Number.isFinite(id)) return null;
  return {
    endpoint_id: id,
    endpoint_key: scalarText(answer.endpoint_key),
    route_id: positiveNumber(Number(answer.route_id)) ?? null,
    channel_account_uuid: scalarText(answer.channel_account_uuid) || askedAccount,
    route_key: routeKeyOf(answer),
  };
}
