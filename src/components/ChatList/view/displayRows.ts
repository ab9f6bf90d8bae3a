// From the hook's rows to the rows the column shows: local filtering while a search loads, the self chat on top,
// the channel filter, the unread summary, sections, and a customer's chats grouped under one row.
import { isSelfChat } from '../../../api/chatRecord';
import {
  participantRoleOf,
  participantTitleOf,
  personTitleOf,
  rowChannelCodeOf,
  rowChannelProviderOf,
  rowConversationKindOf,
  rowListPrefsOf,
} from '../../../api/decoders/chat';
import { asRecord, type AnyRecord } from '../../../api/records';
import { scalarText } from '../../../lib/values';
import { localSearch, type ChatRow } from '../state/chatRows';
import { listRowKey } from './rowFormat';
import { LIST_VIEW_TEXTS as T } from './texts';

export type Rail = 'only' | 'first' | 'middle' | 'last';
export type Section = 'pinned' | 'regular';

export interface DisplayRow {
  key: string;
  row: ChatRow;
  section: Section;
  groupKey: string;
  rail?: Rail;
  /** On a group's first row: the number of the customer's other chats, whether any is unread, expanded state. */
  related?: { count: number; unread: boolean; expanded: boolean };
  /** A row without the row menu (a bot's session rows). */
  noMenu?: boolean;
}

// ---- channels ------------------------------------------------------------------------------------------------

const WEB_CHANNELS = new Set(['', 'web', 'dezavu', 'chat', 'internal', 'site', 'widget']);

