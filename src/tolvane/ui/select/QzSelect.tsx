// The select with local or remote options. The popover (placement, collision, dismissal) is Radix's; long lists
// render only their visible rows through @tanstack/virtual-core.
import * as PopoverPrimitive from '@radix-ui/react-popover';
import { useEffect, useId, useMemo, useRef, useState, type UIEvent } from 'react';
import { cn } from '../cn';
import { UI_TEXTS } from '../texts';
import { filterOptions, normalizeLocalOptions, type QzSelectOption } from './options';
import type { QzSelectProps } from './selectProps';
import { SelectListbox } from './SelectListbox';
import { QzSelectTrigger, SelectAllRow, SelectedContent, SelectSearch } from './SelectParts';
import { useRemoteOptions } from './useRemoteOptions';
import { useSelection } from './useSelection';
import { useVirtualRows } from './useVirtualRows';
import './select.css';

export type { QzSelectMultipleProps, QzSelectProps, QzSelectSingleProps } from './selectProps';
export { QzSelectTrigger, type QzSelectTriggerProps } from './SelectParts';

export const SELECT_ROW_HEIGHT = 36;
export const SELECT_LOADING_ROW_HEIGHT = 28;
export const SELECT_LIST_MAX_HEIGHT = 240;
export const SELECT_VIRTUAL_FROM = 120;
export const SELECT_PLAIN_AT_MOST = 80;
const OVERSCAN = 6;
const LOAD_MORE_WITHIN = 32;
const SEARCH_FROM_LOCAL_COUNT = 10;

/** Virtual from 120 rows on, plain again at 80 or fewer; in between the list keeps its mode. */
export function nextVirtualMode(wasVirtual: boolean, count: number): boolean {
  if (count >= SELECT_VIRTUAL_FROM) return true;
  if (count <= SELECT_PLAIN_AT_MOST) return false;
  return wasVirtual;
}

/** The list's rows: virtual or plain by `nextVirtualMode`, kept across openings of the popover. */
function useListRows(count: number) {
  const listRef = useRef<HTMLDivElement>(null);
  const [virtual, setVirtual] = useState(() => nextVirtualMode(false, count));
  const wantVirtual = nextVirtualMode(virtual, count);
  if (wantVirtual !== virtual) setVirtual(wantVirtual);
  const virtualizer = useVirtualRows({
    count: wantVirtual ? count : 0,
    rowHeight: SELECT_ROW_HEIGHT,
    overscan: OVERSCAN,
    viewportHeight: SELECT_LIST_MAX_HEIGHT,
    getScrollElement: () => listRef.current,
  });
  return { listRef, wantVirtual, virtualizer };
}

