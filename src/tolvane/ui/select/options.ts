// QzSelect's options: normalising records, local filtering, the remote request and merging of pages.
import { firstFilled, isFilled } from '../../../lib/values';
import { UI_TEXTS } from '../texts';

export type QzSelectId = string | number;

export interface QzSelectOption {
  id: QzSelectId;
  label: string;
  image?: string;
  color?: string;
  [field: string]: unknown;
}

export type QzSelectSource = string | number | boolean | Record<string, unknown>;

export function normalizeOption(item: QzSelectSource): QzSelectOption {
  if (typeof item === 'string' || typeof item === 'number') return { id: item, label: String(item) };
  if (typeof item === 'boolean') return { id: String(item), label: String(item) };
  if (!item || typeof item !== 'object') throw new Error(UI_TEXTS.selectIdRequired);
  const rawId = firstFilled(item.id, item.value, item.key);
  if (rawId === undefined) throw new Error(UI_TEXTS.selectIdRequired);
  const id: QzSelectId = typeof rawId === 'number' ? rawId : String(rawId);
  const label = firstFilled(item.label, item.text, item.name, item.title);
  const image = firstFilled(item.image, item.avatar, item.iconUrl);
  const color = firstFilled(item.color, item.colorCode);
  return {
    ...item,
    id,
    label: label === undefined ? String(id) : String(label),
    ...(image !== undefined ? { image: String(image) } : {}),
    ...(color !== undefined ? { color: String(color) } : {}),
  };
}

/** Local options: one bad record drops the whole list (logged), so a half list never shows. */
export function normalizeLocalOptions(items: readonly QzSelectSource[] | null | undefined): QzSelectOption[] {
  if (!items) return [];
  try {
    return items.map(normalizeOption);
  } catch (error) {
    console.error(UI_TEXTS.selectLocalFailed, error);
    return [];
  }
}

export function filterOptions(options: QzSelectOption[], search: string): QzSelectOption[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return options;
  return options.filter((option) => {
    const text = option.text;
    return (
      option.label.toLowerCase().includes(needle) || (typeof text === 'string' && text.toLowerCase().includes(needle))
    );
  });
}

export function sameId(a: QzSelectId, b: QzSelectId): boolean {
  return String(a) === String(b);
}

/** Merges lists by id: a later option replaces an earlier one in its place. */
export function mergeOptions(...lists: QzSelectOption[][]): QzSelectOption[] {
  const order: string[] = [];
  const byId = new Map<string, QzSelectOption>();
  for (const list of lists) {
    for (const option of list) {
      const key = String(option.id);
      if (!byId.has(key)) order.push(key);
      byId.set(key, option);
    }
  }
  return order.map((key) => byId.get(key) as QzSelectOption);
}

export interface QzSelectApiConfig {
  url: string;
  method?: string;
  params?: Record<string, unknown>;
  pageParam?: string;
  searchParam?: string;
  valueParam?: string;
  limitParam?: string;
  limit?: number;
  mapResponse?: (body: unknown) => unknown;
}

export interface RemoteRequest {
  page: number;
  search: string;
  initialIds: QzSelectId[];
}

function emptyParam(value: unknown): boolean {
  return !isFilled(value);
}

export function buildRemoteUrl(config: QzSelectApiConfig, request: RemoteRequest, origin: string): string {
  const url = new URL(config.url, origin);
  const query = url.searchParams;
  for (const [name, value] of Object.entries(config.params ?? {})) {
    if (Array.isArray(value)) {
      for (const entry of value) if (!emptyParam(entry)) query.append(name, String(entry));
    } else if (!emptyParam(value)) {
      query.set(name, String(value));
    }
  }
  query.set(config.pageParam ?? 'page', String(request.page));
  if (config.limitParam && typeof config.limit === 'number' && config.limit > 0) {
    query.set(config.limitParam, String(Math.floor(config.limit)));
  }
  const search = request.search.trim();
  if (search) {
    const searchParam = config.searchParam ?? 'search';
    query.set(searchParam, search);
    if (!query.has('q')) query.set('q', search);
  }
  if (request.page === 1 && request.initialIds.length) {
    const valueParam = config.valueParam ?? 'value';
    query.set(
      valueParam,
      request.initialIds.length === 1 ? String(request.initialIds[0]) : JSON.stringify(request.initialIds),
    );
  }
  return url.toString();
}

export interface RemotePage {
  items: QzSelectOption[];
  value: QzSelectOption[];
  hasMore: boolean;
}

function asList(value: unknown): QzSelectSource[] {
  if (Array.isArray(value)) return value as QzSelectSource[];
  if (value === undefined || value === null) return [];
  return [value as QzSelectSource];
}

export function readRemotePage(body: unknown): RemotePage {
  if (Array.isArray(body)) {
    const items = body.map((item) => normalizeOption(item as QzSelectSource));
    return { items, value: [], hasMore: items.length > 0 };
  }
  if (body && typeof body === 'object') {
    const record = body as Record<string, unknown>;
    if ('items' in record) {
      const items = asList(record.items).map(normalizeOption);
      const value = asList(record.value).map(normalizeOption);
      const flag = record.hasMore ?? record.has_more;
      return { items, value, hasMore: flag !== undefined && flag !== null ? Boolean(flag) : items.length > 0 };
    }
    return { items: [normalizeOption(record)], value: [], hasMore: true };
  }
  return { items: [], value: [], hasMore: false };
}
