// The header's data, as plain functions: the unread badge, channel facets (completed with the staff member's own
// channels), whether the channel toolbar applies, the list views and the tag colours.
import { asRecord, type AnyRecord } from '../../api/records';
import type { ChannelHealthSummary } from '../../api/decoders/conversationStatus';
import { pluralRu } from '../../lib/values';

const text = (value: unknown): string =>
  typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
const count = (value: unknown): number => {
  const n = Number(value);
  return Number.isFinite(n) && n > 0 ? Math.floor(n) : 0;
};

/** The unread badge of a summary: capped messages, else messages, else chats; null when empty or "0". */
export function unreadBadgeOf(summary: unknown): string | null {
  const record = asRecord(summary);
  if (!record) return null;
  for (const key of ['messages_count_capped', 'messages_count', 'chats_count']) {
    const value = text(record[key]);
    if (value) return value === '0' ? null : value;
  }
  return null;
}

export interface FacetConnector {
  channel_account_uuid: string;
  title: string;
  chats_count: number;
  unread_chats_count?: number;
  unread_messages_count?: number;
}

export interface ChannelFacet {
  key: string;
  channel: string;
  provider: string;
  title: string;
  icon: string;
  chats_count: number;
  unread_messages_count: number;
  connectors: FacetConnector[];
}

function readConnector(value: unknown): FacetConnector | null {
  const record = asRecord(value);
  const uuid = text(record?.channel_account_uuid);
  if (!record || !uuid) return null;
  return {
    channel_account_uuid: uuid,
    title: text(record.title),
    chats_count: count(record.chats_count),
    unread_messages_count: count(record.unread_messages_count),
  };
}

export function readFacets(values: unknown): ChannelFacet[] {
  if (!Array.isArray(values)) return [];
  const facets: ChannelFacet[] = [];
  for (const value of values) {
    const record = asRecord(value);
    if (!record) continue;
    const channel = text(record.channel);
    const key = text(record.key) || channel;
    if (!key) continue;
    facets.push({
      key,
      channel,
      provider: text(record.provider),
      title: text(record.title) || key,
      icon: text(record.icon),
      chats_count: count(record.chats_count),
      unread_messages_count: count(record.unread_messages_count),
      connectors: Array.isArray(record.connectors)
        ? (record.connectors.map(readConnector).filter(Boolean) as FacetConnector[])
        : [],
    });
  }
  return facets;
}

/** Every operator channel of a facet's channel and provider adds a connector; the facet's own stay, retitled. */
export function completeFacets(facets: ChannelFacet[], operatorChannels: unknown[]): ChannelFacet[] {
  const channels = operatorChannels.map(asRecord).filter((entry): entry is AnyRecord => entry !== null);
  return facets.map((facet) => {
    const mine = channels.filter(
      (entry) =>
        text(entry.channel).toLowerCase() === facet.channel.toLowerCase() &&
        text(entry.provider).toLowerCase() === facet.provider.toLowerCase() &&
        text(entry.channel_account_uuid),
    );
    if (!mine.length) return facet;
    const own = new Map(facet.connectors.map((connector) => [connector.channel_account_uuid, connector]));
    const added: FacetConnector[] = [];
    for (const entry of mine) {
      const uuid = text(entry.channel_account_uuid);
      if (added.some((connector) => connector.channel_account_uuid === uuid)) continue;
      const name = text(entry.username) || text(entry.account_id);
      const existing = own.get(uuid);
      if (existing) {
        added.push(name && name !== existing.title ? { ...existing, title: name } : existing);
        own.delete(uuid);
      } else {
        added.push({
          channel_account_uuid: uuid,
          title: name || text(entry.title) || uuid,
          chats_count: 0,
          unread_chats_count: 0,
          unread_messages_count: 0,
        });
      }
    }
    return { ...facet, connectors: [...added, ...own.values()] };
  });
}

/** Two facets, or one facet with two connectors, make the toolbar worth showing. */
export function channelToolbarApplies(facets: ChannelFacet[], canToggle: boolean): boolean {
  return canToggle && (facets.length >= 2 || facets.some((facet) => facet.connectors.length >= 2));
}

export interface ListViewItem {
  code: string;
  label: string;
  default: boolean;
}

export function readListViews(values: unknown): ListViewItem[] {
  if (!Array.isArray(values)) return [];
  return values
    .map(asRecord)
    .filter((entry): entry is AnyRecord => entry !== null && text(entry.code) !== '')
    .map((entry) => ({
      code: text(entry.code),
      label: text(entry.label) || text(entry.code),
      default: entry.default === true,
    }));
}

