// The select's option list: every row, or only the visible ones of a long list, then the loading or empty row.
import type { Virtualizer, VirtualItem } from '@tanstack/virtual-core';
import type { CSSProperties, RefObject, UIEvent, WheelEvent } from 'react';
import type { QzSelectId, QzSelectOption } from './options';
import { SelectRow } from './SelectParts';

export interface SelectListboxProps {
  listRef: RefObject<HTMLDivElement>;
  listId: string;
  multiple: boolean;
  shown: QzSelectOption[];
  rowHeight: number;
  maxHeight: number;
  /** The virtualizer and its visible rows when the list is virtual; null when it is plain. */
  virtual: { virtualizer: Virtualizer<HTMLElement, Element>; rows: VirtualItem[] } | null;
  loading: boolean;
  emptyText: string;
  isSelected: (id: QzSelectId) => boolean;
  onChoose: (option: QzSelectOption) => void;
  onScroll: (event: UIEvent<HTMLDivElement>) => void;
}

/** Wheel turns that the list can still scroll stay in the list instead of scrolling the page behind it. */
function keepWheelInList(event: WheelEvent<HTMLDivElement>) {
  const element = event.currentTarget;
  const atTop = element.scrollTop <= 0;
  const atBottom = element.scrollTop + element.clientHeight >= element.scrollHeight - 1;
  if ((event.deltaY < 0 && !atTop) || (event.deltaY > 0 && !atBottom)) event.stopPropagation();
}

export function SelectListbox(props: SelectListboxProps) {
  const { listRef, listId, multiple, shown, rowHeight, virtual, loading, isSelected, onChoose } = props;
  const row = (option: QzSelectOption, index: number, style?: CSSProperties) => (
    <SelectRow
      key={String(option.id)}
      option={option}
      selected={isSelected(option.id)}
      multiple={multiple}
      style={style}
      index={index}
      onChoose={onChoose}
    />
  );
  return (
    <div
      ref={listRef}
      id={listId}
      role="listbox"
      tabIndex={-1}
      aria-multiselectable={multiple || undefined}
      data-virtual={virtual ? '' : undefined}
      className="qz-ui-select__list"
      style={{ maxHeight: props.maxHeight }}
      onScroll={props.onScroll}
      onWheel={keepWheelInList}
    >
      {virtual ? (
        <div style={{ height: virtual.virtualizer.getTotalSize(), position: 'relative' }}>
          {virtual.rows.map((item) =>
            row(shown[item.index], item.index, {
              position: 'absolute',
              top: 0,
              left: 0,
              right: 0,
              height: rowHeight,
              transform: `translateY(${item.start}px)`,
            }),
          )}
        </div>
      ) : (
        shown.map((option, index) => row(option, index))
      )}
      {loading ? <div className="qz-ui-select__loading" aria-hidden="true" /> : null}
      {!loading && shown.length === 0 ? <div className="qz-ui-select__empty">{props.emptyText}</div> : null}
    </div>
  );
}
