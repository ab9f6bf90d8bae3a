// The in-chat search's rules: what is searchable, the backend's results, the fallback over the loaded messages,
// stepping through results, and the bar's counter, hint and empty state.
import { normalizeKeyboard } from '../../api/decoders/keyboard';
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPresent, scalarText } from '../../lib/values';
import { EMPTY_TEXTS, SEARCH_TEXTS as T, type EmptyState } from './texts';

export const SEARCH_FILTERS = ['all', 'files', 'links', 'images'] as const;
export type SearchFilter = (typeof SEARCH_FILTERS)[number];
export type SearchStatus = 'idle' | 'loading' | 'success' | 'empty' | 'error';
export const MIN_QUERY = 2;

export interface MatchRange {
  start: number;
  length: number;
}

export interface SearchResult {
  messageId: number;
  chatMessageId: number;
  label: string;
  kind: SearchFilter;
  source: 'server' | 'local';
  date: string;
  matchTypes: string[];
  matchRanges: MatchRange[];
  links: string[];
  fileNames: string[];
}

export function isSearchable(query: string, filter: SearchFilter): boolean {
  return filter !== 'all' || query.trim().length >= MIN_QUERY;
}

const positive = (value: unknown) => {
  const number = Number(value);
  return Number.isSafeInteger(number) && number > 0 ? number : 0;
};
const texts = (value: unknown) =>
  Array.isArray(value) ? value.map((item) => scalarText(item).trim()).filter(Boolean) : [];
const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();

export function uniqueResults(results: readonly SearchResult[]): SearchResult[] {
  const seen = new Set<number>();
  return results.filter((result) => !seen.has(result.messageId) && (seen.add(result.messageId), true));
}

function rangesOf(value: unknown): MatchRange[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    const range = asRecord(item);
    const start = Number(range?.start);
    const length = Number(range?.length);
    return Number.isFinite(start) && start >= 0 && Number.isFinite(length) && length > 0 ? [{ start, length }] : [];
  });
}

function serverFileNames(item: AnyRecord): string[] {
  const given = texts(item.file_names);
  if (given.length) return given;
  if (!Array.isArray(item.files)) return [];
  return item.files
    .map((file) => asRecord(file) ?? {})
    .map((file) =>
      [file.name, file.title, file.original_name, file.filename, file.url]
        .map((v) => scalarText(v).trim())
        .find(Boolean),
    )
    .filter((name): name is string => !!name);
}

function serverLabel(item: AnyRecord, filter: SearchFilter, matchTypes: string[], fileNames: string[]): string {
  const snippet = collapse(scalarText(firstPresent(item.snippet, item.excerpt, item.text)));
  if (snippet) return snippet.length > 100 ? `${snippet.slice(0, 99)}…` : snippet;
  if (filter === 'images' || matchTypes.includes('image')) return T.image;
  if (filter === 'links' || matchTypes.includes('link')) return T.link;
  if (fileNames.length) return T.file(fileNames[0]);
  return T.message;
}

/** A page of `messages/search`: its results, the cursor of the next page and whether one exists. */
export function serverPageOf(answer: unknown, filter: SearchFilter) {
  const root = asRecord(answer) ?? {};
  const list = Array.isArray(root.data) ? root.data : Array.isArray(root.results) ? root.results : [];
  const results: SearchResult[] = [];
  for (const value of list) {
    const item = asRecord(value);
    const messageId = positive(firstPresent(item?.message_id, item?.messageId));
    if (!item || !messageId) continue;
    const matchTypes = texts(item.match_types);
    const fileNames = serverFileNames(item);
    results.push({
      messageId,
      chatMessageId: positive(firstPresent(item.chat_message_id, item.chatMessageId)),
      label: serverLabel(item, filter, matchTypes, fileNames),
      kind: filter,
      source: 'server',
      date: scalarText(item.date),
      matchTypes,
      matchRanges: rangesOf(item.match_ranges),
      links: texts(item.links),
      fileNames,
    });
  }
  const cursor = scalarText(firstPresent(root.next_cursor, root.nextCursor)).trim();
  const flag = firstPresent(root.has_more, root.hasMore);
  return { results: uniqueResults(results), cursor, hasMore: (flag === true || flag === 1) && cursor !== '' };
}

