// The chat profile answer of the settings screens: who the user is, and the notification channels.
import { arrayAt, asRecord, type AnyRecord } from '../../lib/object';
import { firstText, scalarText } from '../../lib/values';

export interface ProfileEndpoint {
  key: string;
  uuid: string;
  connectMode: string;
  icon: string;
  title: string;
  fromItems: boolean;
}

export interface SettingsProfile {
  registered: boolean;
  firstName: string;
  name: string;
  avatar: string;
  avatarAlt: string;
  roleName: string;
  endpoints: ProfileEndpoint[];
  missingCount: number;
}

function endpointOf(value: unknown, fromItems: boolean, index: number): ProfileEndpoint | null {
  const record = asRecord(value);
  if (!record) return null;
  const channel = scalarText(record.channel);
  const title =
    firstText(
      record.account_title,
      record.account_username,
      channel.toUpperCase(),
      record.endpoint_key,
      record.channel_account_uuid,
    ) ?? 'Канал';
  const uuid = scalarText(record.channel_account_uuid);
  return {
    key: `${fromItems ? 'i' : 'm'}:${index}:${uuid || scalarText(record.id)}`,
    uuid,
    connectMode: scalarText(record.connect_mode),
    icon: scalarText(record.icon),
    title,
    fromItems,
  };
}

const endpointsOf = (list: unknown, fromItems: boolean): ProfileEndpoint[] =>
  (Array.isArray(list) ? list : [])
    .map((entry, index) => endpointOf(entry, fromItems, index))
    .filter((entry): entry is ProfileEndpoint => entry !== null);

export function decodeSettingsProfile(answer: AnyRecord | null): SettingsProfile {
  const body = answer ?? {};
  const user = asRecord(body.user);
  const image = asRecord(user?.image);
  const endpoints = asRecord(body.endpoints);
  const missing = arrayAt(endpoints, 'missing');
  return {
    registered: Boolean(body.registered) && user !== null,
    firstName: scalarText(user?.first_name),
    name: scalarText(user?.name),
    avatar: firstText(image?.small, user?.photo) ?? '',
    avatarAlt: firstText(image?.alt_text, user?.name) ?? 'avatar',
    roleName: scalarText(asRecord(user?.role)?.name),
    endpoints: [...endpointsOf(endpoints?.items, true), ...endpointsOf(missing, false)],
    missingCount: missing.length,
  };
}