/** "web", a channel, or a channel and its provider ("telegram:botapi"). */
export function channelKeyOf(row: AnyRecord): string {
  const code = rowChannelCodeOf(row).toLowerCase().replace(/\//g, ':');
  const [channel, ...rest] = code.split(':');
  if (WEB_CHANNELS.has(channel)) return 'web';
  const provider = (rowChannelProviderOf(row) || rest.join(':')).toLowerCase();
  return provider ? `${channel}:${provider}` : channel;
}

export function matchesChannelType(row: AnyRecord, channelType: string): boolean {
  const wanted = channelType.trim().toLowerCase().replace(/\//g, ':');
  if (!wanted) return true;
  const key = channelKeyOf(row);
  return key === wanted || key.split(':')[0] === wanted;
}

// ---- unread summary ------------------------------------------------------------------------------------------

export interface UnreadSummary {
  chats_count: number;
  messages_count: number;
  messages_count_capped: string;
  schema_ready: boolean;
}

export function displayUnreadSummary(
  rows: readonly AnyRecord[],
  hookSummary: AnyRecord | null,
  channelType: string,
): AnyRecord | null {
  if (!rows.length) return channelType ? null : hookSummary;
  let chats = 0;
  let messages = 0;
  let ready = !hookSummary || channelType !== '' ? true : hookSummary.schema_ready !== false;
  for (const row of rows) {
    const unread = asRecord(row.unread);
    if (!unread) continue;
    const count = Number(unread.count) || 0;
    if (!(count > 0 || unread.has_unread === true || unread.manually_marked === true)) continue;
    chats += 1;
    messages += Math.max(0, count);
    if (typeof unread.schema_ready === 'boolean') ready = ready && unread.schema_ready;
  }
  const shown = messages || chats;
  return {
    chats_count: chats,
    messages_count: messages,
    messages_count_capped: shown > 99 ? '99+' : String(shown),
    schema_ready: ready,
  };
}

// ---- customers -----------------------------------------------------------------------------------------------

const STAFF_ROLES = new Set(['admin', 'bot', 'manager', 'operator', 'owner', 'staff']);
const NOT_CUSTOMER_KINDS = new Set([
  'favorites',
  'self_chat',
  'bot_self',
  'private_bot',
  'private_support',
  'group',
  'external_group',
  'context_chat',
]);

function hasBot(row: AnyRecord): boolean {
  const code = scalarText(row.bot_service_code);
  if (code && code !== 'null' && code !== '0') return true;
  const runtime = row.bot_runtime;
  if (runtime && (typeof runtime !== 'object' || Object.keys(runtime).length > 0)) return true;
  if (Array.isArray(row.bots) && row.bots.length > 0) return true;
  const users = Array.isArray(row.users) ? (row.users as unknown[]) : [];
  return users.some((user) => participantRoleOf(asRecord(user) ?? {}) === 'bot');
}

function isCustomerChat(row: AnyRecord): boolean {
  if (isSelfChat(row) || row.type === 'group') return false;
  const kind = rowConversationKindOf(row);
  if (kind !== 'private_user' && NOT_CUSTOMER_KINDS.has(kind)) return false;
  return !hasBot(row);
}

export interface Customer {
  id: number;
  title: string;
}

export function customerOf(row: AnyRecord): Customer | null {
  if (!isCustomerChat(row)) return null;
  const aggregate = asRecord(row.person_aggregate);
  const aggregateId = Number(aggregate?.person_id);
  if (aggregate && aggregateId > 0 && !STAFF_ROLES.has(participantRoleOf(aggregate))) {
    const title = personTitleOf(aggregate) || `${T.customer}${aggregateId}`;
    return { id: aggregateId, title };
  }
  const users = (Array.isArray(row.users) ? (row.users as unknown[]) : [])
    .map((user) => asRecord(user) ?? {})
    .filter((user) => {
      const id = Number(user.person_id);
      const active = user.active === undefined || user.active === true || user.active === 1;
      return id > 0 && active && !STAFF_ROLES.has(participantRoleOf(user));
    });
  const rank = (user: AnyRecord) => {
    const role = participantRoleOf(user);
    return role === 'customer' ? 0 : role === 'user' || role === 'member' ? 1 : 2;
  };
  const best = [...users].sort((a, b) => rank(a) - rank(b))[0];
  if (!best) return null;
  const id = Number(best.person_id);
  const title = participantTitleOf(best) || `${T.customer}${id}`;
  return { id, title };
}

// ---- display rows --------------------------------------------------------------------------------------------

export interface DisplayOptions {
  searching: boolean;
  searchText: string;
  listLoading: boolean;
  searchFieldOpen: boolean;
  channelType: string;
  grouping: boolean;
  expandedGroups: ReadonlySet<string>;
}

function isPinned(row: AnyRecord): boolean {
  return rowListPrefsOf(row).is_pinned === true;
}

function hasUnread(row: AnyRecord): boolean {
  const unread = asRecord(row.unread) ?? {};
  return (Number(unread.count) || 0) > 0 || unread.has_unread === true || unread.manually_marked === true;
}

/** The rows after local filtering, the self chat move and the channel filter (steps before sectioning). */
export function visibleRows(rows: readonly ChatRow[], options: DisplayOptions): ChatRow[] {
  let out: ChatRow[] = [...rows];
  if (options.searching && options.listLoading && options.searchText.trim()) {
    const matching = localSearch(out, options.searchText, 'all', false);
    if (matching.length) out = matching;
  }
  if (options.searching || options.searchFieldOpen) {
    const self = out.findIndex((row) => isSelfChat(row));
    if (self > 0) out = [out[self], ...out.slice(0, self), ...out.slice(self + 1)];
  }
  if (options.channelType) out = out.filter((row) => matchesChannelType(row, options.channelType));
  return out;
}

export function buildDisplayRows(rows: readonly ChatRow[], options: DisplayOptions): DisplayRow[] {
  const sections: Array<[Section, ChatRow[]]> = options.searching
    ? [['regular', [...rows]]]
    : [
        ['pinned', rows.filter(isPinned)],
        ['regular', rows.filter((row) => !isPinned(row))],
      ];
  const out: DisplayRow[] = [];
  for (const [section, sectionRows] of sections) {
    const groups = new Map<string, ChatRow[]>();
    for (const row of sectionRows) {
      const customer = options.grouping ? customerOf(row) : null;
      const groupKey = customer ? `person:${customer.id}` : `session:${listRowKey(row)}`;
      const list = groups.get(groupKey);
      if (list) list.push(row);
      else groups.set(groupKey, [row]);
    }
    for (const [groupKey, members] of groups) {
      const base = `${section}|${groupKey}`;
      if (members.length === 1 || !options.grouping) {
        members.forEach((row, index) => out.push({ key: `${base}|${index}`, row, section, groupKey }));
        continue;
      }
      const [first, ...others] = members;
      const expanded = options.expandedGroups.has(groupKey);
      out.push({
        key: `${base}|primary`,
        row: first,
        section,
        groupKey,
        related: { count: others.length, unread: others.some(hasUnread), expanded },
      });
      if (!expanded) continue;
      others.forEach((row, index) => {
        const rail: Rail =
          others.length === 1 ? 'only' : index === 0 ? 'first' : index === others.length - 1 ? 'last' : 'middle';
        out.push({ key: `${base}|related:${index + 1}`, row, section, groupKey, rail });
      });
    }
  }
  return out;
}

export function emptyTextOf(options: {
  view: string;
  channelType: string;
  isUser: boolean;
  compact: boolean;
  selectionMode: boolean;
  featuredReported: boolean;
  featuredCount: number;
}): string {
  if (options.view === 'groups') return T.emptyGroups;
  if (options.channelType) return T.emptyChannel;
  const quiet =
    !options.isUser &&
    options.view === 'chats' &&
    !options.compact &&
    !options.selectionMode &&
    (!options.featuredReported || options.featuredCount > 0);
  return quiet ? '' : T.empty;
}
