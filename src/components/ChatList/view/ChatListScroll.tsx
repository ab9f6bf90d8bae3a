// The scroll body of the chat list: failure, placeholders, empty text, the sync notice, the rows (virtualised from
// 40 display rows on), paging by an end marker and the reorder animation of a short list.
import { useCallback, useState, type ReactNode } from 'react';
import { Button } from '../../../tolvane/ui';
import type { DisplayRow } from './displayRows';
import { PlaceholderRow } from './PlaceholderRow';
import { RowSlots } from './RowSlots';
import { LoadFailure, SyncNotice } from './ScrollNotices';
import { LIST_VIEW_TEXTS as T } from './texts';
import { useEndMarkerPaging } from './useEndMarkerPaging';
import { useReorderAnimation } from './useReorderAnimation';
import { useRovingRows } from './useRovingRows';
import { useVirtualList } from './useVirtualList';

export const VIRTUALISE_FROM = 40;
export const ROW_ESTIMATE = 76;
export const COMPACT_ROW_ESTIMATE = 56;
export const ROW_GAP = 2;
export const OVERSCAN = 6;

export interface ChatListScrollProps {
  rows: DisplayRow[];
  renderRow: (entry: DisplayRow, tabStop: boolean) => ReactNode;
  /** The display key of the open chat's row (it holds the tab stop until another row is focused). */
  activeKey?: string | null;
  compact: boolean;
  botsView: boolean;
  /** What the bots view shows in the body. */
  botsContent?: ReactNode;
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

export function ChatListScroll(props: ChatListScrollProps) {
  const { rows, compact, loading, loadingMore, hasMore, contentKey } = props;
  const [body, setBody] = useState<HTMLDivElement | null>(null);

  const virtual = rows.length >= VIRTUALISE_FROM;
  const roving = useRovingRows(rows, props.activeKey ?? null, body);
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
    keepIndex: roving.tabIndex,
  });
  const paging = useEndMarkerPaging({ body, ...props });
  useReorderAnimation(body, !virtual, contentKey);

  let content: ReactNode;
  if (props.botsView) {
    content = (
      <div className="qz-chat-list__bots" data-qzchat-slot="bots-view">
        {props.botsContent}
      </div>
    );
  } else if (props.loadFailed && rows.length === 0 && !loading) {
    content = <LoadFailure compact={compact} error={props.loadError} onRetry={props.onRetry} />;
  } else if (loading && rows.length === 0) {
    content = Array.from({ length: 6 }, (_, index) => <PlaceholderRow key={index} compact={compact} />);
  } else if (rows.length === 0) {
    content = props.emptyText ? <p className="qz-chat-list__empty">{props.emptyText}</p> : null;
  } else {
    content = (
      <>
        {props.fromCache && props.loadFailed && !loading ? (
          <SyncNotice compact={compact} onRetry={props.onRetry} />
        ) : null}
        <RowSlots
          rows={rows}
          renderRow={props.renderRow}
          tabKey={roving.tabKey}
          virtual={virtual}
          virtualizer={virtualizer}
        />
        {loadingMore ? <PlaceholderRow compact={compact} /> : null}
        {hasMore && !paging.pagingStopped ? (
          <div ref={paging.setMarker} className="qz-chat-list__end" aria-hidden="true" />
        ) : null}
        {hasMore && paging.pagingStopped ? (
          <div className="qz-chat-list__more">
            <Button
              type="button"
              size="sm"
              variant="ghost"
              title={compact ? T.showMore : undefined}
              onClick={paging.resume}
            >
              {compact ? T.showMoreCompact : T.showMore}
            </Button>
          </div>
        ) : null}
      </>
    );
  }

  return (
    <div ref={setBody} className="qz-chat-list__scroll" data-qzchat-chat-list-scroll="true" tabIndex={-1}>
      {content}
    </div>
  );
}
