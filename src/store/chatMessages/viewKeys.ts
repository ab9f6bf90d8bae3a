// A view is one chat under one filter; its key is the chat and the normalised filter.
import type { AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import type { TimelineView, ViewQuery } from './model';

function normalizedFilter(query: ViewQuery | undefined) {
  const q =
    typeof query?.q === 'string'
      ? query.q.trim()
      : query?.q === undefined || query?.q === null
        ? ''
        : String(query.q).trim();
  const tags = Array.isArray(query?.tag_ids)
    ? (query.tag_ids as unknown[])
        .map(Number)
        .filter((value) => Number.isFinite(value))
        .sort((a, b) => a - b)
    : [];
  const mode = query?.tag_mode === undefined || query?.tag_mode === null ? '' : String(query.tag_mode);
  return { q: q || null, tag_ids: tags.length ? tags : null, tag_mode: mode || null };
}

export function isEmptyFilter(query: ViewQuery | undefined): boolean {
  const filter = normalizedFilter(query);
  return filter.q === null && filter.tag_ids === null && filter.tag_mode === null;
}

export function messageViewKey(chatId: unknown, query?: ViewQuery): string {
  return `${toSessionKey(chatId)}|${JSON.stringify(normalizedFilter(query))}`;
}

export function filterFields(query: ViewQuery | undefined): AnyRecord {
  const filter = normalizedFilter(query);
  const out: AnyRecord = {};
  if (filter.q !== null) out.q = filter.q;
  if (filter.tag_ids !== null) out.tag_ids = filter.tag_ids;
  if (filter.tag_mode !== null) out.tag_mode = filter.tag_mode;
  return out;
}

/** Whether a new message joins a view: never a text search; a tag filter only when the tags match. */
export function joinsView(view: TimelineView, tagIds: number[]): boolean {
  const filter = normalizedFilter(view.query);
  if (filter.q !== null) return false;
  if (filter.tag_ids === null) return true;
  const own = new Set(tagIds);
  return filter.tag_mode === 'all'
    ? filter.tag_ids.every((id) => own.has(id))
    : filter.tag_ids.some((id) => own.has(id));
}
