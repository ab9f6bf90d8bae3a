// The scroll body of the chat list: failure, placeholders, empty text, the sync notice, the rows (virtualised from
// 40 display rows on), paging by an end marker and the reorder animation of a short list.
import { Loader2, RotateCw } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Button, cn } from '../../../tolvane/ui';
import type { DisplayRow } from './displayRows';
import { LIST_VIEW_TEXTS as T } from './texts';
import { useVirtualList } from './useVirtualList';

export const VIRTUALISE_FROM = 40;
export const ROW_ESTIMATE = 76;
export const COMPACT_ROW_ESTIMATE = 56;
export const ROW_GAP = 2;
export const OVERSCAN = 6;
const PAGING_MARGIN = '0px 0px 320px 0px';

export interface ChatListScrollProps {
  rows: DisplayRow[];
  renderRow: (entry: DisplayRow) => ReactNode;
  compact: boolean;
  botsView: boolean;
  loading: boolean;
  loadingMore: boolean;
  loadFailed: boolean;
  loadError: string;
  fromCache: boolean;
  hasMore: boolean;
  /** The hook's row count: paging compares it between two firings of the end marker. */
  loadedCount: number;
  emptyText: string;
  /** View and unread-only: a change resets stopped paging and skips the reorder animation. */
  contentKey: string;
  onRetry: () => void;
  onLoadMore: () => void;
}

export function PlaceholderRow({ compact = false }: { compact?: boolean }) {
  return (
    <div className={cn('qz-chat-row-skeleton', compact && 'qz-chat-row-skeleton--compact')} aria-hidden="true">
      <span className="qz-chat-row-skeleton__avatar" />
      {compact ? null : (
        <span className="qz-chat-row-skeleton__lines">
          <span className="qz-chat-row-skeleton__line qz-chat-row-skeleton__line--title" />
          <span className="qz-chat-row-skeleton__line" />
        </span>
      )}
    </div>
  );
}

function motionOf(element: HTMLElement): { duration: number; easing: string } {
  const style = getComputedStyle(element);
  const raw = style.getPropertyValue('--qzchat-motion-base').trim();
  let duration = 200;
  if (raw.endsWith('ms')) duration = Number.parseFloat(raw) || 200;
  else if (raw.endsWith('s')) duration = (Number.parseFloat(raw) || 0.2) * 1000;
  else if (raw) duration = Number.parseFloat(raw) || 200;
  const easing = style.getPropertyValue('--qzchat-ease').trim() || 'ease';
  return { duration, easing };
}

/** Slides rows that moved since the previous render from their old place to the new one. */
function useReorderAnimation(body: HTMLElement | null, enabled: boolean, contentKey: string) {
  const positions = useRef(new Map<string, { top: number; left: number }>());
  const lastKey = useRef(contentKey);
  useLayoutEffect(() => {
    if (!body) return;
    const next = new Map<string, { top: number; left: number }>();
    const elements = Array.from(body.querySelectorAll<HTMLElement>('[data-qzchat-row]'));
    for (const element of elements) {
      const rect = element.getBoundingClientRect();
      next.set(element.dataset.qzchatRow ?? '', { top: rect.top, left: rect.left });
    }
    const sameContent = lastKey.current === contentKey;
    lastKey.current = contentKey;
    const previous = positions.current;
    positions.current = next;
    if (!enabled || !sameContent || previous.size === 0) return;
    if (typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches)
      return;
    const bounds = body.getBoundingClientRect();
    for (const element of elements) {
      if (typeof element.animate !== 'function') return;
      const key = element.dataset.qzchatRow ?? '';
      const before = previous.get(key);
      const after = next.get(key);
      if (!before || !after) continue;
      const dy = before.top - after.top;
      const dx = before.left - after.left;
      const moved = Math.abs(dy) >= 1 || Math.abs(dx) >= 1;
      if (!moved || Math.abs(dy) >= bounds.height || Math.abs(dx) >= bounds.width) continue;
      const { duration, easing } = motionOf(element);
      element.animate([{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'translate(0, 0)' }], {
        duration,
        easing,
      });
    }
  });
}

