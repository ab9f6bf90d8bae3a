// The rows in their slots: absolutely placed, measured and recycled (`slotPool.ts`) in a virtual list, or all of
// them in a short one (where the reorder animation finds them by `data-qzchat-row`).
import { memo, useId, type ReactNode } from 'react';
import type { DisplayRow } from './displayRows';
import { clearMoved, useSlotPool } from './slotPool';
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
  const listId = useId();
  const pool = useSlotPool(
    items.flatMap((item) => rows[item.index]?.key ?? []),
    virtualizer.measureElement,
  );
  if (!virtual)
    return (
      <div className="qz-chat-list__rows" role="list" aria-label={T.rowsLabel}>
        {rows.map((entry) => (
          <RowSlot key={entry.key} entry={entry} tabStop={entry.key === tabKey} renderRow={renderRow} place={null} />
        ))}
      </div>
    );
  // The slots stay in slot order, so React never moves a row's elements; the list owns them in row order for
  // assistive technology.
  const placed = items.flatMap((item) => {
    const entry = rows[item.index];
    return entry ? [{ item, entry, slot: pool.slotOf(entry.key) }] : [];
  });
  const owns = placed.map((place) => `${listId}-${place.slot}`).join(' ');
  placed.sort((a, b) => a.slot - b.slot);
  return (
    <div
      className="qz-chat-list__virtual"
      role="list"
      aria-label={T.rowsLabel}
      aria-owns={owns}
      style={{ height: virtualizer.getTotalSize() }}
    >
      {placed.map(({ item, entry, slot }) => (
        <RowSlot
          key={pool.nameOf(slot)}
          entry={entry}
          tabStop={entry.key === tabKey}
          renderRow={renderRow}
          place={{
            id: `${listId}-${slot}`,
            slotRef: pool.refFor(entry.key),
            index: item.index,
            start: item.start,
            count: rows.length,
          }}
        />
      ))}
    </div>
  );
}

/** Where a virtual list's slot is: its id for `aria-owns`, its ref for the virtualizer, its row index and top. */
interface SlotPlace {
  id: string;
  slotRef: (node: Element | null) => void;
  index: number;
  start: number;
  count: number;
}

interface RowSlotProps {
  entry: DisplayRow;
  tabStop: boolean;
  renderRow: RowSlotsProps['renderRow'];
  /** Null in a short list, whose rows follow one another. */
  place: SlotPlace | null;
}

const samePlace = (a: SlotPlace | null, b: SlotPlace | null) =>
  a === b ||
  (a !== null &&
    b !== null &&
    a.id === b.id &&
    a.slotRef === b.slotRef &&
    a.index === b.index &&
    a.start === b.start &&
    a.count === b.count);

/**
 * One row's slot. In a virtual list a slot whose row and place stay renders nothing again while the list scrolls;
 * its place is its `top` (a recycled slot is laid out anew anyway, a slot that stays never moves). Both lists use
 * it, so a list that becomes virtual keeps the rows' elements (and the focus).
 */
const RowSlot = memo(
  function RowSlot({ entry, tabStop, renderRow, place }: RowSlotProps) {
    if (!place)
      return (
        <div
          role="listitem"
          data-qzchat-row={entry.key}
          {...{ [SLOT_KEY_ATTR]: entry.key }}
          className="qz-chat-list__slot-static"
        >
          {renderRow(entry, tabStop)}
        </div>
      );
    return (
      <div
        ref={place.slotRef}
        id={place.id}
        data-index={place.index}
        role="listitem"
        aria-setsize={place.count}
        aria-posinset={place.index + 1}
        {...{ [SLOT_KEY_ATTR]: entry.key }}
        className="qz-chat-list__slot"
        style={{ top: place.start }}
        onPointerEnter={(event) => clearMoved(event.currentTarget)}
      >
        {renderRow(entry, tabStop)}
      </div>
    );
  },
  (before, after) =>
    before.entry === after.entry &&
    before.tabStop === after.tabStop &&
    before.renderRow === after.renderRow &&
    samePlace(before.place, after.place),
);
