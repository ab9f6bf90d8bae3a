// The select's pieces: the trigger and what it shows, the search box, the select-all row and one option row.
import { Check, ChevronDown, LoaderCircle, Search } from 'lucide-react';
import { forwardRef, type ButtonHTMLAttributes, type CSSProperties, type RefObject } from 'react';
import { cn } from '../cn';
import { UI_TEXTS } from '../texts';
import type { QzSelectOption } from './options';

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

interface SelectedContentProps {
  selected: QzSelectOption[];
  multiple: boolean;
  placeholder: string;
  disabled: boolean;
  onRemove: (option: QzSelectOption) => void;
}

/** The trigger's text: the placeholder, the chosen option, or a chip per chosen option with its remove mark. */
export function SelectedContent({ selected, multiple, placeholder, disabled, onRemove }: SelectedContentProps) {
  if (selected.length === 0) return <span className="qz-ui-select__placeholder">{placeholder}</span>;
  if (!multiple) {
    const option = selected[0];
    return (
      <span className="qz-ui-select__selected">
        <OptionMark option={option} />
        <span className="qz-ui-select__label">{option.label}</span>
      </span>
    );
  }
  return (
    <span className="qz-ui-select__chips">
      {selected.map((option) => (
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
              if (!disabled) onRemove(option);
            }}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.stopPropagation();
                onRemove(option);
              }
            }}
          >
            ×
          </span>
        </span>
      ))}
    </span>
  );
}

interface SearchBoxProps {
  inputRef: RefObject<HTMLInputElement>;
  listRef: RefObject<HTMLDivElement>;
  search: string;
  onSearch: (search: string) => void;
  loading: boolean;
}

export function SelectSearch({ inputRef, listRef, search, onSearch, loading }: SearchBoxProps) {
  return (
    <div className="qz-ui-select__search">
      <Search size={16} aria-hidden="true" />
      <input
        ref={inputRef}
        className="qz-ui-select__search-input"
        placeholder={UI_TEXTS.selectSearch}
        aria-label={UI_TEXTS.selectSearch}
        value={search}
        onChange={(event) => onSearch(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (event.key !== 'ArrowDown') return;
          event.preventDefault();
          listRef.current?.querySelector<HTMLElement>('[role="option"]')?.focus();
        }}
      />
      {loading ? <LoaderCircle className="qz-spin" size={14} aria-hidden="true" /> : null}
    </div>
  );
}

interface SelectAllProps {
  count: number;
  selectedCount: number;
  onToggle: () => void;
}

/** "Select all" over the shown options: checked, mixed or clear, with the count of the chosen ones. */
export function SelectAllRow({ count, selectedCount, onToggle }: SelectAllProps) {
  const all = count > 0 && selectedCount === count;
  return (
    <div
      role="checkbox"
      tabIndex={0}
      aria-checked={all ? true : selectedCount > 0 ? 'mixed' : false}
      className="qz-ui-select__all"
      onClick={onToggle}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onToggle();
        }
      }}
    >
      <span
        className={cn('qz-ui-select__check', (all || selectedCount > 0) && 'qz-ui-select__check--on')}
        aria-hidden="true"
      >
        {all ? <Check size={12} strokeWidth={3} /> : selectedCount > 0 ? <span className="qz-ui-select__bar" /> : null}
      </span>
      <span className="qz-ui-select__label">{UI_TEXTS.selectAll}</span>
      <span className="qz-ui-select__count">
        {selectedCount}/{count}
      </span>
    </div>
  );
}

interface RowProps {
  option: QzSelectOption;
  selected: boolean;
  multiple: boolean;
  style?: CSSProperties;
  index?: number;
  onChoose: (option: QzSelectOption) => void;
}

/** One option; Enter or Space chooses it, the arrow keys move to the next or previous option. */
export function SelectRow({ option, selected, multiple, style, index, onChoose }: RowProps) {
  return (
    <div
      role="option"
      aria-selected={selected}
      data-index={index}
      tabIndex={-1}
      className={cn('qz-ui-select__row', selected && 'qz-ui-select__row--selected')}
      style={style}
      onClick={() => onChoose(option)}
      onKeyDown={(event) => {
        if (event.key === 'Enter' || event.key === ' ') {
          event.preventDefault();
          onChoose(option);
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
}
