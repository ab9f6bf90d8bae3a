// The rows in their slots: absolutely placed and measured in a virtual list, or all of them in a short one (where
// the reorder animation finds them by `data-qzchat-row`).
import type { ReactNode } from 'react';
import type { DisplayRow } from './displayRows';
import { LIST_VIEW_TEXTS as T } from './texts';
import { SLOT_KEY_ATTR } from './useRovingRows';
import type { useVirtualList } from './useVirtualList';

export interface RowSlotsProps {
  rows: DisplayRow[];
  renderRow: (entry: DisplayRow, tabStop: boolean) => ReactNode;
  /** The display key of the row that holds the list's tab stop. */
  tabKey: string | null;
  virtual: boolean;
  virtualizer: ReturnType<typeof useVirtualList>;
}

export function RowSlots({ rows, renderRow, tabKey, virtual, virtualizer }: RowSlotsProps) {
  const items = virtualizer.getVirtualItems();
  if (!virtual)
    return (
      <div className="qz-chat-list__rows" role="list" aria-label={T.rowsLabel}>
        {rows.map((entry) => (
          <div
            key={entry.key}
            role="listitem"
            data-qzchat-row={entry.key}
            {...{ [SLOT_KEY_ATTR]: entry.key }}
            className="qz-chat-list__slot-static"
          >
            {renderRow(entry, entry.key === tabKey)}
          </div>
        ))}
      </div>
    );
  return (
    <div
      className="qz-chat-list__virtual"
      role="list"
      aria-label={T.rowsLabel}
      style={{ height: virtualizer.getTotalSize() }}
    >
      {items.map((item) => {
        const entry = rows[item.index];
        if (!entry) return null;
        return (
          <div
            key={entry.key}
            ref={virtualizer.measureElement}
            data-index={item.index}
            role="listitem"
            aria-setsize={rows.length}
            aria-posinset={item.index + 1}
            {...{ [SLOT_KEY_ATTR]: entry.key }}
            className="qz-chat-list__slot"
            style={{ transform: `translateY(${item.start}px)` }}
          >
            {renderRow(entry, entry.key === tabKey)}
          </div>
        );
      })}
    </div>
  );
}
