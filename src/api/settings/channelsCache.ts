// The page-wide list of the organisation's channels: null until the first successful load.
import { asRecord, type AnyRecord } from '../records';
import { chatSettingsApi } from './chatSettingsApi';

export interface SettingsChannel {
  channel_account_uuid: string;
  channel: string;
  provider: string;
  title: string;
  username: string;
  account_id: string;
  is_operator_channel: boolean;
}

const str = (value: unknown): string =>
  value === null || value === undefined ? '' : typeof value === 'object' ? '' : String(value);

/** Reads one settings channel row; a row without its uuid is dropped. */
export function decodeSettingsChannel(value: unknown): SettingsChannel | null {
  const record: AnyRecord | null = asRecord(value);
  if (!record) return null;
  const uuid = str(record.channel_account_uuid).trim();
  if (!uuid) return null;
  const flag = record.is_operator_channel;
  return {
    channel_account_uuid: uuid,
    channel: str(record.channel),
    provider: str(record.provider),
    title: str(record.title),
    username: str(record.username),
    account_id: str(record.account_id),
    is_operator_channel: Boolean(flag) && flag !== '0' && flag !== 'false',
  };
}

let list: SettingsChannel[] | null = null;
const listeners = new Set<() => void>();

function store(next: SettingsChannel[]): void {
  list = next;
  listeners.forEach((listener) => listener());
}

export const channelsCache = {
  get: (): SettingsChannel[] | null => list,
  find: (uuid: string): SettingsChannel | null => list?.find((row) => row.channel_account_uuid === uuid) ?? null,
  async refresh(): Promise<SettingsChannel[]> {
    const rows = await chatSettingsApi.channelsList();
    const next = rows.map(decodeSettingsChannel).filter((row): row is SettingsChannel => row !== null);
    store(next);
    return next;
  },
  patch(uuid: string, fields: Partial<SettingsChannel>): void {
    if (!list) return;
    store(list.map((row) => (row.channel_account_uuid === uuid ? { ...row, ...fields } : row)));
  },
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  },
  resetForTests(): void {
    list = null;
  },
};

/** Saves a channel's operator mode, writes the answered flag into the cache and answers it. */
export async function setChannelOperatorMode(uuid: string, isOperator: boolean): Promise<boolean> {
  const flag = await chatSettingsApi.channelOperatorSet(uuid, isOperator);
  channelsCache.patch(uuid, { is_operator_channel: flag });
  return flag;
}
