// The select with local or remote options. The popover (placement, collision, dismissal) is Radix's; long lists
// render only their visible rows through @tanstack/virtual-core.
import * as PopoverPrimitive from '@radix-ui/react-popover';
import { Check, ChevronDown, LoaderCircle, Search } from 'lucide-react';
import {
  forwardRef,
  useCallback,
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type ButtonHTMLAttributes,
  type CSSProperties,
  type ReactNode,
  type UIEvent,
  type WheelEvent,
} from 'react';
import { cn } from '../cn';
import { UI_TEXTS } from '../texts';
import {
  buildRemoteUrl,
  filterOptions,
  mergeOptions,
  normalizeLocalOptions,
  readRemotePage,
  sameId,
  type QzSelectApiConfig,
  type QzSelectId,
  type QzSelectOption,
  type QzSelectSource,
} from './options';
import { useVirtualRows } from './useVirtualRows';
import './select.css';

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

interface CommonProps {
  placeholder?: string;
  emptyText?: string;
  disabled?: boolean;
  searchDelay?: number;
  options?: readonly QzSelectSource[];
  apiConfig?: QzSelectApiConfig;
  label?: ReactNode;
  wrapperClassName?: string;
  className?: string;
}

export interface QzSelectSingleProps extends CommonProps {
  multiple?: false;
  value?: QzSelectId | null;
  defaultValue?: QzSelectId | null;
  onChange?: (value: QzSelectId | null, option: QzSelectOption | null) => void;
}

export interface QzSelectMultipleProps extends CommonProps {
  multiple: true;
  values?: QzSelectId[];
  defaultValues?: QzSelectId[];
  onChange?: (values: QzSelectId[], options: QzSelectOption[]) => void;
}

export type QzSelectProps = QzSelectSingleProps | QzSelectMultipleProps;

