// The in-chat search's state: the backend search (first page 280 ms after the last change, later pages on
// demand), the fallback over the loaded messages while it fails, stepping, the highlight and jumps it asks the
// timeline for, and its keys.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { messagesSearch } from '../../api/chatApi';
import { tagDisplayName } from '../../api/messageTags';
import type { AnyRecord } from '../../lib/object';
import { selectMessageView, selectViewRecords } from '../../store/chatMessagesSlice';
import { useAppSelector } from '../../store/hooks';
import { useChatScroll } from '../ChatScroll';
import { tagQuery } from '../ChatMessages/timelineStore';
import { useOptionalMessageTags } from '../MessageTags';
import {
  isSearchable,
  keptIndex,
  localResults,
  serverPageOf,
  stepIndex,
  uniqueResults,
  type SearchFilter,
  type SearchResult,
  type SearchStatus,
} from './searchModel';

const DEBOUNCE_MS = 280;
const PAGE_LIMIT = 50;
const QUIET = { suppressErrorAlert: true };
const NO_MESSAGES: readonly AnyRecord[] = [];

interface Paging {
  hasMore: boolean;
  cursor: string;
}

export function useChatSearch(chatId: string, allowed: boolean) {
  const tags = useOptionalMessageTags();
  const activeTag = tags && tags.activeTagId !== null ? tags.allTags.find((tag) => tag.id === tags.activeTagId) : null;
  const tagId = tags?.activeTagId ?? null;
  const tagLabel = tagId === null ? '' : (activeTag ? tagDisplayName(activeTag) : String(tagId)).replace(/^#+/, '');
  const scroll = useChatScroll();

  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const [filter, setFilter] = useState<SearchFilter>('all');
  const [activeIndex, setActiveIndex] = useState(-1);
  const [serverResults, setServerResults] = useState<SearchResult[]>([]);
  const [status, setStatus] = useState<SearchStatus>('idle');
  const [paging, setPaging] = useState<Paging>({ hasMore: false, cursor: '' });
  const [loadingMore, setLoadingMore] = useState(false);
  const [panelOpen, setPanelOpen] = useState(false);
  const [retry, setRetry] = useState(0);
  const generation = useRef(0);
  const inputRef = useRef<HTMLInputElement>(null);

  const viewQuery = useMemo(() => tagQuery(tagId), [tagId]);
  const loaded = useAppSelector((state) => {
    const view = selectMessageView(state, chatId, viewQuery);
    return (selectViewRecords(view, state.chatMessages.entities) as readonly AnyRecord[] | undefined) ?? NO_MESSAGES;
  });
  const searchable = isSearchable(query, filter);
  const local = useMemo(
    () => (status === 'error' && searchable ? localResults(loaded, query, filter) : []),
    [status, searchable, loaded, query, filter],
  );
  const results = status === 'error' ? local : serverResults;

  const requestBody = useCallback(
    (cursor?: string): AnyRecord => ({
      session_id: chatId,
      q: query.trim(),
      filter,
      limit: PAGE_LIMIT,
      ...(cursor ? { cursor } : {}),
      ...(tagId !== null ? { tag_ids: [tagId], tag_mode: 'any' } : {}),
    }),
    [chatId, query, filter, tagId],
  );

  useEffect(() => {
    generation.current += 1;
    const mine = generation.current;
    const reset = () => {
      setServerResults([]);
      setPaging({ hasMore: false, cursor: '' });
      setLoadingMore(false);
      setActiveIndex(-1);
    };
    if (!open || !chatId || !allowed) {
      reset();
      setStatus('idle');
      setPanelOpen(false);
      return undefined;
    }
    reset();
    if (!searchable) {
      setStatus('idle');
      return undefined;
    }
    setStatus('loading');
    const controller = new AbortController();
    const timer = setTimeout(() => {
      messagesSearch(requestBody(), { ...QUIET, signal: controller.signal })
        .then((answer) => {
          if (generation.current !== mine || controller.signal.aborted) return;
          const page = serverPageOf(answer, filter);
          setServerResults(page.results);
          setPaging({ hasMore: page.hasMore, cursor: page.cursor });
          setStatus(page.results.length ? 'success' : 'empty');
        })
        .catch(() => {
          if (generation.current !== mine || controller.signal.aborted) return;
          setStatus('error');
        });
    }, DEBOUNCE_MS);
    return () => {
      clearTimeout(timer);
      controller.abort();
    };
    // The request body follows query, filter and tag; `retry` asks again for the same.
  }, [open, chatId, allowed, searchable, requestBody, filter, retry]);

  const loadMore = useCallback(() => {
    if (!open || !allowed || !searchable || !paging.hasMore || !paging.cursor || loadingMore) return;
    const mine = generation.current;
    setLoadingMore(true);
    messagesSearch(requestBody(paging.cursor), QUIET)
      .then((answer) => {
        if (generation.current !== mine) return;
        const page = serverPageOf(answer, filter);
        setServerResults((current) => uniqueResults([...current, ...page.results]));
        setPaging({ hasMore: page.hasMore, cursor: page.cursor });
        if (page.results.length) setStatus((current) => (current === 'empty' ? 'success' : current));
      })
      .catch(() => {
        if (generation.current === mine) setPaging((current) => ({ ...current, hasMore: false }));
      })
      .finally(() => {
        if (generation.current === mine) setLoadingMore(false);
      });
  }, [open, allowed, searchable, paging, loadingMore, requestBody, filter]);

  // The active index stays on the list.
  useEffect(() => setActiveIndex((index) => (index < 0 ? index : keptIndex(index, results.length))), [results.length]);

  // The timeline marks the results and jumps to the active one.
  const { setSearchHighlight, clearSearchHighlight, scrollToMessage } = scroll;
  const active = activeIndex >= 0 ? results[activeIndex] : undefined;
  useEffect(() => {
    if (!open) return;
    const meta: Record<number, { matchTypes: string[]; matchRanges: SearchResult['matchRanges'] }> = {};
    for (const result of results)
      meta[result.messageId] = { matchTypes: result.matchTypes, matchRanges: result.matchRanges };
    setSearchHighlight({
      query: query.trim(),
      filter,
      resultMessageIds: results.map((result) => result.messageId),
      resultMetaByMessageId: meta,
      activeMessageId: active?.messageId ?? null,
    });
  }, [open, results, query, filter, active, setSearchHighlight]);
  useEffect(() => {
    if (open && active) scrollToMessage(active.messageId, active.chatMessageId || undefined, { behavior: 'smooth' });
  }, [open, active, scrollToMessage]);

  const close = useCallback(() => {
    setOpen(false);
    setQuery('');
    setFilter('all');
    setPanelOpen(false);
    setRetry(0);
    clearSearchHighlight();
  }, [clearSearchHighlight]);

  // The chat changing closes the search.
  const openedFor = useRef(chatId);
  useEffect(() => {
    if (openedFor.current !== chatId) close();
    openedFor.current = chatId;
  }, [chatId, close]);

  const openSearch = useCallback(() => {
    if (!chatId || !allowed) return;
    setOpen(true);
    requestAnimationFrame(() => inputRef.current?.focus());
  }, [chatId, allowed]);

  const changeQuery = (text: string) => {
    setQuery(text);
    setPanelOpen(false);
    setRetry(0);
  };
  const changeFilter = (next: SearchFilter) => {
    setFilter(next);
    setPanelOpen(false);
    setRetry(0);
  };
  const next = () => setActiveIndex((index) => stepIndex(index, results.length, 'next'));
  const previous = () => setActiveIndex((index) => stepIndex(index, results.length, 'previous'));
  const retrySearch = () => {
    if (!searchable) return;
    setPanelOpen(true);
    setRetry((count) => count + 1);
  };

  // A tag change closes the panel and starts over.
  useEffect(() => {
    setPanelOpen(false);
    setRetry(0);
  }, [tagId]);

  useSearchKeys(open, openSearch, close);

  return {
    open,
    inputRef,
    query,
    filter,
    results,
    activeIndex,
    status,
    hasMore: status !== 'error' && paging.hasMore,
    loadingMore,
    panelOpen,
    tagId,
    tagLabel,
    localCount: local.length,
    searchable,
    openSearch,
    close,
    changeQuery,
    changeFilter,
    next,
    previous,
    setActiveIndex,
    setPanelOpen,
    retrySearch,
    loadMore,
  };
}

export type ChatSearchState = ReturnType<typeof useChatSearch>;

/** Ctrl/Cmd + F opens the search instead of the browser's find; Escape closes it. */
function useSearchKeys(open: boolean, openSearch: () => void, close: () => void) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const f = event.code === 'KeyF' || event.key.toLowerCase() === 'f';
      if ((event.ctrlKey || event.metaKey) && !event.altKey && f) {
        event.preventDefault();
        openSearch();
      } else if (open && event.key === 'Escape' && !event.defaultPrevented) {
        event.preventDefault();
        close();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, openSearch, close]);
}
