// The chat list's state machine, kept outside React so it can be driven and tested without rendering:
// pages from `list`, per-scope memory and snapshots, frames and in-page events folded into rows, row actions.
// Only the latest request for the current query may change the state; older answers are dropped as stale.
import { normalizeChat } from '../../../api/chatRecord';
import { emptyDict } from '../../../lib/dict';
import { Emitter } from '../../../lib/emitter';
import { answerListPrefsOf, nextOffsetOf } from '../../../api/decoders/chat';
import { payloadOf } from '../../../api/decoders/envelope';
import { getApiErrorMessageOf } from './errorText';
import { asRecord, type AnyRecord } from '../../../api/records';
import { learnSessionKey, learnSessionKeys, toSessionKey } from '../../../api/sessionKeys';
import {
  belongsToScope,
  isFilteredQuery,
  LIST_TEXTS,
  listBodyOf,
  listPrefsOf,
  localSearch,
  mergeChatRow,
  nextListPrefs,
  patchRowsUnread,
  queryKeyOf,
  rowKey,
  setRowPrefs,
  snapshotKey,
  SNAPSHOT_MAX_ITEMS,
  sortChatList,
  tagsKeyOf,
  unreadCountOf,
  unreadSummaryOf,
  upsertChatRow,
  usableSnapshot,
  type ChatRow,
  type ChatScope,
  type ListContext,
  type ListPrefs,
  type ListQuery,
} from './chatRows';
import { createRefreshScheduler, serialRunner, type RefreshResult, type RefreshScheduler } from './refreshScheduler';
import { activeMetaOf } from './activeMeta';
import { foldFrames } from './frameFold';
import { ReconnectWatch } from './reconnectWatch';
import { dropExpiredTyping, type TypingEntry } from './typing';
import { PendingRowPatches, rowOfPatchEvent } from './rowPatches';

type Api = (body: AnyRecord, config?: AnyRecord) => Promise<AnyRecord>;

export interface ChatListDeps {
  list: Api;
  sessionListPrefsPatch: Api;
  sessionPinnedReorder: Api;
  sessionMarkRead: Api;
  sessionMarkUnread: Api;
  tagsList: (config: AnyRecord) => Promise<unknown[]>;
  readSnapshot: (key: string) => Promise<unknown>;
  writeSnapshot: (key: string, value: unknown) => Promise<unknown>;
  /** Every realtime frame in order; answers the unsubscribe function. */
  subscribeFrames: (subscriber: (frame: AnyRecord) => void) => () => void;
  /** Told when the frames of one store pass were all handed out: the list folds them then, together. */
  subscribeFrameEnds?: (listener: () => void) => () => void;
  activeChatId: () => string;
  patchActiveChatMeta: (chatId: string, meta: AnyRecord) => void;
  /** The start-up targets of the first load that allows auto-open. */
  performStartupTargets?: (answer: AnyRecord) => void;
  personId: () => number | null;
  /** The socket is open now (read when the list starts: a reopen after a drop reloads the first page). */
  socketConnected?: () => boolean;
  now?: () => number;
}

export interface ChatListState {
  chatList: ChatRow[];
  listFromCache: boolean;
  paging: AnyRecord | null;
  unreadSummary: AnyRecord | null;
  channelFacets: unknown[] | null;
  channelHealth: unknown;
  appliedChannelType: string;
  appliedChannelAccountUuid: string;
  listViews: unknown[];
  activeListView: string;
  requestedView: string;
  allTags: unknown[];
  selectedTagIds: number[];
  appliedTagIds: number[];
  match: string;
  unreadOnly: boolean;
  q: string;
  listLoading: boolean;
  listLoadingMore: boolean;
  listLoadFailed: boolean;
  listLoadError: string;
  bootstrapListReady: boolean;
  typingBySession: Record<string, TypingEntry>;
}

interface LoadOptions {
  append?: boolean;
  silent?: boolean;
  pageSize?: number;
  offset?: number;
  allowAutoOpen?: boolean;
  skipTags?: boolean;
}

const QUIET = { suppressErrorAlert: true, timeout: 20_000 };
const FILTER_DEBOUNCE_MS = 250;
const SNAPSHOT_QUIET_MS = 2000;