function useDebounced<T>(value: T, delay: number): T {
  const [debounced, setDebounced] = useState(value);
  useEffect(() => {
    if (delay <= 0) {
      setDebounced(value);
      return;
    }
    const timer = setTimeout(() => setDebounced(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return debounced;
}

function configKey(config: QzSelectApiConfig | undefined): string {
  if (!config) return '';
  const { mapResponse: _ignored, ...rest } = config;
  return JSON.stringify(rest);
}

export interface QzSelectTriggerProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  multiline?: boolean;
}

export const QzSelectTrigger = forwardRef<HTMLButtonElement, QzSelectTriggerProps>(function QzSelectTrigger(
  { className, children, multiline, ...props },
  ref,
) {
  return (
    <button
      ref={ref}
      type="button"
      aria-haspopup="listbox"
      className={cn('qz-ui-select__trigger', multiline && 'qz-ui-select__trigger--multi', className)}
      {...props}
    >
      <span className="qz-ui-select__value">{children}</span>
      <ChevronDown className="qz-ui-select__chevron" size={16} aria-hidden="true" />
    </button>
  );
});

function OptionMark({ option }: { option: QzSelectOption }) {
  if (option.image) return <img className="qz-ui-select__image" src={option.image} alt="" />;
  if (option.color) return <span className="qz-ui-select__dot" style={{ background: option.color }} />;
  return null;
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

  /* Selection (controlled when `value` / `values` is given) */
  const controlled = multiple ? props.values !== undefined : props.value !== undefined;
  const [ownIds, setOwnIds] = useState<QzSelectId[]>(() => {
    if (multiple) return [...(props.defaultValues ?? [])];
    const initial = props.defaultValue;
    return initial === undefined || initial === null ? [] : [initial];
  });
  const selectedIds: QzSelectId[] = controlled
    ? multiple
      ? (props.values ?? [])
      : props.value === undefined || props.value === null
        ? []
        : [props.value]
    : ownIds;
  const initialIds = useRef(selectedIds);
  const known = useRef(new Map<string, QzSelectOption>());

  /* Options */
  const localOptions = useMemo(() => normalizeLocalOptions(localSource), [localSource]);
  const [search, setSearch] = useState('');
  const debouncedSearch = useDebounced(search, searchDelay);
  const remote = Boolean(apiConfig?.url);
  const [remoteOptions, setRemoteOptions] = useState<QzSelectOption[]>([]);
  const [loading, setLoading] = useState(false);
  const [loadedOnce, setLoadedOnce] = useState(false);
  const hasMore = useRef(false);
  const nextPage = useRef(1);
  const requestRef = useRef<AbortController | null>(null);
  const configRef = useRef(apiConfig);
  configRef.current = apiConfig;
  const selectedRef = useRef(selectedIds);
  selectedRef.current = selectedIds;
  const remoteRef = useRef(remoteOptions);
  remoteRef.current = remoteOptions;
  const searchRef = useRef(debouncedSearch);
  searchRef.current = debouncedSearch;

  const sawManyLocal = useRef(false);
  if (localOptions.length > SEARCH_FROM_LOCAL_COUNT) sawManyLocal.current = true;
  const showSearch = remote || sawManyLocal.current;

  for (const option of localOptions) known.current.set(String(option.id), option);

  const loadPage = useCallback(async (page: number) => {
    const config = configRef.current;
    if (!config?.url) return;
    requestRef.current?.abort();
    const controller = new AbortController();
    requestRef.current = controller;
    setLoading(true);
    try {
      const origin = typeof location !== 'undefined' ? location.origin : 'http://localhost';
      const url = buildRemoteUrl(config, { page, search: searchRef.current, initialIds: initialIds.current }, origin);
      const response = await fetch(url, {
        method: config.method ?? 'GET',
        headers: { Accept: 'application/json' },
        signal: controller.signal,
      });
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const body: unknown = await response.json();
      const result = readRemotePage(config.mapResponse ? config.mapResponse(body) : body);
      if (controller.signal.aborted) return;
      for (const option of [...result.value, ...result.items]) known.current.set(String(option.id), option);
      if (page === 1) {
        const kept = remoteRef.current.filter((option) => selectedRef.current.some((id) => sameId(id, option.id)));
        setRemoteOptions(mergeOptions(kept, result.value, result.items));
      } else {
        setRemoteOptions((current) => mergeOptions(current, result.items));
      }
      hasMore.current = result.hasMore;
      nextPage.current = page + 1;
    } catch (error) {
      if (controller.signal.aborted) return;
      console.error(UI_TEXTS.selectLoadFailed, error);
      hasMore.current = false;
    } finally {
      if (requestRef.current === controller) {
        requestRef.current = null;
        setLoading(false);
        setLoadedOnce(true);
      }
    }
  }, []);

  const remoteKey = configKey(apiConfig);
  useEffect(() => {
    if (!remoteKey) return;
    hasMore.current = false;
    nextPage.current = 1;
    void loadPage(1);
  }, [remoteKey, debouncedSearch, loadPage]);

  useEffect(() => () => requestRef.current?.abort(), []);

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
  const isSelected = (id: QzSelectId) => selectedIds.some((selected) => sameId(selected, id));
  const optionFor = (id: QzSelectId): QzSelectOption => known.current.get(String(id)) ?? { id, label: String(id) };

  const commit = (ids: QzSelectId[]) => {
    if (!controlled) setOwnIds(ids);
    if (props.multiple === true) {
      props.onChange?.(ids, ids.map(optionFor));
    } else {
      const id = ids[0] ?? null;
      props.onChange?.(id, id === null ? null : optionFor(id));
    }
  };

  const choose = (option: QzSelectOption) => {
    known.current.set(String(option.id), option);
    if (!multiple) {
      commit([option.id]);
      setOpen(false);
      return;
    }
    commit(isSelected(option.id) ? selectedIds.filter((id) => !sameId(id, option.id)) : [...selectedIds, option.id]);
  };

  const shownSelected = shown.filter((option) => isSelected(option.id)).length;
  const allShownSelected = shown.length > 0 && shownSelected === shown.length;
  const toggleAllShown = () => {
    for (const option of shown) known.current.set(String(option.id), option);
    if (allShownSelected) {
      commit(selectedIds.filter((id) => !shown.some((option) => sameId(option.id, id))));
    } else {
      const missing = shown.filter((option) => !isSelected(option.id)).map((option) => option.id);
      commit([...selectedIds, ...missing]);
    }
  };

  /* Rows */
  const listRef = useRef<HTMLDivElement>(null);
  const [virtual, setVirtual] = useState(() => nextVirtualMode(false, shown.length));
  const wantVirtual = nextVirtualMode(virtual, shown.length);
  if (wantVirtual !== virtual) setVirtual(wantVirtual);
  const virtualizer = useVirtualRows({
    count: wantVirtual ? shown.length : 0,
    rowHeight: SELECT_ROW_HEIGHT,
    overscan: OVERSCAN,
    viewportHeight: SELECT_LIST_MAX_HEIGHT,
    getScrollElement: () => listRef.current,
  });

  const onListScroll = (event: UIEvent<HTMLDivElement>) => {
    const element = event.currentTarget;
    if (!remote || loading || !hasMore.current) return;
    if (element.scrollHeight - element.scrollTop - element.clientHeight <= LOAD_MORE_WITHIN) {
      void loadPage(nextPage.current);
    }
  };

  const onListWheel = (event: WheelEvent<HTMLDivElement>) => {
    const element = event.currentTarget;
    const atTop = element.scrollTop <= 0;
    const atBottom = element.scrollTop + element.clientHeight >= element.scrollHeight - 1;
    if ((event.deltaY < 0 && !atTop) || (event.deltaY > 0 && !atBottom)) event.stopPropagation();
  };

  const renderRow = (option: QzSelectOption, style?: CSSProperties, index?: number) => {
    const selected = isSelected(option.id);
    return (
      <div
        key={String(option.id)}
        role="option"
        aria-selected={selected}
        data-index={index}
        tabIndex={-1}
        className={cn('qz-ui-select__row', selected && 'qz-ui-select__row--selected')}
        style={style}
        onClick={() => choose(option)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            choose(option);
          } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
            event.preventDefault();
            const sibling =
              event.key === 'ArrowDown'
                ? event.currentTarget.nextElementSibling
                : event.currentTarget.previousElementSibling;
            if (sibling instanceof HTMLElement && sibling.getAttribute('role') === 'option') sibling.focus();
          }
        }}
      >
        {multiple ? (
          <span className={cn('qz-ui-select__check', selected && 'qz-ui-select__check--on')} aria-hidden="true">
            {selected ? <Check size={12} strokeWidth={3} /> : null}
          </span>
        ) : null}
        <OptionMark option={option} />
        <span className="qz-ui-select__label">{option.label}</span>
        {!multiple && selected ? <Check className="qz-ui-select__tick" size={16} aria-hidden="true" /> : null}
      </div>
    );
  };

  /* Trigger content */
  const selectedOptions = selectedIds.map(optionFor);
  const placeholderText = nothingToShow ? UI_TEXTS.selectEmpty : placeholder;
  let triggerContent: ReactNode;
  if (selectedOptions.length === 0) {
    triggerContent = <span className="qz-ui-select__placeholder">{placeholderText}</span>;
  } else if (multiple) {
    triggerContent = (
      <span className="qz-ui-select__chips">
        {selectedOptions.map((option) => (
          <span key={String(option.id)} className="qz-ui-select__chip">
            <OptionMark option={option} />
            <span className="qz-ui-select__chip-label">{option.label}</span>
            <span
              role="button"
              tabIndex={-1}
              aria-label={UI_TEXTS.remove}
              className="qz-ui-select__chip-remove"
              onPointerDown={(event) => event.stopPropagation()}
              onClick={(event) => {
                event.stopPropagation();
                if (!disabled) commit(selectedIds.filter((id) => !sameId(id, option.id)));
              }}
              onKeyDown={(event) => {
                if (event.key === 'Enter') {
                  event.stopPropagation();
                  commit(selectedIds.filter((id) => !sameId(id, option.id)));
                }
              }}
            >
              ×
            </span>
          </span>
        ))}
      </span>
    );
  } else {
    const option = selectedOptions[0];
    triggerContent = (
      <span className="qz-ui-select__selected">
        <OptionMark option={option} />
        <span className="qz-ui-select__label">{option.label}</span>
      </span>
    );
  }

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
            aria-labelledby={label ? labelId : undefined}
            aria-controls={open ? listId : undefined}
            data-empty={nothingToShow ? '' : undefined}
          >
            {triggerContent}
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
              <div className="qz-ui-select__search">
                <Search size={16} aria-hidden="true" />
                <input
                  ref={searchRefInput}
                  className="qz-ui-select__search-input"
                  placeholder={UI_TEXTS.selectSearch}
                  aria-label={UI_TEXTS.selectSearch}
                  value={search}
                  onChange={(event) => setSearch(event.currentTarget.value)}
                  onKeyDown={(event) => {
                    if (event.key !== 'ArrowDown') return;
                    event.preventDefault();
                    listRef.current?.querySelector<HTMLElement>('[role="option"]')?.focus();
                  }}
                />
                {loading ? <LoaderCircle className="qz-spin" size={14} aria-hidden="true" /> : null}
              </div>
            ) : null}
            {multiple && shown.length > 0 ? (
              <div
                role="checkbox"
                tabIndex={0}
                aria-checked={allShownSelected ? true : shownSelected > 0 ? 'mixed' : false}
                className="qz-ui-select__all"
                onClick={toggleAllShown}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    toggleAllShown();
                  }
                }}
              >
                <span
                  className={cn(
                    'qz-ui-select__check',
                    (allShownSelected || shownSelected > 0) && 'qz-ui-select__check--on',
                  )}
                  aria-hidden="true"
                >
                  {allShownSelected ? (
                    <Check size={12} strokeWidth={3} />
                  ) : shownSelected > 0 ? (
                    <span className="qz-ui-select__bar" />
                  ) : null}
                </span>
                <span className="qz-ui-select__label">{UI_TEXTS.selectAll}</span>
                <span className="qz-ui-select__count">
                  {shownSelected}/{shown.length}
                </span>
              </div>
            ) : null}
            <div
              ref={listRef}
              id={listId}
              role="listbox"
              tabIndex={-1}
              aria-multiselectable={multiple || undefined}
              data-virtual={wantVirtual ? '' : undefined}
              className="qz-ui-select__list"
              style={{ maxHeight: SELECT_LIST_MAX_HEIGHT }}
              onScroll={onListScroll}
              onWheel={onListWheel}
            >
              {wantVirtual ? (
                <div style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
                  {rows.map((row) =>
                    renderRow(
                      shown[row.index],
                      {
                        position: 'absolute',
                        top: 0,
                        left: 0,
                        right: 0,
                        height: SELECT_ROW_HEIGHT,
                        transform: `translateY(${row.start}px)`,
                      },
                      row.index,
                    ),
                  )}
                </div>
              ) : (
                shown.map((option, index) => renderRow(option, undefined, index))
              )}
              {loading ? <div className="qz-ui-select__loading" aria-hidden="true" /> : null}
              {!loading && shown.length === 0 ? <div className="qz-ui-select__empty">{emptyText}</div> : null}
            </div>
          </PopoverPrimitive.Content>
        </PopoverPrimitive.Portal>
      </PopoverPrimitive.Root>
    </div>
  );
}