export function QzSelect(props: QzSelectProps) {
  const {
    placeholder = UI_TEXTS.selectPlaceholder,
    emptyText = UI_TEXTS.selectEmpty,
    disabled = false,
    searchDelay = 600,
    options: localSource,
    apiConfig,
    label,
    wrapperClassName,
    className,
  } = props;
  const multiple = props.multiple === true;
  const labelId = useId();
  const listId = useId();
  const triggerId = useId();
  const selection = useSelection(props);
  const { selectedIds, isSelected } = selection;

  /* Options */
  const localOptions = useMemo(() => normalizeLocalOptions(localSource), [localSource]);
  const [search, setSearch] = useState('');
  const { remote, remoteOptions, loading, loadedOnce, loadMore } = useRemoteOptions({
    apiConfig,
    search,
    searchDelay,
    selectedIds,
    initialIds: selection.initialIds,
    known: selection.known,
  });

  const sawManyLocal = useRef(false);
  if (localOptions.length > SEARCH_FROM_LOCAL_COUNT) sawManyLocal.current = true;
  const showSearch = remote || sawManyLocal.current;

  for (const option of localOptions) selection.remember(option);

  const shown = useMemo(
    () => (remote ? remoteOptions : filterOptions(localOptions, search)),
    [remote, remoteOptions, localOptions, search],
  );

  /* Opening */
  const [open, setOpen] = useState(false);
  const nothingToShow =
    !search && !loading && shown.length === 0 && (!remote || loadedOnce) && (!remote || remoteOptions.length === 0);
  const canOpen = !disabled && !nothingToShow;
  useEffect(() => {
    if (!canOpen && open) setOpen(false);
  }, [canOpen, open]);

  /* Choosing */
  const choose = (option: QzSelectOption) => {
    selection.remember(option);
    if (!multiple) {
      selection.commit([option.id]);
      setOpen(false);
      return;
    }
    selection.commit(isSelected(option.id) ? selection.without(option.id) : [...selectedIds, option.id]);
  };
  const shownSelected = shown.filter((option) => isSelected(option.id)).length;
  const toggleAllShown = () => selection.toggleAll(shown, shown.length > 0 && shownSelected === shown.length);

  /* Rows */
  const { listRef, wantVirtual, virtualizer } = useListRows(shown.length);
  const onListScroll = (event: UIEvent<HTMLDivElement>) => {
    const element = event.currentTarget;
    if (element.scrollHeight - element.scrollTop - element.clientHeight <= LOAD_MORE_WITHIN) loadMore();
  };

  const searchRefInput = useRef<HTMLInputElement>(null);
  const rows = virtualizer.getVirtualItems();

  return (
    <div className={cn('qz-field qz-ui-select', wrapperClassName)}>
      {label ? (
        <span id={labelId} className="qz-field-label">
          {label}
        </span>
      ) : null}
      <PopoverPrimitive.Root open={open} onOpenChange={(next) => setOpen(next && canOpen)}>
        <PopoverPrimitive.Trigger asChild>
          <QzSelectTrigger
            className={className}
            multiline={multiple}
            disabled={disabled}
            id={triggerId}
            // The caption, then what the trigger shows (its visible text is part of its name).
            aria-labelledby={label ? `${labelId} ${triggerId}` : undefined}
            aria-controls={open ? listId : undefined}
            data-empty={nothingToShow ? '' : undefined}
          >
            <SelectedContent
              selected={selectedIds.map(selection.optionFor)}
              multiple={multiple}
              placeholder={nothingToShow ? UI_TEXTS.selectEmpty : placeholder}
              disabled={disabled}
              onRemove={(option) => selection.commit(selection.without(option.id))}
            />
          </QzSelectTrigger>
        </PopoverPrimitive.Trigger>
        <PopoverPrimitive.Portal>
          <PopoverPrimitive.Content
            align="start"
            side="bottom"
            sideOffset={4}
            collisionPadding={12}
            hideWhenDetached
            className="qz-ui-select__popover qz-overlay-motion"
            onOpenAutoFocus={(event) => {
              event.preventDefault();
              (searchRefInput.current ?? listRef.current)?.focus();
            }}
          >
            {showSearch ? (
              <SelectSearch
                inputRef={searchRefInput}
                listRef={listRef}
                search={search}
                onSearch={setSearch}
                loading={loading}
              />
            ) : null}
            {multiple && shown.length > 0 ? (
              <SelectAllRow count={shown.length} selectedCount={shownSelected} onToggle={toggleAllShown} />
            ) : null}
            <SelectListbox
              listRef={listRef}
              listId={listId}
              multiple={multiple}
              shown={shown}
              rowHeight={SELECT_ROW_HEIGHT}
              maxHeight={SELECT_LIST_MAX_HEIGHT}
              virtual={wantVirtual ? { virtualizer, rows } : null}
              loading={loading}
              emptyText={emptyText}
              isSelected={isSelected}
              onChoose={choose}
              onScroll={onListScroll}
            />
          </PopoverPrimitive.Content>
        </PopoverPrimitive.Portal>
      </PopoverPrimitive.Root>
    </div>
  );
}