export class ChatListController {
  private current: ChatListState;
  /** Frames heard but not folded yet (until their pass ends, a microtask, or the next read of the state). */
  private waiting: AnyRecord[] = [];
  private readonly refreshForFrames = serialRunner(() => this.refreshChatList());
  private readonly changes = new Emitter<{ change: [] }>();
  private readonly deps: ChatListDeps;
  private scope: ChatScope;
  private channelType: string;
  private channelAccountUuid: string;
  private requestSeq = 0;
  private readonly inFlight = new Set<number>();
  private loadingOwner = 0;
  private loadingMoreOwner = 0;
  private appliedKey: string | null = null;
  private readonly fullByScope = new Map<ChatScope, ChatRow[]>();
  private lastFull: ChatRow[] = [];
  private readonly viewsByScope = new Map<ChatScope, { items: unknown[]; active: string }>();
  private autoOpenDone = false;
  private initialising = true;
  private scheduler: RefreshScheduler | null = null;
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private filterTimer: ReturnType<typeof setTimeout> | null = null;
  private snapshotTimer: ReturnType<typeof setTimeout> | null = null;
  private typingTimer: ReturnType<typeof setInterval> | null = null;
  private readonly tagRequests = new Map<string, Promise<unknown[]>>();
  private unsubscribe: (() => void) | null = null;
  private lastActiveLastId: unknown = undefined;
  private reconnects = new ReconnectWatch(false);
  private readonly pendingRows = new PendingRowPatches();

  /** `startRows`: a stored snapshot's rows shown from the first render on, until the first page replaces them. */
  constructor(
    deps: ChatListDeps,
    scope: ChatScope,
    channelType = '',
    channelAccountUuid = '',
    startRows: ChatRow[] | null = null,
  ) {
    this.deps = deps;
    this.scope = scope;
    this.channelType = channelType;
    this.channelAccountUuid = channelAccountUuid;
    this.current = {
      chatList: startRows ?? [],
      listFromCache: Boolean(startRows?.length),
      paging: null,
      unreadSummary: null,
      channelFacets: null,
      channelHealth: null,
      appliedChannelType: '',
      appliedChannelAccountUuid: '',
      listViews: [],
      activeListView: '',
      requestedView: '',
      allTags: [],
      selectedTagIds: [],
      appliedTagIds: [],
      match: 'any',
      unreadOnly: false,
      q: '',
      listLoading: false,
      listLoadingMore: false,
      listLoadFailed: false,
      listLoadError: '',
      bootstrapListReady: false,
      typingBySession: emptyDict(),
    };
  }

  // ---- subscription ------------------------------------------------------------------------------------------

  getState = (): ChatListState => this.state;

  /** The state with every frame heard so far folded in. */
  private get state(): ChatListState {
    if (this.waiting.length) this.foldWaiting();
    return this.current;
  }

  subscribe = (listener: () => void): (() => void) => {
    return this.changes.on('change', listener);
  };

  private set(patch: Partial<ChatListState>): void {
    this.current = { ...this.state, ...patch };
    if (patch.chatList) {
      this.syncActiveLastMessage();
      this.scheduleSnapshot();
    }
    if (patch.unreadSummary !== undefined && this.state.unreadOnly && patch.unreadSummary) {
      if (unreadCountOf(patch.unreadSummary) === 0) this.setUnreadOnly(false);
    }
    this.changes.emit('change');
  }

  private now(): number {
    return this.deps.now ? this.deps.now() : Date.now();
  }

