// What the active chat's header takes from its row whenever a list answer holds that row.
import type { AnyRecord } from '../../../api/records';

export const ACTIVE_META_FIELDS = [
  'type',
  'chatName',
  'chatIcon',
  'users',
  'members_hidden',
  'members_count',
  'participants_count',
  'channel_account_uuid',
  'transport_binding',
  'transport_route',
  'providerIcon',
  'providerTitle',
  'providerCode',
  'providerProvider',
  'person_aggregate',
  'is_self_chat',
  'chat_kind',
  'self_chat',
  'bot_service_code',
  'bot_runtime',
] as const;

export function activeMetaOf(row: AnyRecord): AnyRecord {
  const meta: AnyRecord = {};
  for (const field of ACTIVE_META_FIELDS) meta[field] = row[field];
  return meta;
}
