// A selector in a popover, with an optional search by label or id.
import { Check, ChevronDown } from 'lucide-react';
import { useId, useState } from 'react';
import { Popover, PopoverContent, PopoverTrigger } from '../../tolvane/ui';
import { BOT_DIALOG_TEXTS as T } from './texts';

export interface SelectOption {
  id: string;
  label: string;
}

export interface OptionSelectProps {
  label: string;
  options: SelectOption[];
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  searchPlaceholder?: string;
  searchable?: boolean;
  disabled?: boolean;
}

export function OptionSelect(props: OptionSelectProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState('');
  const labelId = useId();
  const chosen = props.options.find((option) => option.id === props.value);
  const needle = query.trim().toLowerCase();
  const shown = needle
    ? props.options.filter((option) => option.label.toLowerCase().includes(needle) || option.id.includes(needle))
    : props.options;
  const choose = (id: string) => {
    props.onChange(id);
    setOpen(false);
    setQuery('');
  };
  return (
    <div className="qz-bot-dialogs__field">
      <span id={labelId} className="qz-bot-dialogs__label">
        {props.label}
      </span>
      <Popover open={open} onOpenChange={setOpen}>
        <PopoverTrigger asChild disabled={props.disabled}>
          <button type="button" className="qz-bot-dialogs__select" aria-labelledby={labelId} disabled={props.disabled}>
            <span className={chosen ? undefined : 'qz-bot-dialogs__placeholder'}>
              {chosen ? chosen.label : props.placeholder}
            </span>
            <ChevronDown size={16} aria-hidden="true" />
          </button>
        </PopoverTrigger>
        <PopoverContent align="start" className="qz-bot-dialogs__popover">
          {props.searchable ? (
            <input
              className="qz-bot-dialogs__search"
              value={query}
              placeholder={props.searchPlaceholder ?? T.searchDefault}
              aria-label={props.searchPlaceholder ?? T.searchDefault}
              onChange={(event) => setQuery(event.target.value)}
            />
          ) : null}
          <div className="qz-bot-dialogs__options" role="listbox" aria-labelledby={labelId}>
            {shown.length ? (
              shown.map((option) => (
                <button
                  key={option.id}
                  type="button"
                  role="option"
                  aria-selected={option.id === props.value}
                  className="qz-bot-dialogs__option"
                  onClick={() => choose(option.id)}
                >
                  <span>{option.label}</span>
                  {option.id === props.value ? <Check size={14} aria-hidden="true" /> : null}
                </button>
              ))
            ) : (
              <span className="qz-bot-dialogs__empty">{T.nothingFound}</span>
            )}
          </div>
        </PopoverContent>
      </Popover>
    </div>
  );
}