  private later(fn: () => void, ms: number): ReturnType<typeof setTimeout> {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      fn();
    }, ms);
    this.timers.add(timer);
    return timer;
  }

  start(): void {
    this.reconnects = new ReconnectWatch(this.deps.socketConnected?.() === true);
    const offFrames = this.deps.subscribeFrames((frame) => this.handleFrame(frame));
    const offEnds = this.deps.subscribeFrameEnds?.(() => this.foldWaiting());
    this.unsubscribe = () => [offFrames, offEnds].forEach((off) => off?.());
    this.scheduler = createRefreshScheduler({
      blocked: () => this.inFlight.has(this.requestSeq),
      run: () => this.loadPage({ silent: true, pageSize: Math.max(20, this.state.chatList.length) }),
    });
    this.showMemoryList();
    void this.readSnapshot();
  }

  dispose(): void {
    this.unsubscribe?.();
    this.scheduler?.dispose();
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
    if (this.typingTimer) clearInterval(this.typingTimer);
    this.typingTimer = null;
    this.filterTimer = null;
    this.snapshotTimer = null;
  }

  // ---- queries -----------------------------------------------------------------------------------------------

  private query(): ListQuery {
    return {
      q: this.state.q,
      tagIds: this.state.selectedTagIds,
      match: this.state.match,
      scope: this.scope,
      unreadOnly: this.state.unreadOnly,
      channelType: this.scope === 'chats' ? this.channelType : '',
      channelAccountUuid: this.scope === 'chats' ? this.channelAccountUuid : '',
      view: this.state.requestedView,
    };
  }

  private context(): ListContext {
    return {
      scope: this.scope,
      filtered: isFilteredQuery(this.query()),
      queryApplied: this.appliedKey !== null,
      unreadOnly: this.state.unreadOnly,
      personId: this.deps.personId(),
    };
  }

  private isPlainList(): boolean {
    return !this.state.q.trim() && !this.state.selectedTagIds.length && !this.state.unreadOnly;
  }

  private showMemoryList(): void {
    if (!this.isPlainList() || this.initialising) return;
    const memory = this.fullByScope.get(this.scope) ?? this.lastFull.filter((row) => belongsToScope(row, this.scope));
    if (memory.length) this.set({ chatList: sortChatList(memory) });
  }

  /** The app finished (or restarted) its initialisation; the first load after it may open start-up targets. */
  setInitialising(initialising: boolean): void {
    const wasInitialising = this.initialising;
    this.initialising = initialising;
    if (wasInitialising && !initialising) {
      this.showMemoryList();
      // Rows from a snapshot are replaced by as many fresh ones: rows that did not change keep their places.
      const shown = this.state.listFromCache ? Math.min(SNAPSHOT_MAX_ITEMS, this.state.chatList.length) : 0;
      void this.loadPage({ allowAutoOpen: true, pageSize: shown > 20 ? shown : undefined }).finally(() =>
        this.set({ bootstrapListReady: true }),
      );
    }
  }

  private queryChanged(): void {
    this.requestSeq += 1;
    if (this.filterTimer) clearTimeout(this.filterTimer);
    if (this.initialising) return;
    this.showMemoryList();
    this.filterTimer = this.later(() => {
      this.filterTimer = null;
      void this.loadPage({});
    }, FILTER_DEBOUNCE_MS);
  }

  setScope(scope: ChatScope, channelType = '', channelAccountUuid = ''): void {
    const scopeChanged = scope !== this.scope;
    const channelChanged = channelType !== this.channelType || channelAccountUuid !== this.channelAccountUuid;
    if (!scopeChanged && !channelChanged) return;
    this.scope = scope;
    this.channelType = channelType;
    this.channelAccountUuid = channelAccountUuid;
    if (scopeChanged) {
      this.requestSeq += 1;
      const views = this.viewsByScope.get(scope);
      this.set({
        paging: null,
        listLoadFailed: false,
        listLoadError: '',
        channelFacets: null,
        appliedChannelType: '',
        appliedChannelAccountUuid: '',
        listViews: views?.items ?? [],
        activeListView: views?.active ?? '',
        chatList: this.isPlainList() ? sortChatList(this.fullByScope.get(scope) ?? []) : [],
      });
      void this.readSnapshot();
    }
    this.queryChanged();
  }

  setQ = (q: string): void => {
    this.set({ q });
    this.queryChanged();
  };
  setMatch = (match: string): void => {
    this.set({ match: match || 'any' });
    this.queryChanged();
  };
  setUnreadOnly = (unreadOnly: boolean): void => {
    if (unreadOnly === this.state.unreadOnly) return;
    this.set({ unreadOnly });
    this.queryChanged();
  };
  setListView = (view: string): void => {
    this.set({ requestedView: String(view ?? '').trim() });
    this.queryChanged();
  };
  toggleTag = (tagId: number): void => {
    const selected = this.state.selectedTagIds;
    this.set({
      selectedTagIds: selected.includes(tagId) ? selected.filter((id) => id !== tagId) : [...selected, tagId],
    });
    this.queryChanged();
  };

  // ---- loading -----------------------------------------------------------------------------------------------

  /** Loads a page of the current query; answers what became of it. */
  async loadPage(options: LoadOptions): Promise<RefreshResult> {
    this.requestSeq += 1;
    const request = this.requestSeq;
    const query = this.query();
    const key = queryKeyOf(query);
    const schedulerVersion = this.scheduler?.version ?? 0;
    const searching = query.q.trim() !== '';
    const append = options.append === true;
    if (!options.silent) {
      this.inFlight.add(request);
      if (append) {
        this.loadingMoreOwner = request;
        this.set({ listLoadingMore: true });
      } else {
        this.loadingOwner = request;
        this.set({ listLoading: true, listLoadFailed: false, listLoadError: '' });
      }
    }
    const isCurrent = () => request === this.requestSeq && key === queryKeyOf(this.query());
    let result: RefreshResult = 'stale';
    try {
      const answer = await this.deps.list(
        listBodyOf(query, { pageSize: options.pageSize, offset: options.offset }),
        QUIET,
      );
      if (isCurrent()) {
        this.applyAnswer(answer, query, key, options, searching);
        this.scheduler?.acknowledge(schedulerVersion);
        result = 'applied';
      }
    } catch (error) {
      if (isCurrent()) {
        result = 'failed';
        if (!append && !searching) {
          this.set({ chatList: sortChatList(this.state.chatList.filter((row) => belongsToScope(row, this.scope))) });
        }
        if (!options.silent) {
          this.set(
            append
              ? { listLoadFailed: false }
              : { listLoadFailed: true, listLoadError: getApiErrorMessageOf(error, LIST_TEXTS.loadFailed) },
          );
        }
      }
    } finally {
      if (this.loadingOwner === request) {
        this.loadingOwner = 0;
        this.set({ listLoading: false });
      }
      if (this.loadingMoreOwner === request) {
        this.loadingMoreOwner = 0;
        this.set({ listLoadingMore: false });
      }
      if (!options.silent) {
        this.inFlight.delete(request);
        this.scheduler?.kick();
      }
    }
    return result;
  }

  private applyAnswer(answer: AnyRecord, query: ListQuery, key: string, options: LoadOptions, searching: boolean) {
    const append = options.append === true;
    const personId = this.deps.personId();
    const data: unknown[] = Array.isArray(answer.data) ? (answer.data as unknown[]) : [];
    if (!searching && !append) this.set({ listFromCache: false });
    learnSessionKeys(data);
    if (answer.preload_chat) learnSessionKey(answer.preload_chat);
    const incoming = data
      .map((raw) => ({ raw, row: normalizeChat(raw, personId) }))
      .filter(({ row }) => belongsToScope(row, this.scope));
    const current = new Map(this.state.chatList.map((row) => [rowKey(row), row]));
    const merged = incoming.map(({ raw, row }) => {
      const existing = current.get(rowKey(row));
      return existing ? mergeChatRow(existing, row, raw) : row;
    });

    let rows: ChatRow[];
    let localHit = false;
    if (searching && !append) {
      const matches =
        merged.length === 0 && !query.tagIds.length
          ? localSearch(
              this.fullByScope.get(this.scope) ?? (this.lastFull.length ? this.lastFull : this.state.chatList),
              query.q,
              this.scope,
              query.unreadOnly,
            )
          : [];
      localHit = matches.length > 0;
      rows = localHit ? matches : merged;
    } else if (append) {
      const seen = new Set<string>();
      rows = [...this.state.chatList, ...merged].filter((row) => {
        const rowId = rowKey(row);
        if (seen.has(rowId)) return false;
        seen.add(rowId);
        return true;
      });
      if (!searching) rows = this.keepFull(sortChatList(rows));
    } else {
      rows = this.keepFull(sortChatList(merged));
    }

    const patch: Partial<ChatListState> = {
      chatList: rows,
      paging: localHit ? null : (asRecord(answer.paging) ?? null),
      unreadSummary: unreadSummaryOf(answer) ?? this.state.unreadSummary,
      channelHealth: answer.channel_health ?? this.state.channelHealth,
    };
    if (Array.isArray(answer.channel_facets)) patch.channelFacets = answer.channel_facets as unknown[];
    const views = asRecord(answer.list_views);
    let activeView = query.view;
    if (views && Array.isArray(views.items)) {
      activeView = String(views.active ?? '').trim();
      this.viewsByScope.set(this.scope, { items: views.items as unknown[], active: activeView });
      patch.listViews = views.items as unknown[];
      patch.activeListView = activeView;
      // The corrected view is taken as requested without a reload of its own: this answer already is its page.
      if (activeView !== query.view) patch.requestedView = activeView;
    }
    if (!append) {
      patch.appliedChannelType = this.scope === 'chats' ? query.channelType : '';
      patch.appliedChannelAccountUuid = this.scope === 'chats' ? query.channelAccountUuid : '';
      const filters = asRecord(answer.filters);
      if (typeof filters?.match === 'string' && filters.match) patch.match = filters.match;
      patch.appliedTagIds = [...query.tagIds];
    }
    this.set(patch);
    this.syncActiveMeta();
    if (!append) {
      if (Array.isArray(answer.tags)) this.applyTags(tagsKeyOf(this.scope, query.unreadOnly, activeView), answer.tags);
      if (options.allowAutoOpen && !this.autoOpenDone) {
        this.autoOpenDone = true;
        try {
          this.deps.performStartupTargets?.(answer);
        } catch {
          /* a start-up target that fails leaves the list as it is */
        }
      }
      if (!options.skipTags) void this.refreshTags();
      this.appliedKey = patch.requestedView !== undefined ? queryKeyOf({ ...query, view: activeView }) : key;
    }
  }

  private keepFull(rows: ChatRow[]): ChatRow[] {
    this.lastFull = rows;
    this.fullByScope.set(this.scope, rows);
    return rows;
  }

  refreshChatList = (): Promise<RefreshResult> =>
    this.loadPage({ pageSize: Math.max(20, this.state.chatList.length), offset: 0 });

  loadMoreChatList = async (): Promise<void> => {
    const paging = this.state.paging;
    if (this.state.q.trim() || this.state.listLoading || this.state.listLoadingMore) return;
    if (!paging || !(paging.has_more === true || paging.has_more === 1)) return;
    const offset = Number(nextOffsetOf(paging) ?? this.state.chatList.length);
    await this.loadPage({
      append: true,
      offset: Number.isFinite(offset) ? offset : this.state.chatList.length,
      pageSize: Number(paging.limit) || 20,
    });
  };

  // ---- tags --------------------------------------------------------------------------------------------------

  private applyTags(tagsKey: string, tags: unknown[]): void {
    if (tagsKey !== tagsKeyOf(this.scope, this.state.unreadOnly, this.state.requestedView)) return;
    if (!tags.length && this.state.allTags.length) return;
    const digest = (list: unknown[]) =>
      JSON.stringify(
        list.map((tag) => {
          const record = asRecord(tag) ?? {};
          return [record.id, record.name, record.color, record.description, record.count];
        }),
      );
    if (digest(tags) !== digest(this.state.allTags)) this.set({ allTags: tags });
  }

  refreshTags(): Promise<void> {
    const view = this.state.requestedView;
    const tagsKey = tagsKeyOf(this.scope, this.state.unreadOnly, view);
    let request = this.tagRequests.get(tagsKey);
    if (!request) {
      const params: AnyRecord = { scope: this.scope, unread_only: this.state.unreadOnly ? 1 : 0 };
      if (view) params.view = view;
      request = this.deps.tagsList({ ...QUIET, params }).finally(() => this.tagRequests.delete(tagsKey));
      this.tagRequests.set(tagsKey, request);
    }
    return request.then(
      (tags) => this.applyTags(tagsKey, Array.isArray(tags) ? tags : []),
      () => undefined,
    );
  }

  async tagsChanged(): Promise<void> {
    await this.refreshTags();
    const ids = new Set(this.state.allTags.map((tag) => Number(asRecord(tag)?.id)));
    const wasFiltered = this.state.selectedTagIds.length > 0;
    this.set({
      selectedTagIds: this.state.selectedTagIds.filter((id) => ids.has(id)),
      appliedTagIds: this.state.appliedTagIds.filter((id) => ids.has(id)),
    });
    if (wasFiltered) void this.loadPage({ skipTags: true });
  }

  // ---- frames and events -------------------------------------------------------------------------------------

  /** The socket went down: nobody is known to be typing any more. */
  connectionLost(): void {
    if (Object.keys(this.state.typingBySession).length) this.set({ typingBySession: emptyDict() });
  }

  /** Takes a frame in; the frames of one store pass are folded together (`frameFold.ts`), at its end at the latest. */
  handleFrame(frame: AnyRecord): void {
    // Back after a drop: the other chats' rows missed their frames; a silent reload of the current query's first
    // page (the scheduler's road: coalesced, held back by a visible load, retried with back-off) merges them.
    if (this.reconnects.reopened(frame) && !this.initialising) this.scheduler?.notify();
    if (this.waiting.push(frame) === 1) queueMicrotask(() => this.foldWaiting());
  }

  private foldWaiting(): void {
    const frames = this.waiting;
    if (!frames.length) return;
    this.waiting = [];
    const { chatList, typingBySession: typing } = this.current;
    const folded = foldFrames({ rows: chatList, typing, context: this.context(), now: this.now() }, frames);
    if (folded.rows !== chatList) this.set({ chatList: folded.rows, typingBySession: folded.typing });
    else if (folded.typing !== typing) this.set({ typingBySession: folded.typing });
    if (Object.keys(folded.typing).length) this.watchTyping();
    if (folded.refresh) this.refreshForFrames();
    const facets = this.current.channelFacets;
    const scheduling =
      (facets !== null && facets.length > 0) || isFilteredQuery(this.query()) || this.appliedKey === null;
    if (folded.scheduled && scheduling) this.scheduler?.notify();
  }

  /** Drops typing entries as they expire, every second while there are any. */
  private watchTyping(): void {
    this.typingTimer ??= setInterval(() => {
      const kept = dropExpiredTyping(this.state.typingBySession, this.now());
      if (kept) this.set({ typingBySession: kept });
      if (Object.keys(this.state.typingBySession).length || !this.typingTimer) return;
      clearInterval(this.typingTimer);
      this.typingTimer = null;
    }, 1000);
  }

  /** `chat:list:patch`: a session record upserted in place. */
  patchFromEvent(detail: unknown): void {
    const raw = rowOfPatchEvent(detail);
    if (!raw) return;
    const apply = (rows: ChatRow[]) => upsertChatRow(rows, raw, this.context());
    this.set({ chatList: this.pendingRows.patched(this.state.chatList, raw, apply) });
  }

  /** A refused send: its row gets back what it showed before the send's pending patch. */
  revertPatchFromEvent(detail: unknown): void {
    const rows = this.pendingRows.reverted(this.state.chatList, detail);
    if (rows) this.set({ chatList: rows });
  }

  /** `chat:list:unread-patch`. */
  unreadPatchFromEvent(detail: unknown): void {
    const record = asRecord(detail);
    if (!record) return;
    const listed = this.state.chatList.some((row) => rowKey(row) === toSessionKey(record.session_id));
    if (asRecord(record.unread)) {
      this.set({
        chatList: patchRowsUnread(this.state.chatList, record.session_id, record.unread, this.state.unreadOnly),
      });
    }
    const summary = unreadSummaryOf(record);
    if (summary) this.set({ unreadSummary: summary });
    const unread = asRecord(record.unread);
    if (this.state.unreadOnly && !listed && unread?.has_unread) void this.refreshChatList().catch(() => undefined);
  }

  /** `qz:chat:timeline-changed`: a silent reload of the first page. */
  timelineChanged(): Promise<RefreshResult> {
    return this.loadPage({ silent: true });
  }

  // ---- row actions -------------------------------------------------------------------------------------------

  private rowOf(session: string): ChatRow | undefined {
    return this.state.chatList.find((row) => rowKey(row) === session);
  }

  /** Restores one row's preferences after a failed change, unless a newer change to that row came since. */
  private revertPrefs(session: string, applied: ListPrefs, previous: ListPrefs): void {
    const row = this.rowOf(session);
    if (!row || JSON.stringify(listPrefsOf(row)) !== JSON.stringify(applied)) return;
    this.set({ chatList: setRowPrefs(this.state.chatList, session, previous) });
  }

  patchChatListPrefs = async (sessionInput: unknown, patch: Partial<ListPrefs>): Promise<void> => {
    const session = toSessionKey(sessionInput);
    const row = this.rowOf(session);
    if (!row) return;
    const previous = listPrefsOf(row);
    const applied = nextListPrefs(this.state.chatList, row, patch);
    this.set({ chatList: setRowPrefs(this.state.chatList, session, applied) });
    try {
      const answer = await this.deps.sessionListPrefsPatch({ session_id: session, ...patch }, QUIET);
      const returned = answerListPrefsOf(answer);
      if (returned) {
        const prefs = listPrefsOf({ list_prefs: returned });
        this.set({ chatList: setRowPrefs(this.state.chatList, session, prefs) });
      }
    } catch {
      this.revertPrefs(session, applied, previous);
    }
  };

  reorderPinnedChatList = async (keysInput: unknown[]): Promise<void> => {
    const keys = keysInput.map((key) => toSessionKey(key)).filter(Boolean);
    const changes: Array<{ session: string; previous: ListPrefs; applied: ListPrefs }> = [];
    let rows = this.state.chatList;
    keys.forEach((session, index) => {
      const row = rows.find((entry) => rowKey(entry) === session);
      if (!row) return;
      const previous = listPrefsOf(row);
      const applied = { ...previous, is_pinned: true, pin_order: (index + 1) * 10 };
      changes.push({ session, previous, applied });
      rows = rows.map((entry) => (entry === row ? { ...entry, list_prefs: applied } : entry));
    });
    this.set({ chatList: sortChatList(rows) });
    try {
      await this.deps.sessionPinnedReorder({ session_ids: keys }, QUIET);
    } catch {
      for (const change of changes) this.revertPrefs(change.session, change.applied, change.previous);
    }
  };

  private async markRead(api: Api, body: AnyRecord): Promise<void> {
    try {
      const answer = await api(body, QUIET);
      const payload = payloadOf(answer);
      if (asRecord(payload.unread)) {
        this.set({
          chatList: patchRowsUnread(this.state.chatList, body.session_id, payload.unread, this.state.unreadOnly),
        });
      }
    } catch {
      /* the list refresh below shows the state the server has */
    }
    await this.refreshChatList().catch(() => undefined);
  }

  markChatRead = (session: unknown, upTo?: number): Promise<void> => {
    const body: AnyRecord = { session_id: toSessionKey(session) };
    if (Number(upTo) > 0) body.up_to_chat_message_id = Number(upTo);
    return this.markRead(this.deps.sessionMarkRead, body);
  };

  markChatUnread = (session: unknown, from?: number): Promise<void> => {
    const body: AnyRecord = { session_id: toSessionKey(session) };
    if (Number(from) > 0) body.from_chat_message_id = Number(from);
    return this.markRead(this.deps.sessionMarkUnread, body);
  };

  // ---- active chat and snapshot ------------------------------------------------------------------------------

  private syncActiveMeta(): void {
    const active = this.deps.activeChatId();
    const row = active ? this.rowOf(toSessionKey(active)) : undefined;
    if (row) this.deps.patchActiveChatMeta(active, activeMetaOf(row));
  }

  private syncActiveLastMessage(): void {
    const active = this.deps.activeChatId();
    const row = active ? this.rowOf(toSessionKey(active)) : undefined;
    const last = asRecord(row?.lastMessage);
    const id = Number(last?.chat_message_id) > 0 ? Number(last?.chat_message_id) : last?.id;
    if (!row || id === undefined || id === null || id === 0 || id === this.lastActiveLastId) return;
    this.lastActiveLastId = id;
    this.deps.patchActiveChatMeta(active, { last_chat_message_id: id });
  }

  activeChatChanged(): void {
    this.lastActiveLastId = undefined;
    this.syncActiveLastMessage();
  }

  private async readSnapshot(): Promise<void> {
    const scope = this.scope;
    const before = this.state.chatList;
    let stored: unknown = null;
    try {
      stored = await this.deps.readSnapshot(snapshotKey(scope));
    } catch {
      return;
    }
    const snapshot = usableSnapshot(stored, this.deps.personId(), this.now());
    if (!snapshot || scope !== this.scope || this.state.chatList !== before || before.length) return;
    this.set({ chatList: snapshot.items, listFromCache: true });
  }

  private scheduleSnapshot(): void {
    if (this.snapshotTimer) clearTimeout(this.snapshotTimer);
    this.snapshotTimer = this.later(() => {
      this.snapshotTimer = null;
      const rows = this.state.chatList;
      if (this.state.listFromCache || !this.isPlainList() || !rows.length) return;
      void this.deps
        .writeSnapshot(snapshotKey(this.scope), {
          version: 1,
          savedAt: this.now(),
          personId: this.deps.personId(),
          scope: this.scope,
          items: rows.slice(0, SNAPSHOT_MAX_ITEMS),
        })
        .catch(() => undefined);
    }, SNAPSHOT_QUIET_MS);
  }
}