// ---- the local fallback --------------------------------------------------------------------------------------

const LINK = /https?:\/\/[^\s<>"']+/gi;

function fileNameOf(file: AnyRecord): string {
  const name = scalarText(firstPresent(file.name, file.alt_text, file.url)).trim();
  if (!name.includes('/')) return name;
  const last = name.split('/').filter(Boolean).pop() ?? '';
  try {
    return decodeURIComponent(last) || 'file';
  } catch {
    return last || 'file';
  }
}

const fileType = (file: AnyRecord) => scalarText(firstPresent(file.type, file.type_file, file.kind)).trim() || 'doc';

function buttonsOf(message: AnyRecord): Array<{ url: string; text: string }> {
  const keyboard = normalizeKeyboard(message.keyboard);
  if (!keyboard || keyboard.type !== 'inline') return [];
  return keyboard.rows.flat().flatMap((button) => {
    const action = asRecord(button.action) ?? {};
    const url = scalarText(
      firstPresent(button.url, button.link, button.href, action.url, action.link, action.href),
    ).trim();
    if (!url) return [];
    return [{ url, text: scalarText(firstPresent(button.text, button.label, button.title)).trim() || url }];
  });
}

function localLabel(text: string, query: string, filter: SearchFilter, links: string[], fileNames: string[]): string {
  const flat = collapse(text);
  if (!flat) {
    if (filter === 'images') return T.image;
    if (filter === 'links') return links[0] ?? T.link;
    return fileNames.length ? T.file(fileNames[0]) : T.message;
  }
  const at = query ? flat.toLowerCase().indexOf(query) : -1;
  if (at < 0) return flat.length > 90 ? `${flat.slice(0, 89)}…` : flat;
  const from = Math.max(0, at - 34);
  const to = Math.min(flat.length, at + query.length + 56);
  return `${from > 0 ? '…' : ''}${flat.slice(from, to)}${to < flat.length ? '…' : ''}`;
}

const MATCH_TYPE: Record<SearchFilter, string> = { all: 'text', files: 'file', images: 'image', links: 'link' };

/** Results among the loaded messages, newest first, for when the backend search fails. */
export function localResults(messages: readonly AnyRecord[], queryText: string, filter: SearchFilter): SearchResult[] {
  const query = queryText.trim().toLowerCase();
  if (filter === 'all' && query.length < MIN_QUERY) return [];
  const results: SearchResult[] = [];
  for (const message of messages) {
    const messageId = positive(message.id);
    if (!messageId) continue;
    const text = scalarText(message.text);
    const lower = text.toLowerCase();
    const files = (Array.isArray(message.files) ? message.files : [])
      .map((f) => asRecord(f))
      .filter((f): f is AnyRecord => !!f);
    const fileNames = files.map(fileNameOf).filter(Boolean);
    const buttons = buttonsOf(message);
    const links = [...(text.match(LINK) ?? []), ...buttons.map((button) => button.url)];
    const has = (values: string[]) => values.some((value) => value.toLowerCase().includes(query));
    let found: boolean;
    if (filter === 'all') found = lower.includes(query);
    else if (filter === 'files')
      found = files.some((f) => fileType(f) !== 'img') && (!query || lower.includes(query) || has(fileNames));
    else if (filter === 'images')
      found = files.some((f) => fileType(f) === 'img') && (!query || lower.includes(query) || has(fileNames));
    else found = links.length > 0 && (!query || lower.includes(query) || has(links) || has(buttons.map((b) => b.text)));
    if (!found) continue;
    results.push({
      messageId,
      chatMessageId: positive(firstPresent(message.chat_message_id, message.chatMessageId)),
      label: localLabel(text, query, filter, links, fileNames),
      kind: filter,
      source: 'local',
      date: scalarText(message.date),
      matchTypes: [MATCH_TYPE[filter]],
      matchRanges: [],
      links,
      fileNames,
    });
  }
  return results.sort((a, b) => b.chatMessageId - a.chatMessageId || b.messageId - a.messageId);
}

// ---- stepping and the bar --------------------------------------------------------------------------------------

export function stepIndex(index: number, count: number, direction: 'next' | 'previous'): number {
  if (count === 0) return -1;
  if (direction === 'next') return index < 0 ? 0 : (index + 1) % count;
  return index < 0 ? count - 1 : (index - 1 + count) % count;
}

export function keptIndex(index: number, count: number): number {
  if (index >= 0 && index < count) return index;
  return count > 0 ? 0 : -1;
}

export function counterText(index: number, count: number, hasMore: boolean): string {
  if (count === 0) return '0 / 0';
  return `${index < 0 ? 1 : index + 1} / ${count}${hasMore ? '+' : ''}`;
}

export interface BarState {
  query: string;
  filter: SearchFilter;
  status: SearchStatus;
  count: number;
  hasMore: boolean;
  loadingMore: boolean;
  localCount: number;
  tagLabel: string;
}

export const scopeTextOf = (tagLabel: string) => (tagLabel ? T.scopeTag(tagLabel) : T.scopeAll);

export function emptyStateOf(state: BarState): EmptyState {
  const query = state.query.trim();
  if (state.filter === 'all' && query.length === 1) return EMPTY_TEXTS.short;
  if (state.filter === 'all' && !query) return EMPTY_TEXTS.none;
  if (state.status === 'loading') return EMPTY_TEXTS.loading;
  if (state.status === 'error') return state.localCount > 0 ? EMPTY_TEXTS.errorLocal : EMPTY_TEXTS.error;
  if (state.filter !== 'all') {
    const [found, none, description] = EMPTY_TEXTS[state.filter];
    return query
      ? { title: found, description: `Нет ${kindWord(state.filter)}, совпадающих с «${query}».` }
      : { title: none, description };
  }
  return query
    ? { title: 'Ничего не найдено', description: `В истории чата нет сообщения по запросу «${query}».` }
    : { title: 'Ничего не найдено', description: 'Измените запрос или фильтр поиска.' };
}

const kindWord = (filter: 'files' | 'links' | 'images') =>
  filter === 'files' ? 'файлов' : filter === 'links' ? 'ссылок' : 'изображений';

export function hintOf(state: BarState): string {
  const query = state.query.trim();
  if (state.filter === 'all' && query.length === 1) return T.minChars;
  if (state.filter === 'all' && !query) return '';
  const scope = scopeTextOf(state.tagLabel);
  if (state.status === 'loading') return state.tagLabel ? T.loadingTag(scope) : T.loadingAll;
  if (state.loadingMore) return T.loadingMore;
  if (state.status === 'error') return state.localCount > 0 ? T.errorWithLocal : T.error;
  if (state.count === 0) return emptyStateOf(state).title;
  if (state.hasMore) return T.foundMore(state.count);
  return state.tagLabel ? T.searchTag(scope) : T.searchAll;
}

/** Today the hour and minute, else day, month and year, each with two digits. */
export function resultDateText(date: string, now = new Date()): string {
  const text = date.trim();
  if (!text) return '';
  const parsed = new Date(/[zZ]|[+-]\d\d:?\d\d$/.test(text) ? text : text.replace(' ', 'T'));
  if (Number.isNaN(parsed.getTime())) return '';
  const sameDay = parsed.toDateString() === now.toDateString();
  return sameDay
    ? parsed.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit' })
    : parsed.toLocaleDateString('ru-RU', { day: '2-digit', month: '2-digit', year: '2-digit' });
}

const FILTER_MATCH: Record<string, string> = { files: 'file', images: 'image', links: 'link', all: 'text' };

/** The result's match types as chip texts, each once. */
export function matchChipsOf(matchTypes: readonly string[]): string[] {
  const chips = matchTypes.map((type) => {
    const key = FILTER_MATCH[type] ?? type;
    return T.matchTypes[key] ?? type;
  });
  return [...new Set(chips)];
}