export function ChatListScroll(props: ChatListScrollProps) {
  const { rows, compact, loading, loadingMore, hasMore, loadedCount, onLoadMore, contentKey } = props;
  const [body, setBody] = useState<HTMLDivElement | null>(null);
  const [marker, setMarker] = useState<HTMLDivElement | null>(null);
  const [pagingStopped, setPagingStopped] = useState(false);
  const lastFiring = useRef<number | null>(null);

  const virtual = rows.length >= VIRTUALISE_FROM;
  const getScrollElement = useCallback(() => body, [body]);
  const getItemKey = useCallback((index: number) => rows[index]?.key ?? String(index), [rows]);
  const virtualizer = useVirtualList({
    count: rows.length,
    estimate: compact ? COMPACT_ROW_ESTIMATE : ROW_ESTIMATE,
    gap: ROW_GAP,
    overscan: OVERSCAN,
    enabled: virtual,
    getScrollElement,
    getItemKey,
  });

  useEffect(() => {
    setPagingStopped(false);
    lastFiring.current = null;
  }, [contentKey]);

  const loadedRef = useRef(loadedCount);
  loadedRef.current = loadedCount;
  useEffect(() => {
    if (!marker || !body || loading || loadingMore || pagingStopped || !hasMore) return undefined;
    if (typeof IntersectionObserver !== 'function') return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        const count = loadedRef.current;
        if (lastFiring.current === count) {
          setPagingStopped(true);
          return;
        }
        lastFiring.current = count;
        onLoadMore();
      },
      { root: body, rootMargin: PAGING_MARGIN },
    );
    observer.observe(marker);
    return () => observer.disconnect();
  }, [marker, body, loading, loadingMore, pagingStopped, hasMore, onLoadMore]);

  useReorderAnimation(body, !virtual, contentKey);

  let content: ReactNode;
  if (props.botsView) {
    content = <div className="qz-chat-list__bots" data-qzchat-slot="bots-view" />;
  } else if (props.loadFailed && rows.length === 0 && !loading) {
    content = (
      <div className="qz-chat-list__failure" role="alert">
        {compact ? null : <p>{props.loadError || T.loadFailed}</p>}
        <Button
          type="button"
          size="sm"
          variant="outline"
          title={compact ? props.loadError || T.loadFailed : undefined}
          onClick={props.onRetry}
        >
          {compact ? T.retryCompact : T.retry}
        </Button>
      </div>
    );
  } else if (loading && rows.length === 0) {
    content = Array.from({ length: 6 }, (_, index) => <PlaceholderRow key={index} compact={compact} />);
  } else if (rows.length === 0) {
    content = props.emptyText ? <p className="qz-chat-list__empty">{props.emptyText}</p> : null;
  } else {
    const items = virtualizer.getVirtualItems();
    content = (
      <>
        {props.fromCache && (loading || props.loadFailed) ? (
          <div className="qz-chat-list__sync" role="status">
            {loading ? (
              <>
                <Loader2 className="qz-chat-list__spin" size={14} aria-label={T.syncing} />
                {compact ? null : <span>{T.syncing}</span>}
              </>
            ) : compact ? (
              <button type="button" className="qz-chat-list__sync-retry" title={T.syncFailed} onClick={props.onRetry}>
                <RotateCw size={14} />
              </button>
            ) : (
              <>
                <span>{T.syncFailed}</span>
                <button type="button" className="qz-chat-list__sync-retry" onClick={props.onRetry}>
                  {T.retry}
                </button>
              </>
            )}
          </div>
        ) : null}
        {virtual ? (
          <div className="qz-chat-list__virtual" style={{ height: virtualizer.getTotalSize() }}>
            {items.map((item) => {
              const entry = rows[item.index];
              if (!entry) return null;
              return (
                <div
                  key={entry.key}
                  ref={virtualizer.measureElement}
                  data-index={item.index}
                  className="qz-chat-list__slot"
                  style={{ transform: `translateY(${item.start}px)` }}
                >
                  {props.renderRow(entry)}
                </div>
              );
            })}
          </div>
        ) : (
          <div className="qz-chat-list__rows">
            {rows.map((entry) => (
              <div key={entry.key} data-qzchat-row={entry.key} className="qz-chat-list__slot-static">
                {props.renderRow(entry)}
              </div>
            ))}
          </div>
        )}
        {loadingMore ? <PlaceholderRow compact={compact} /> : null}
        {hasMore && !pagingStopped ? <div ref={setMarker} className="qz-chat-list__end" aria-hidden="true" /> : null}
        {hasMore && pagingStopped ? (
          <div className="qz-chat-list__more">
            <Button
              type="button"
              size="sm"
              variant="ghost"
              title={compact ? T.showMore : undefined}
              onClick={() => {
                setPagingStopped(false);
                lastFiring.current = null;
                onLoadMore();
              }}
            >
              {compact ? T.showMoreCompact : T.showMore}
            </Button>
          </div>
        ) : null}
      </>
    );
  }

  return (
    <div ref={setBody} className="qz-chat-list__scroll" data-qzchat-chat-list-scroll="true">
      {content}
    </div>
  );
}
