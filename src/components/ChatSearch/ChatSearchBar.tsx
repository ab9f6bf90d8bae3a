// The search bar that replaces the chat header while the in-chat search is open: the field, the counter with its
// result panel, stepping and the filter chips.
import { ArrowLeft, ChevronDown, ChevronUp, Loader2, X } from 'lucide-react';
import type { KeyboardEvent } from 'react';
import { cn, Popover, PopoverAnchor, PopoverContent } from '../../tolvane/ui';
import {
  counterText,
  emptyStateOf,
  hintOf,
  matchChipsOf,
  resultDateText,
  scopeTextOf,
  SEARCH_FILTERS,
  type BarState,
} from './searchModel';
import { SEARCH_TEXTS as T } from './texts';
import type { ChatSearchState } from './useChatSearch';
import './ChatSearch.css';

export function ChatSearchBar({ search, isNarrow = false }: { search: ChatSearchState; isNarrow?: boolean }) {
  const bar: BarState = {
    query: search.query,
    filter: search.filter,
    status: search.status,
    count: search.results.length,
    hasMore: search.hasMore,
    loadingMore: search.loadingMore,
    localCount: search.localCount,
    tagLabel: search.tagLabel,
  };
  const hint = hintOf(bar);
  const count = search.results.length;
  const counterEnabled = search.searchable || search.status === 'loading' || count > 0 || search.status === 'error';

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (event.shiftKey) search.previous();
    else search.next();
  };

  return (
    <div className="qz-chat-search" role="search">
      <div className="qz-chat-search__row">
        <button
          type="button"
          className="qz-chat-search__icon"
          aria-label={T.close}
          title={T.close}
          onClick={search.close}
        >
          <ArrowLeft size={18} aria-hidden="true" />
        </button>
        <Popover open={search.panelOpen} onOpenChange={search.setPanelOpen}>
          <PopoverAnchor asChild>
            <input
              ref={search.inputRef}
              className="qz-chat-search__field"
              type="search"
              value={search.query}
              placeholder={isNarrow ? T.placeholderNarrow : T.placeholder}
              aria-label={T.fieldLabel}
              onChange={(event) => search.changeQuery(event.target.value)}
              onKeyDown={onKeyDown}
            />
          </PopoverAnchor>
          {search.searchable ? (
            <>
              <button
                type="button"
                className="qz-chat-search__counter"
                aria-label={T.counterLabel}
                title={count > 0 ? T.counterTitle : hint}
                aria-expanded={search.panelOpen}
                disabled={!counterEnabled}
                onClick={() => search.setPanelOpen(!search.panelOpen)}
              >
                {search.status === 'loading' ? (
                  <Loader2 className="qz-chat-search__spin" size={14} aria-hidden="true" />
                ) : null}
                {counterText(search.activeIndex, count, search.hasMore)}
              </button>
              <button
                type="button"
                className="qz-chat-search__icon"
                aria-label={T.previous}
                title={T.previousTitle}
                disabled={count === 0}
                onClick={search.next}
              >
                <ChevronUp size={18} aria-hidden="true" />
              </button>
              <button
                type="button"
                className="qz-chat-search__icon"
                aria-label={T.next}
                title={T.nextTitle}
                disabled={count === 0}
                onClick={search.previous}
              >
                <ChevronDown size={18} aria-hidden="true" />
              </button>
            </>
          ) : null}
          <PopoverContent
            align="end"
            className="qz-chat-search__panel"
            aria-label={T.panel}
            onOpenAutoFocus={(e) => e.preventDefault()}
            onEscapeKeyDown={(event) => {
              // While the panel fades out its layer still takes Escape: that one is meant for the search.
              if (search.panelOpen) return;
              event.preventDefault();
              search.close();
            }}
          >
            <ResultPanel search={search} bar={bar} />
          </PopoverContent>
        </Popover>
        <button
          type="button"
          className="qz-chat-search__icon"
          aria-label={T.close}
          title={T.close}
          onClick={search.close}
        >
          <X size={18} aria-hidden="true" />
        </button>
      </div>
      <div className="qz-chat-search__chips" role="group" aria-label={T.filtersLabel}>
        {SEARCH_FILTERS.map((filter) => (
          <button
            key={filter}
            type="button"
            className="qz-chat-search__chip"
            aria-pressed={search.filter === filter}
            onClick={() => search.changeFilter(filter)}
          >
            {T.filters[filter]}
          </button>
        ))}
        {search.tagId !== null ? (
          <span className="qz-chat-search__chip qz-chat-search__chip--tag" title={scopeTextOf(search.tagLabel)}>
            #{search.tagLabel}
          </span>
        ) : null}
        {hint && !search.searchable ? <span className="qz-chat-search__hint">{hint}</span> : null}
      </div>
    </div>
  );
}

function ResultPanel({ search, bar }: { search: ChatSearchState; bar: BarState }) {
  if (search.results.length === 0) {
    const empty = emptyStateOf(bar);
    return (
      <div className="qz-chat-search__empty">
        <p className="qz-chat-search__empty-title">{empty.title}</p>
        <p className="qz-chat-search__empty-text">{empty.description}</p>
        {empty.action ? (
          <button type="button" className="qz-chat-search__more" onClick={search.retrySearch}>
            {T.retry}
          </button>
        ) : null}
      </div>
    );
  }
  return (
    <div className="qz-chat-search__list">
      {search.results.map((result, index) => (
        <button
          key={result.messageId}
          type="button"
          className={cn('qz-chat-search__result', index === search.activeIndex && 'qz-chat-search__result--active')}
          onClick={() => {
            search.setActiveIndex(index);
            search.setPanelOpen(false);
          }}
        >
          <span className="qz-chat-search__result-label">{result.label || T.message}</span>
          <span className="qz-chat-search__result-meta">
            {matchChipsOf(result.matchTypes).map((chip) => (
              <span key={chip} className="qz-chat-search__match">
                {chip}
              </span>
            ))}
            {result.source === 'local' ? (
              <span className="qz-chat-search__match qz-chat-search__match--local">{T.local}</span>
            ) : null}
            <span className="qz-chat-search__date">{resultDateText(result.date)}</span>
          </span>
        </button>
      ))}
      {search.hasMore ? (
        <button type="button" className="qz-chat-search__more" disabled={search.loadingMore} onClick={search.loadMore}>
          {search.loadingMore ? T.loading : T.showMore}
        </button>
      ) : null}
    </div>
  );
}
