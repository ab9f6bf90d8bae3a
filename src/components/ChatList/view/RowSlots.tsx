// The rows in their slots: absolutely placed and measured in a virtual list, or all of them in a short one (where
// the reorder animation finds them by `data-qzchat-row`).
import type { ReactNode } from 'react';
import type { DisplayRow } from './displayRows';
import type { useVirtualList } from './useVirtualList';

export interface RowSlotsProps {
  rows: DisplayRow[];
  renderRow: (entry: DisplayRow) => ReactNode;
  virtual: boolean;
  virtualizer: ReturnType<typeof useVirtualList>;
}

export function RowSlots({ rows, renderRow, virtual, virtualizer }: RowSlotsProps) {
  const items = virtualizer.getVirtualItems();
  if (!virtual)
    return (
      <div className="qz-chat-list__rows">
        {rows.map((entry) => (
          <div key={entry.key} data-qzchat-row={entry.key} className="qz-chat-list__slot-static">
            {renderRow(entry)}
          </div>
        ))}
      </div>
    );
  return (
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
            {renderRow(entry)}
          </div>
        );
      })}
    </div>
  );
}