export interface ListTag {
  id: number;
  name: string;
  color: string;
  description: string;
  count: number | null;
}

export function readTags(values: unknown): ListTag[] {
  if (!Array.isArray(values)) return [];
  const tags: ListTag[] = [];
  for (const value of values) {
    const record = asRecord(value);
    const id = Number(record?.id);
    if (!record || !Number.isInteger(id) || id <= 0) continue;
    const counted = Number(record.count);
    tags.push({
      id,
      name: text(record.name) || `#${id}`,
      color: text(record.color),
      description: text(record.description),
      count: record.count !== undefined && record.count !== null && Number.isFinite(counted) ? counted : null,
    });
  }
  return tags;
}

export interface TagColors {
  background: string;
  text: string;
  dot: string;
}

const PALETTE = new Map<string, TagColors>(
  (
    [
      ['blue', '#CDE6FF', '#0A45A3', '#1677FF'],
      ['yellow', '#FFF199', '#664B00', '#E6B800'],
      ['red', '#FFCCD5', '#8A001F', '#EA3A3D'],
      ['volcano', '#FFC1A6', '#7C1A00', '#E0581A'],
      ['purple', '#E5C8FF', '#2A0A6B', '#5E22B2'],
      ['orange', '#FFD8A3', '#7A3900', '#E07A1A'],
      ['magenta', '#FFC2D9', '#7A004F', '#D61E87'],
      ['lime', '#EEFF87', '#2E5C00', '#A7E21A'],
      ['green', '#C7F3A2', '#0E4A00', '#3CAA23'],
      ['gold', '#FFE08A', '#6E3E00', '#D58B06'],
      ['geek_blue', '#C3D4FF', '#0A187A', '#2A49C7'],
      ['cyan', '#9EF0E1', '#004D54', '#0EA5A8'],
      ['teal', '#F2E2C9', '#4A2E0A', '#C08A3B'],
      ['rose', '#D3F8E2', '#104D31', '#36C78C'],
      ['slate', '#E6E0DA', '#3B332B', '#A4968A'],
    ] as const
  ).map(([name, background, fore, dot]) => [name, { background, text: fore, dot }]),
);

/** A palette name or a "#" colour of 3 or 6 hex digits; anything else is slate. */
export function tagColorsOf(color: string): TagColors {
  const palette = PALETTE.get(color.trim().toLowerCase());
  if (palette) return palette;
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(color.trim());
  if (!hex) return PALETTE.get('slate') as TagColors;
  const digits = hex[1].length === 3 ? [...hex[1]].map((d) => d + d).join('') : hex[1];
  const [r, g, b] = [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16));
  const fore = (299 * r + 587 * g + 114 * b) / 1000 >= 160 ? '#333333' : '#ffffff';
  return { background: `#${digits}`, text: fore, dot: fore };
}

/** How many chips fit one row, leaving room for the "more" chip when not all fit (8 px gaps). */
export function fittingChipCount(widths: number[], rowWidth: number, moreWidth: number): number {
  let used = 0;
  let fit = 0;
  for (const width of widths) {
    const next = used + (fit ? 8 : 0) + width;
    if (next > rowWidth) break;
    used = next;
    fit += 1;
  }
  if (fit === widths.length) return fit;
  while (fit > 0) {
    const kept = widths.slice(0, fit).reduce((sum, width) => sum + width, 0) + (fit - 1) * 8;
    if (kept + 8 + moreWidth <= rowWidth) return fit;
    fit -= 1;
  }
  return moreWidth <= rowWidth ? 0 : -1;
}

/** "2 канала не работают" when every problem channel is down, else "2 канала с проблемами". */
export function channelHealthText(summary: ChannelHealthSummary): string {
  const n = summary.problemCount;
  if (summary.allDown) return `${n} ${pluralRu(n, ['канал не работает', 'канала не работают', 'каналов не работают'])}`;
  return `${n} ${pluralRu(n, ['канал', 'канала', 'каналов'])} с проблемами`;
}

/** How long a channel has had its state: nothing under 2 minutes, then minutes, hours or days. */
export function healthSinceText(since: number | null, now: number): string {
  if (since === null) return '';
  const minutes = Math.floor((now - since) / 60_000);
  if (minutes < 2) return '';
  if (minutes < 60) return `${minutes} мин`;
  if (minutes < 24 * 60) return `${Math.floor(minutes / 60)} ч`;
  return `${Math.floor(minutes / (24 * 60))} дн`;
}
